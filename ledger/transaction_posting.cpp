/*
 * Posts one ledger line: it resolves the post-to ids and seeks every balance row the line's kind
 * names, then adds the amount to each balance and appends one Transactions row.
 * postLedgerLineInUnit does this work inside the caller's unit of work; postLedgerLine wraps it in
 * a unit of its own and commits, and PostLedgerTransaction posts with the ACH mark and tells the
 * user when the line could not post.
 */
#include "transaction_posting.h"

#include "account_resolution.h"
#include "base/dialogs.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/recordset.h"
#include "ledger/engine/unit_of_work.h"
#include "posting_effects.h"
#include "posting_lookups.h"

#include <optional>
#include <stdexcept>
#include <vector>

bool postLedgerLine(Database& db, Recordset& transactions, const PostingValues& values, PaymentTypeMark mark,
                    PaymentEffects* effects, PostingLookups* lookups)
{
    UnitOfWork unit(db);
    // The changes are kept apart and added to the caller's effects only after the commit, so a
    // line that returns false or throws adds nothing to them.
    PaymentEffects changes;
    if (!postLedgerLineInUnit(db, transactions, values, mark, &changes, lookups))
        return false;
    unit.commit();
    if (effects) {
        effects->transactions += changes.transactions;
        effects->balances += changes.balances;
    }
    return true;
}

bool postLedgerLineInUnit(Database& db, Recordset& transactions, const PostingValues& values,
                          PaymentTypeMark mark, PaymentEffects* effects, PostingLookups* lookups)
{
    std::optional<PostingLookups> own;
    // Without the caller's lookups, a local set of table sets serves this one line and is closed
    // on return.
    PostingLookups& tables = lookups ? *lookups : own.emplace(db);

    // Every row the line touches is found before any is changed: the ids up the ledger first, then
    // the balance rows, each table's set left standing on its row for the edit.
    const std::optional<PostToIds> ids = ResolvePostTo(tables, values.postToId, values.kind);
    // This return and the one in the seek loop come before any edit, so a false result leaves the
    // file unchanged.
    if (!ids)
        return false;
    std::vector<std::pair<Recordset*, BalanceTarget>> balances;
    for (const BalanceTarget& target : balanceTargets(values.kind)) {
        Recordset* set = tables.seek(target.table, target.index, FieldValue(values.postToId));
        if (!set)
            return false;
        balances.emplace_back(set, target);
    }

    PaymentEffects changes;
    for (auto& [set, target] : balances) {
        // The balance is read after edit begins, from the row as it stands under the edit: -500.00
        // with an amount of -120.00 becomes -620.00.
        const int field = tables.position(target.table, target.field);
        set->edit();
        try {
            const Currency balance = set->field(field).toCurrency();
            Currency changed;
            try {
                changed = balance + values.amount;
            } catch (const std::range_error&) {
                throw EngineError(
                    EngineError::Overflow,
                    QStringLiteral("Overflow: %1 %2 changed by %3 is beyond the range of a currency "
                                   "value.")
                        .arg(target.field, balance.toText(Currency::Format::General),
                             values.amount.toText(Currency::Format::General)),
                    QStringLiteral("Update"));
            }
            set->setField(field, changed);
            set->update();
        } catch (...) {
            // The set outlives this line: no edit is left pending on it for the next one.
            set->cancelUpdate();
            throw;
        }
        changes.balances.append({target.table, values.postToId, target.field, values.amount});
    }

    FieldPositions& fields = tables.fields(QStringLiteral("Transactions"));
    const auto put = [&](const char* name, const FieldValue& value) {
        transactions.setField(fields.of(transactions, name), value);
    };
    transactions.addNew();
    // The stored amount is negative whatever the sign given: both 120.00 and -120.00 are stored as
    // -120.00.
    put("TransAmount", -values.amount.abs());
    put("TransDate", values.date);
    put("TransAccountID", values.accountId);
    put("TransPostToID", values.postToId);
    put("TransStatus", values.kind);
    put("TransType", QStringLiteral("C"));
    put("TransTax", QStringLiteral("N"));
    put("TransRemark", values.remark);
    put("TransCheckNumber", FieldValue::null());
    // Only the ACH mark sets TransPmtType; with Unset, the field keeps whatever addNew gave it.
    if (mark == PaymentTypeMark::Ach)
        put("TransPmtType", QStringLiteral("ACH"));
    // The four resolved ids go to OID, PID, TID and UID, in that order.
    put("TransOID", (*ids)[0]);
    put("TransPID", (*ids)[1]);
    put("TransTID", (*ids)[2]);
    put("TransUID", (*ids)[3]);
    transactions.update();
    // The rowid is read right after update, so it is the rowid of the row just added.
    changes.transactions.append(db.lastInsertRowid());

    if (effects) {
        effects->transactions += changes.transactions;
        effects->balances += changes.balances;
    }
    return true;
}

void reportUnpostedLine(Dialogs& dialogs, const QString& checkNumber)
{
    dialogs.message(QStringLiteral("Not able to post check #") + checkNumber +
                        QStringLiteral(" - post manually"),
                    QStringLiteral("Post Transaction"), Dialogs::Icon::Information);
}

bool PostLedgerTransaction(Database& db, Dialogs& dialogs, Recordset& transactions,
                           const PostingValues& values)
{
    const bool posted = postLedgerLine(db, transactions, values, PaymentTypeMark::Ach);
    // The message comes after postLedgerLine has returned and its unit has ended, so no lock is
    // held while the user reads it.
    if (!posted)
        reportUnpostedLine(dialogs, values.checkNumber);
    return posted;
}
