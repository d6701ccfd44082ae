#pragma once

#include <QStringList>
#include <QTextStream>

/// pwcrv-cli: the program's jobs without windows.
///
///   pwcrv-cli [--folder DIR] [--yes | --answers LIST] [--site-id TEXT] COMMAND [ARGS...]
///
/// Every message box is printed as "[<title>] <text>"; a question adds " -> Yes|No|Cancel".
/// Exit status: 0 the command ran to its end; 1 it stopped on a failure it reported; 2 bad usage;
/// 3 a question or input box had no answer; 4 start-up did not finish (the host file missing, locked,
/// not a ledger file, or any other failure before the settings were made): no command runs then.
namespace CommandLine {

enum ExitStatus { Success = 0, Failure = 1, Usage = 2, Unanswered = 3, NoHostFile = 4 };

/// arguments without the program name.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace CommandLine
