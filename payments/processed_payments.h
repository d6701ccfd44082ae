#pragma once

#include <QString>

class Database;
class Dialogs;

/// How a run of the payment screen's posting ended.
struct ProcessedPaymentsResult {
    bool fileMissing = false;
    bool declined = false; ///< the user answered No to the first question: nothing was posted
    int posted = 0;        ///< accepted payments posted in this run
    int rejected = 0;      ///< payments the processor did not accept, left in the entered checks
    int passedOver = 0;    ///< accepted payments that could not be posted (listed in one message)
};

/// PostCheck: the payment screen's posting of the processor's answer file (PostAnswerFile). One
/// question first names the payments that will be posted and their total (Yes/No, No by default);
/// then every accepted payment is posted without a further question, its ledger lines dated with
/// the check's CkDate and without a payment type, and recorded in the journal. For each payment
/// that was not accepted one Yes/No box tells the user it stays in the entered checks; No stops
/// these boxes, not the posting. Then the entered checks posted in this run are removed and the
/// closing notice is shown.
///
/// The postings are committed in groups so that the ledger file is never held locked for more
/// than about a quarter of a second at a time, nor while a box waits for the user.
ProcessedPaymentsResult PostCheck(Database& db, Dialogs& dialogs, const QString& answerFilePath);
