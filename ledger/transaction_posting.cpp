#include "transaction_posting.h"

#include "account_resolution.h"
#include "base/dialogs.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/recordset.h"
#include "ledger/engine/unit_of_work.h"
#include "posting_effects.h"

#include <stdexcept>
#include <vector>

bool postLedgerLine(Database& db, Recordset& transactions, const PostingValues& values, PaymentTypeMark mark,
                    PaymentEffects* effects)
{
    UnitOfWork unit(db);

    // Every row the line touches is found before any is changed.
    std::vector<std::pair<Recordset, BalanceTarget>> balances;
    bool found = true;
    for (const BalanceTarget& target : balanceTargets(values.kind)) {
        std::optional<Recordset> set = seekTable(db, target.table, target.index, FieldValue(values.postToId));
        if (!set) {
            found = false;
            break;
        }
        balances.emplace_back(std::move(*set), target);
    }
    const std::optional<PostToIds> ids =
        found ? ResolvePostTo(db, values.postToId, values.kind) : std::nullopt;
    if (!ids)
        return false;

    PaymentEffects changes;
    for (auto& [set, target] : balances) {
        const QString& field = target.field;
        set.edit();
        const Currency balance = set.field(field).toCurrency();
        Currency changed;
        try {
            changed = balance + values.amount;
        } catch (const std::range_error&) {
            throw EngineError(
                EngineError::Overflow,
                QStringLiteral("Overflow: %1 %2 changed by %3 is beyond the range of a currency "
                               "value.")
                    .arg(field, balance.toText(Currency::Format::General),
                         values.amount.toText(Currency::Format::General)),
                QStringLiteral("Update"));
        }
        set.setField(field, changed);
        set.update();
        changes.balances.append({target.table, values.postToId, field, values.amount});
    }

    transactions.addNew();
    transactions.setField(QStringLiteral("TransAmount"), -values.amount.abs());
    transactions.setField(QStringLiteral("TransDate"), values.date);
    transactions.setField(QStringLiteral("TransAccountID"), values.accountId);
    transactions.setField(QStringLiteral("TransPostToID"), values.postToId);
    transactions.setField(QStringLiteral("TransStatus"), values.kind);
    transactions.setField(QStringLiteral("TransType"), QStringLiteral("C"));
    transactions.setField(QStringLiteral("TransTax"), QStringLiteral("N"));
    transactions.setField(QStringLiteral("TransRemark"), values.remark);
    transactions.setField(QStringLiteral("TransCheckNumber"), FieldValue::null());
    if (mark == PaymentTypeMark::Ach)
        transactions.setField(QStringLiteral("TransPmtType"), QStringLiteral("ACH"));
    transactions.setField(QStringLiteral("TransOID"), (*ids)[0]);
    transactions.setField(QStringLiteral("TransPID"), (*ids)[1]);
    transactions.setField(QStringLiteral("TransTID"), (*ids)[2]);
    transactions.setField(QStringLiteral("TransUID"), (*ids)[3]);
    transactions.update();
    changes.transactions.append(db.lastInsertRowid());

    unit.commit();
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
    if (!posted)
        reportUnpostedLine(dialogs, values.checkNumber);
    return posted;
}
