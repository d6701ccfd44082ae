#pragma once

#include "ledger/engine/recordset.h"
#include "posting_lookups.h"
#include "transaction_posting.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class Database;
class Dialogs;
class Journal;

/// The record sets a run of check postings works in, opened once for the whole run.
struct CheckPostingSets {
    explicit CheckPostingSets(Database& db);

    /// Reads the entered checks and their distribution lines again when another program has
    /// committed a change to the file since they were read. Called inside a check's unit of work,
    /// once the write lock is held, so that what is posted is what the file holds.
    void refreshIfChangedElsewhere(Database& db);

    Recordset printedChecks;      ///< CheckDepPrinted
    Recordset enteredChecks;      ///< CheckEntered
    Recordset splitChecks;        ///< SplitChecks
    Recordset printedSplits;      ///< SplitPrintedChecks
    Recordset transactions;       ///< Transactions
    std::int64_t dataVersion = 0; ///< the file's data version when the sets were read

    /// The fields of the entered check, its lines and the printed check and lines, by name.
    FieldValue entered(const QString& name)
    {
        return enteredChecks.field(enteredFields.of(enteredChecks, name));
    }
    FieldValue split(const QString& name) { return splitChecks.field(splitFields.of(splitChecks, name)); }
    FieldValue entered(const char* name)
    {
        return enteredChecks.field(enteredFields.of(enteredChecks, name));
    }
    FieldValue split(const char* name) { return splitChecks.field(splitFields.of(splitChecks, name)); }
    FieldPositions enteredFields;
    FieldPositions splitFields;
    FieldPositions printedFields;
    FieldPositions printedSplitFields;
    /// The owners, properties, tenants and units the lines are posted to.
    PostingLookups lookups;
};

/// Where the entered check of a payment stands.
enum class EnteredCheckState {
    Waiting,       ///< found and not yet posted; the entered-check set stands on it
    Missing,       ///< no entered check has that id (posted and removed by an earlier run, or never there)
    AlreadyPosted, ///< marked "X" by a run that was ended with Cancel before its clean-up
    Changed,       ///< another program changed what the user confirmed while the question stood open
};

/// What the user is shown of an entered check when asked to confirm it (payee, vendor id, amount,
/// date, invoice, remark), read from the row the entered-check set stands on.
QString confirmedCheckFields(CheckPostingSets& sets);

/// Finds the entered check by "Val(CkID) = '<n>'" with n the numeric value of the check id text.
EnteredCheckState findEnteredCheck(CheckPostingSets& sets, const QString& checkId);

/// The check posting without any question: the entered check becomes a printed check (CkNumber
/// kept), each distribution line is copied as a printed line of minus its absolute amount and posted
/// to the ledgers when its kind is U, B, T, O or P, and the check and its lines are marked "X". The
/// check lands whole. Once its unit holds the write lock, the check and its lines are found afresh
/// (another program may have added a line, removed the check or posted it since it was asked for).
/// Returns the check numbers of the lines that could not be posted, for the caller to report once
/// the file is free again; nothing when the check is gone or already marked, in which case nothing
/// is written and `state`, when given, tells which.
///
/// With a journal, the payment key is recorded in it ("CHECK", the key, the payee the key names, the
/// printed check's CkID) in the same unit, so a posted payment is known even after its entered check
/// is removed.
struct CheckPostingRoad {
    PaymentTypeMark mark = PaymentTypeMark::Ach;
    Journal* journal = nullptr;
    QString paymentKey; ///< "O3B2046", as the batch file carried it
};
/// The check a question was asked about, as the entered-check set was left standing on it.
struct AskedCheck {
    QString confirmed;            ///< confirmedCheckFields() as the user confirmed them
    std::int64_t dataVersion = 0; ///< the file's data version the check was read at
    quint64 generation = 0;       ///< the connection's generation once the question's reads ended
};

/// `asked`: the question the check was confirmed in; a check that differs under the write lock from
/// what the user confirmed is not posted (EnteredCheckState::Changed): nobody confirmed what it holds
/// now. When nothing has been written to the file since the question read the check, the set still
/// stands on it as the file holds it, and it is not found again.
std::optional<QStringList> postEnteredCheckCore(Database& db, CheckPostingSets& sets, const QString& checkId,
                                                const CheckPostingRoad& road,
                                                EnteredCheckState* state = nullptr,
                                                const AskedCheck* asked = nullptr);

/// The outcome of PostEnteredCheck for one payment.
enum class CheckPostingOutcome { Posted, Declined, Cancelled, Missing, AlreadyPosted, Changed };

/// PostEnteredCheck: asks the user to confirm the payment (Yes/No/Cancel, title "Paywick") and posts
/// it on Yes. Cancel sets cancelAllPosting. A check that is missing or already marked "X" is not
/// posted and nothing is asked. With keepAsking, the question also offers Yes to All, which posts
/// the payment and clears keepAsking.
CheckPostingOutcome PostEnteredCheck(Database& db, Dialogs& dialogs, CheckPostingSets& sets,
                                     bool& cancelAllPosting, const QString& kindLetter,
                                     const QString& checkId, const CheckPostingRoad& road,
                                     bool* keepAsking = nullptr);
