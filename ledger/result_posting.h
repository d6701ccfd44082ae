#pragma once

#include <QString>

class Database;
class Dialogs;

/// How a run of PostProcessedPayments ended.
enum class ResultPostingOutcome {
    Completed,  ///< every line read, the posted entered checks removed, the closing message shown
    Cancelled,  ///< the user answered Cancel: the run ended at once
    FileMissing ///< there was no answer file; nothing was posted
};

/// PostProcessedPayments: the menu's posting of the processor's answer file (PostAnswerFile). Each
/// accepted payment is asked for (Yes, Yes to All, No, Cancel) and its ledger lines carry the
/// payment type "ACH"; each check commits on its own. The lines the processor did not accept are
/// listed in one message after the run, and the posted entered checks are removed in one unit of
/// work. Throws FileError when the journal cannot be used or the ledger cannot be written.
ResultPostingOutcome PostProcessedPayments(Database& db, Dialogs& dialogs, bool& cancelAllPosting,
                                           const QString& answerFilePath);
