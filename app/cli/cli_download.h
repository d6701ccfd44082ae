#pragma once

#include "app/argument_reader.h"

#include <QStringList>

struct CliContext;

/// The rent collection's commands of pwcrv-cli, driving the review screen's model.
namespace CliDownload {

/// import-rent [FILE]: loads the tenant payment report and prints the review rows and totals.
int importRent(const QStringList& args, CliContext& context);
/// post-rent [FILE] [--deposit NUMBER | --no-deposit] [--remark-choice 0|1|2] [--remark TEXT]
/// [--mgmt-fees] [--delete-rows LIST]: loads the report, deletes rows and posts the rest.
int postRent(const QStringList& args, CliContext& context);

/// The options of import-rent (none) and post-rent.
QList<ArgumentReader::Option> importRentOptions();
QList<ArgumentReader::Option> postRentOptions();

} // namespace CliDownload
