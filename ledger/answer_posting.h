#pragma once

#include "journal.h"
#include "transaction_posting.h"

#include <QString>

class Database;
class Dialogs;

/// How one road posts the processor's answer file.
struct AnswerPostingOptions {
    /// Ask the user to confirm each accepted payment (Yes, Yes to All, No, Cancel); otherwise every
    /// accepted payment is posted without a question.
    bool askPerPayment = true;
    /// Ask one question first that names the number of payments to post and their total.
    bool confirmFirst = false;
    /// Commit the postings in groups that hold the write lock about this many milliseconds at most,
    /// their commit included, never while a box is open, and remove the posted entered checks in
    /// groups too; 0 commits each check on its own and removes them in one unit of work.
    int groupMilliseconds = 0;
    /// The payment type the check's ledger lines carry.
    PaymentTypeMark mark = PaymentTypeMark::Ach;
    /// Tell the user about each payment the processor did not accept as it comes, in a box that
    /// can stop these boxes; otherwise they are listed in one message after the run.
    bool boxPerRejection = false;
    /// The kind of posting run the history records: Journal::AnswersRun for the menu's posting,
    /// Journal::ProcessedRun for the payment screen's.
    QString runKind = QString::fromLatin1(Journal::AnswersRun);
};

/// How a run of PostAnswerFile ended.
struct AnswerPostingResult {
    enum class Outcome {
        Completed,   ///< every line read, the posted entered checks removed, the closing message shown
        Cancelled,   ///< the user answered Cancel to a payment: the run ended at once
        Declined,    ///< the user answered No to the first question: nothing was posted
        FileMissing, ///< there was no answer file; nothing was posted
    };
    Outcome outcome = Outcome::Completed;
    int posted = 0;     ///< accepted payments posted in this run
    int rejected = 0;   ///< payments the processor did not accept, left in the entered checks
    int passedOver = 0; ///< accepted payments that could not be posted (listed in one message)
};

/// Posts the processor's answer file: every accepted payment (field 5 "ACCEPT" and field 4 "Y")
/// whose key names an entered check is posted by the check posting rules and recorded in the
/// journal in the check's own unit of work. An accepted line that cannot be posted (a key that
/// names no check, a check that is not there, a payment the journal already holds, or one another
/// run posted meanwhile) is passed over and listed in one message after the run. Then the entered
/// checks marked "X" are removed and the closing notice is shown. Cancel on a payment's question
/// sets cancelAllPosting and ends the run at once; cancelAllPosting is cleared when the run starts.
/// Throws FileError when the journal cannot be used or the ledger cannot be written: nothing is
/// posted then.
AnswerPostingResult PostAnswerFile(Database& db, Dialogs& dialogs, const QString& answerFilePath,
                                   const AnswerPostingOptions& options, bool& cancelAllPosting);
