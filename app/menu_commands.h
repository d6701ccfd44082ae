#pragma once

#include "ledger/result_posting.h"

class Dialogs;
struct Settings;

/// The main menu's routines that the windowed program and the command line share.
namespace MenuCommands {

/// cmdPostACHPaymentFile: posts the processor's answer file from the working folder.
ResultPostingOutcome postProcessedPayments(Settings& settings, Dialogs& dialogs);

} // namespace MenuCommands
