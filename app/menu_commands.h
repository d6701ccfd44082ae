#pragma once

#include "ledger/result_posting.h"

#include <QString>

class Dialogs;
struct Settings;

/// The main menu's routines that the windowed program and the command line share.
namespace MenuCommands {

/// cmdPostACHPaymentFile: posts the processor's answer file from the working folder. The window
/// offers Retry and Cancel when another program holds the ledger file locked; a script, which
/// would answer Retry for ever, gets the failure.
ResultPostingOutcome postProcessedPayments(Settings& settings, Dialogs& dialogs,
                                           bool offerRetryWhenLocked = false);
/// The question asked then.
QString lockedWhilePostingText();

} // namespace MenuCommands
