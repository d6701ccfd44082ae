#pragma once

#include "app/argument_reader.h"

#include <QStringList>

struct CliContext;

/// The commands of the owner and vendor payment batches.
namespace CliPayments {

/// select-payments [--sort Payee|Date|Amount|Entry]: prints each grid row, its seven cells joined by "|".
int selectPayments(const QStringList& args, CliContext& context);
/// make-batch ACH|CC [--sort S] [--select all|CKID,...]: selects, prints the total, writes the batch.
int makeBatch(const QStringList& args, CliContext& context);
/// post-processed: the payment screen's posting of the processor's answer file.
int postProcessed(const QStringList& args, CliContext& context);

/// The options of select-payments and of make-batch.
QList<ArgumentReader::Option> selectOptions();
QList<ArgumentReader::Option> batchOptions();

} // namespace CliPayments
