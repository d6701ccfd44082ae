#pragma once

#include "app/argument_reader.h"

#include <QStringList>

struct CliContext;

/// The posting history's commands of pwcrv-cli: the runs, a run's report, and the reversals.
namespace CliHistory {

/// history: one run a line, newest first.
int history(const QStringList& args, CliContext& context);
/// report RUN [--pdf FILE] [--csv FILE]: the run's payments, one a line; the PDF or CSV when asked.
int report(const QStringList& args, CliContext& context);
/// report's options, also told before start-up.
QList<ArgumentReader::Option> reportOptions();
/// reverse-payment GATEWAYID: reverses one rent payment.
int reversePayment(const QStringList& args, CliContext& context);
/// reverse-run RUN: reverses every payment of a rent run not yet reversed.
int reverseRun(const QStringList& args, CliContext& context);

} // namespace CliHistory
