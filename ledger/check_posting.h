#pragma once

#include "ledger/engine/recordset.h"
#include "transaction_posting.h"

#include <QString>
#include <QStringList>

class Database;
class Dialogs;
class Journal;

/// The record sets a run of check postings works in, opened once for the whole run.
struct CheckPostingSets {
    explicit CheckPostingSets(Database& db);

    Recordset printedChecks; ///< CheckDepPrinted
    Recordset enteredChecks; ///< CheckEntered
    Recordset splitChecks;   ///< SplitChecks
    Recordset printedSplits; ///< SplitPrintedChecks
    Recordset transactions;  ///< Transactions
};

/// Where the entered check of a payment stands.
enum class EnteredCheckState {
    Waiting,       ///< found and not yet posted; the entered-check set stands on it
    Missing,       ///< no entered check has that id (posted and removed by an earlier run, or never there)
    AlreadyPosted, ///< marked "X" by a run that was ended with Cancel before its clean-up
};

/// Finds the entered check by "Val(CkID) = '<n>'" with n the numeric value of the check id text.
EnteredCheckState findEnteredCheck(CheckPostingSets& sets, const QString& checkId);

/// The check posting without any question: the entered check the set stands on becomes a printed
/// check (CkNumber kept), each distribution line is copied as a printed line of minus its absolute
/// amount and posted to the ledgers when its kind is U, B, T, O or P, and the check and its lines
/// are marked "X". The check lands whole. Returns the check numbers of the lines that could not be
/// posted, for the caller to report once the file is free again; nothing when the check was marked
/// or removed by another run since it was found, in which case nothing is written.
///
/// With a journal, the payment key is recorded in it ("CHECK", the key, the payee the key names, the
/// printed check's CkID) in the same unit, so a posted payment is known even after its entered check
/// is removed.
struct CheckPostingRoad {
    PaymentTypeMark mark = PaymentTypeMark::Ach;
    Journal* journal = nullptr;
    QString paymentKey; ///< "O3B2046", as the batch file carried it
};
std::optional<QStringList> postEnteredCheckCore(Database& db, CheckPostingSets& sets, const QString& checkId,
                                                const CheckPostingRoad& road);

/// The outcome of PostEnteredCheck for one payment.
enum class CheckPostingOutcome { Posted, Declined, Cancelled, Missing, AlreadyPosted };

/// PostEnteredCheck: asks the user to confirm the payment (Yes/No/Cancel, title "Paywick") and posts
/// it on Yes. Cancel sets cancelAllPosting. A check that is missing or already marked "X" is not
/// posted and nothing is asked.
CheckPostingOutcome PostEnteredCheck(Database& db, Dialogs& dialogs, CheckPostingSets& sets,
                                     bool& cancelAllPosting, const QString& kindLetter,
                                     const QString& checkId, const CheckPostingRoad& road);
