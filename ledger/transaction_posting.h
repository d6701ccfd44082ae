#pragma once

#include "base/currency.h"
#include "ledger/engine/field_value.h"

#include <QString>

#include <cstdint>

class Database;
class Dialogs;
class PostingLookups;
class Recordset;
struct PaymentEffects;

/// What one ledger line posts, set by the caller for each line.
struct PostingValues {
    std::int64_t accountId = 0; ///< account category of the line
    QString remark;
    Currency amount; ///< signed change of the balance; the callers give the line's amount negated
    std::int64_t postToId = 0;
    QString kind;        ///< post-to kind letter: O, P, T, U or B
    FieldValue date;     ///< date of the payment
    QString checkNumber; ///< the number the failure message names
};

/// How the two posting routines differ: the processor's answer posting marks its rows as ACH
/// payments, the payment screen's own posting leaves the payment type unset.
enum class PaymentTypeMark { Ach, Unset };

/// One ledger line: the balance(s) of the post-to kind change by the amount and one Transactions
/// row is added with the amount as minus its absolute value. The line lands whole: when a target
/// row or a row on the way up the ledger is missing, nothing changes and false is returned; the
/// caller tells the user with reportUnpostedLine once it holds no lock on the file. transactions is
/// a record set on Transactions that the caller keeps open for its run. With effects, the line's
/// Transactions row and balance changes are added to them once it has landed. With lookups, the
/// rows are sought through the table sets the caller keeps open for its run.
bool postLedgerLine(Database& db, Recordset& transactions, const PostingValues& values, PaymentTypeMark mark,
                    PaymentEffects* effects = nullptr, PostingLookups* lookups = nullptr);

/// postLedgerLine as part of the caller's unit of work, with no unit of the line's own: for a caller
/// whose unit lands or goes back whole with every line in it (a line that fails with an error
/// leaves its unit to be rolled back). Nothing is written when false is returned.
bool postLedgerLineInUnit(Database& db, Recordset& transactions, const PostingValues& values,
                          PaymentTypeMark mark, PaymentEffects* effects = nullptr,
                          PostingLookups* lookups = nullptr);

/// "Not able to post check #<n> - post manually", title "Post Transaction".
void reportUnpostedLine(Dialogs& dialogs, const QString& checkNumber);

/// PostLedgerTransaction: one line of the processor's answer posting, reported when it cannot post.
bool PostLedgerTransaction(Database& db, Dialogs& dialogs, Recordset& transactions,
                           const PostingValues& values);
