/*
 * Takes rent payments that earlier runs posted back off the host's ledgers: one payment by its
 * Gateway ID, or every unreversed payment of a run. Both paths check the journal history, show a
 * refusal when the reversal is not possible, ask the user, and then do all the work inside one
 * unit of work. Inside that unit, reverse() first checks that each payment is still open and that
 * every row it touched still exists. Only then does it write negated copies of the ledger rows,
 * wind back the recorded balance changes and add reversing deposits. Last, it writes the
 * reversal's run row and marks the journal entries with that run.
 */
#include "payment_reversal.h"

#include "base/dialogs.h"
#include "base/vb_text.h"
#include "journal.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/recordset.h"
#include "ledger/engine/unit_of_work.h"
#include "posting_effects.h"

#include <QDate>
#include <QSet>

#include <map>
#include <stdexcept>

namespace {

const QString title = QStringLiteral("Paywick");
// The question lists at most this many payments by name; the rest are summed up as "and N more".
constexpr int namedPayments = 10;

/// Whole rows of a host table by key, in one read: the column names and each row's values.
struct HostRows {
    QStringList columns;
    QHash<std::int64_t, QList<FieldValue>> rows;
    int keyColumn = -1;
};

// Fills the column names even when no ids are given, so copies can still be built. All the ids go
// in as one JSON list, so the read is a single query however many ids there are.
HostRows readRows(Database& db, const QString& table, const QList<std::int64_t>& ids)
{
    HostRows found;
    const TableInfo& info = db.tableInfo(table);
    for (const TableColumn& column : info.columns)
        found.columns.append(column.name);
    found.keyColumn = info.keyColumn;
    if (ids.isEmpty())
        return found;
    // With ids given, the table must have a key column, because the key's name is taken from that
    // index.
    const QString key = info.columns[std::size_t(info.keyColumn)].name;
    for (const auto& row : db.query(
             QStringLiteral("SELECT * FROM %1 WHERE %2 IN (SELECT value FROM json_each(?))").arg(table, key),
             {FieldValue(keyList(ids))}))
        found.rows.insert(row[info.keyColumn].toLong(), row);
    return found;
}

/// The keys of a table that are present, of the ones asked for, in one read.
QSet<std::int64_t> presentKeys(Database& db, const QString& table, const QString& keyColumn,
                               const QList<std::int64_t>& ids)
{
    QSet<std::int64_t> present;
    if (ids.isEmpty())
        return present;
    for (const auto& row :
         db.query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (SELECT value FROM json_each(?))")
                      .arg(table, keyColumn),
                  {FieldValue(keyList(ids))}))
        present.insert(row[0].toLong());
    return present;
}

/// Adds a copy of a row to a record set, the key left to the file, then lets `adjust` change it.
template <typename Adjust>
void addCopy(Recordset& set, const HostRows& from, const QList<FieldValue>& row, Adjust adjust)
{
    set.addNew();
    for (qsizetype c = 0; c < from.columns.size(); ++c)
        if (c != from.keyColumn)
            set.setField(from.columns[c], row[c]);
    adjust(set);
    set.update();
}

QString paymentName(const PostedPaymentRecord& payment)
{
    return QStringLiteral("the payment with Gateway ID %1").arg(payment.reference);
}

} // namespace

PaymentReversal::PaymentReversal(Database& db, Dialogs& dialogs, const QString& workFolder)
    : m_db(db), m_dialogs(dialogs), m_workFolder(workFolder)
{
}

// Shows the text as an exclamation message and returns a default-constructed ReversalResult.
ReversalResult PaymentReversal::refuse(const QString& text)
{
    m_dialogs.message(text, title, Dialogs::Icon::Exclamation);
    return {};
}

ReversalResult PaymentReversal::reversePayment(const QString& gatewayId)
{
    const PostingHistory history(m_db);
    const QString reference = gatewayId.trimmed();
    // The loop keeps the last unreversed entry. For example, a payment that was posted, reversed
    // and posted again reverses its second posting.
    const QList<PostedPaymentRecord> all =
        history.paymentsByReference(QString::fromLatin1(Journal::RentKind), reference);
    std::optional<PostedPaymentRecord> open;
    for (const PostedPaymentRecord& payment : all)
        if (payment.reversedBy == 0)
            open = payment;
    if (!open) {
        // When the payments exist but none is open, the message names the reversing run of the
        // last one listed.
        if (!all.isEmpty())
            return refuse(QStringLiteral("The payment with Gateway ID %1 is already reversed (run %2). "
                                         "Nothing was changed.")
                              .arg(reference)
                              .arg(all.last().reversedBy));
        return refuse(QStringLiteral("No posted rent payment has the Gateway ID %1. Nothing was changed.")
                          .arg(reference));
    }
    // Run id 0 marks an entry written before runs were kept. Such an entry has no recorded effects
    // to undo.
    if (open->runId == 0)
        return refuse(QStringLiteral("The payment with Gateway ID %1 is one of the earlier postings, made "
                                     "before Paywick kept what each posting wrote, and cannot be reversed "
                                     "here. Reverse it by hand in Rentmoor.")
                          .arg(reference));
    const std::optional<PostingRunRecord> run = history.run(open->runId);
    if (!run)
        return refuse(QStringLiteral("The posting run %1 of the payment with Gateway ID %2 is not in the "
                                     "ledger file. Nothing was changed.")
                          .arg(open->runId)
                          .arg(reference));
    return reverse(*run, {*open});
}

ReversalResult PaymentReversal::reverseRun(std::int64_t runId)
{
    const PostingHistory history(m_db);
    const std::optional<PostingRunRecord> run = history.run(runId);
    if (!run)
        return refuse(QStringLiteral("There is no posting run %1. Nothing was changed.").arg(runId));
    if (run->kind == QLatin1String(Journal::ReversalRun))
        return refuse(QStringLiteral("Run %1 is a reversal; it cannot be reversed. Post the payments again "
                                     "from their report instead.")
                          .arg(runId));
    QList<PostedPaymentRecord> open;
    // For a run that is not RENT, an empty list still goes to reverse(), so the user gets its
    // check-run message rather than this one.
    for (const PostedPaymentRecord& payment : history.payments(runId))
        if (payment.reversedBy == 0)
            open.append(payment);
    if (open.isEmpty() && run->kind == QLatin1String(Journal::RentRun))
        return refuse(
            QStringLiteral("Every payment of run %1 is already reversed. Nothing was changed.").arg(runId));
    return reverse(*run, open);
}

ReversalResult PaymentReversal::reverse(const PostingRunRecord& run,
                                        const QList<PostedPaymentRecord>& payments)
{
    if (run.kind != QLatin1String(Journal::RentRun))
        return refuse(QStringLiteral("Run %1 posted printed checks. A check payment cannot be reversed "
                                     "here: void the printed check in Rentmoor.")
                          .arg(run.runId));
    QList<PaymentEffects> effects;
    Currency total;
    // Each payment must have recorded effects that parse and name at least one ledger row. A
    // single one without them refuses the whole reversal before anything is asked.
    for (const PostedPaymentRecord& payment : payments) {
        const std::optional<PaymentEffects> recorded = PaymentEffects::fromText(payment.effects);
        if (!recorded || recorded->transactions.isEmpty())
            return refuse(QStringLiteral("Paywick did not keep what %1 wrote, so it cannot be reversed here. "
                                         "Nothing was changed.")
                              .arg(paymentName(payment)));
        effects.append(*recorded);
        total += payment.amount;
    }

    QStringList named;
    // For example, with 13 payments the first 10 are named and "and 3 more" follows. simplified()
    // closes the gap that an empty payee name would leave.
    for (qsizetype i = 0; i < payments.size() && i < namedPayments; ++i)
        named.append(QStringLiteral("%1 %2 %3")
                         .arg(payments[i].reference, payments[i].payeeName,
                              payments[i].amount.toText(Currency::Format::Dollars))
                         .simplified());
    if (payments.size() > namedPayments)
        named.append(QStringLiteral("and %1 more").arg(payments.size() - namedPayments));
    // \r separates lines in the message. The second multi-argument arg() fills %3 to %6 in order:
    // the source file, the total, the deposit text and the named list.
    const QString question =
        QStringLiteral("Reverse %1 of run %2 (%3), total %4%5?\r\r%6\r\rEach is taken off the ledgers with "
                       "entries dated today; nothing is deleted.")
            .arg(payments.size() == 1 ? QStringLiteral("1 payment")
                                      : QStringLiteral("%1 payments").arg(payments.size()))
            .arg(run.runId)
            .arg(run.sourceFile.isEmpty() ? QStringLiteral("no file") : run.sourceFile,
                 total.toText(Currency::Format::Dollars),
                 run.deposit.isEmpty() ? QString() : QStringLiteral(", from deposit %1").arg(run.deposit),
                 named.join(u'\r'));
    // A ledger file that cannot be written now is reported before the question, not after a Yes.
    Journal journal(m_db, m_workFolder);
    // The reversal run carries the original run's id and hash. Its row is written only by
    // addToRun() inside the unit, so a No, or a refusal under the lock, leaves no run row.
    journal.beginRun({QString::fromLatin1(Journal::ReversalRun), run.sourceFile, run.deposit, run.runId,
                      run.sourceSha256});
    if (m_dialogs.ask(question, title, Dialogs::Buttons::YesNoDefaultNo, Dialogs::Icon::Question) !=
        Dialogs::Answer::Yes)
        return {ReversalResult::Outcome::Declined, 0, 0, {}};

    QList<std::int64_t> entryRows, transactionIds, depositIds, splitIds, tenantIds;
    std::map<QString, QList<std::int64_t>> balanceKeys;
    // Gathers every key up front so each host table is read once. A "T12" payee contributes tenant
    // 12, and balance keys are grouped by table.
    for (qsizetype i = 0; i < payments.size(); ++i) {
        entryRows.append(payments[i].entryRow);
        transactionIds += effects[i].transactions;
        if (effects[i].deposit)
            depositIds.append(*effects[i].deposit);
        if (effects[i].split)
            splitIds.append(*effects[i].split);
        for (const BalanceChange& change : effects[i].balances)
            balanceKeys[change.table].append(change.key);
        if (payments[i].payee.startsWith(u'T'))
            tenantIds.append(payments[i].payee.mid(1).toLongLong());
    }

    // A refusal found under the write lock is shown once the unit has rolled back, so the ledger file
    // is never held while a message waits for the user.
    const auto land = [&]() -> QString {
        UnitOfWork unit(m_db);
        // The journal table must exist inside this unit before it is queried below and before
        // addToRun() writes the run row.
        journal.prepareTables();
        // Under the write lock: another run may have reversed one of them since they were listed.
        const QSet<std::int64_t> stillOpen = [&] {
            QSet<std::int64_t> open;
            for (const auto& row :
                 m_db.query(QStringLiteral("SELECT rowid FROM PaywickPostedPayments WHERE rowid IN "
                                           "(SELECT value FROM json_each(?)) AND ReversedBy IS NULL"),
                            {FieldValue(keyList(entryRows))}))
                open.insert(row[0].toLong());
            return open;
        }();
        // Leaving without commit() rolls the unit back, so a single payment that is no longer open
        // refuses them all, and nothing has been written yet.
        for (const PostedPaymentRecord& payment : payments)
            if (!stillOpen.contains(payment.entryRow))
                return (QStringLiteral("%1 was just reversed by another run of Paywick. Nothing was changed.")
                            .arg(paymentName(payment)));

        // Every row the reversal needs is found before anything is written.
        const HostRows transactions = readRows(m_db, QStringLiteral("Transactions"), transactionIds);
        const HostRows deposits = readRows(m_db, QStringLiteral("CheckDepPrinted"), depositIds);
        const HostRows splits = readRows(m_db, QStringLiteral("SplitPrintedChecks"), splitIds);
        QList<std::int64_t> ownerIds;
        // indexOf gives -1 when there is no TransOID column, and owners are then not checked. An
        // owner value of 0 means the row names no owner.
        const int ownerColumn = int(transactions.columns.indexOf(QStringLiteral("TransOID")));
        for (const auto& row : transactions.rows)
            if (ownerColumn >= 0 && row[ownerColumn].toLong() != 0)
                ownerIds.append(row[ownerColumn].toLong());
        const QSet<std::int64_t> owners =
            presentKeys(m_db, QStringLiteral("Owners"), QStringLiteral("OwnerID"), ownerIds);
        const QSet<std::int64_t> tenants =
            presentKeys(m_db, QStringLiteral("Tenants"), QStringLiteral("TenantID"), tenantIds);
        std::map<QString, QSet<std::int64_t>> balanceRows;
        for (const auto& [table, keys] : balanceKeys)
            balanceRows[table] =
                presentKeys(m_db, table, m_db.indexColumn(table, balanceKeyIndex(table)), keys);

        // The first missing row found ends the unit with a message naming it. A Units row is named
        // by its key as a tenant number.
        for (qsizetype i = 0; i < payments.size(); ++i) {
            const auto gone = [&](const QString& what) {
                return QString(
                    QStringLiteral("%1 cannot be reversed: %2 is gone from the ledger file. Nothing was "
                                   "changed.")
                        .arg(paymentName(payments[i]), what));
            };
            for (const std::int64_t id : effects[i].transactions) {
                if (!transactions.rows.contains(id))
                    return gone(QStringLiteral("its ledger row (TransID %1)").arg(id));
                const std::int64_t owner = ownerColumn >= 0 ? transactions.rows[id][ownerColumn].toLong() : 0;
                if (owner != 0 && !owners.contains(owner))
                    return gone(QStringLiteral("its owner O%1").arg(owner));
            }
            if (effects[i].deposit && !deposits.rows.contains(*effects[i].deposit))
                return gone(QStringLiteral("its deposit (CkID %1)").arg(*effects[i].deposit));
            if (effects[i].split && !splits.rows.contains(*effects[i].split))
                return gone(QStringLiteral("its deposit line (CkID %1)").arg(*effects[i].split));
            if (payments[i].payee.startsWith(u'T') &&
                !tenants.contains(payments[i].payee.mid(1).toLongLong()))
                return gone(QStringLiteral("its tenant %1").arg(payments[i].payee));
            for (const BalanceChange& change : effects[i].balances)
                if (!balanceRows[change.table].contains(change.key))
                    return gone(change.table == u"Units"
                                    ? QStringLiteral("the unit of tenant T%1").arg(change.key)
                                    : QStringLiteral("%1 row %2").arg(change.table).arg(change.key));
        }

        const QDate today = QDate::currentDate();
        Recordset ledger = m_db.openRecordset(QStringLiteral("Transactions"), RecordsetType::Table);
        // Each ledger row is copied with its amount negated and today's date, and its remark
        // prefixed and cut to 60 characters. For example, 1250.00 with remark "Rent T12" becomes
        // -1250.00 with "Reversal: Rent T12".
        for (const std::int64_t id : transactionIds)
            addCopy(ledger, transactions, transactions.rows[id], [&](Recordset& row) {
                row.setField(QStringLiteral("TransAmount"),
                             -row.field(QStringLiteral("TransAmount")).toCurrency());
                row.setField(QStringLiteral("TransDate"), today);
                row.setField(
                    QStringLiteral("TransRemark"),
                    Vb::left(QStringLiteral("Reversal: ") + row.field(QStringLiteral("TransRemark")).toText(),
                             60));
            });

        // Each table's record set is opened once, on first use, and its index is set so that
        // seek("=") finds the row by the recorded key.
        std::map<QString, Recordset> balanceSets;
        for (const PaymentEffects& effect : effects)
            for (const BalanceChange& change : effect.balances) {
                auto set = balanceSets.find(change.table);
                if (set == balanceSets.end()) {
                    Recordset opened = m_db.openRecordset(change.table, RecordsetType::Table);
                    opened.setIndex(balanceKeyIndex(change.table));
                    set = balanceSets.emplace(change.table, std::move(opened)).first;
                }
                Recordset& rows = set->second;
                rows.seek(QStringLiteral("="), FieldValue(change.key));
                rows.edit();
                const Currency balance = rows.field(change.field).toCurrency();
                Currency changed;
                try {
                    // The recorded change is subtracted: for example, a balance of 300.00 that the
                    // payment raised by 1250.00 becomes -950.00. An overflow is thrown as
                    // EngineError out of the uncommitted unit, so nothing of the reversal lands.
                    changed = balance - change.amount;
                } catch (const std::range_error&) {
                    throw EngineError(
                        EngineError::Overflow,
                        QStringLiteral("Overflow: %3 of %1 %2 changed back by %4 is beyond the range "
                                       "of a currency value.")
                            .arg(change.table)
                            .arg(change.key)
                            .arg(change.field, (-change.amount).toText(Currency::Format::General)),
                        QStringLiteral("Update"));
                }
                rows.setField(change.field, changed);
                rows.update();
            }

        // One reversing deposit per deposit the payments went into, carrying the sum of its negative
        // splits.
        std::map<std::int64_t, QList<std::int64_t>> splitsByDeposit;
        // Only payments with both a deposit and a split are grouped. For example, splits of 500.00
        // and 750.00 in deposit 88 give one new deposit of -1250.00 holding two splits of -500.00
        // and -750.00.
        for (const PaymentEffects& effect : effects)
            if (effect.deposit && effect.split)
                splitsByDeposit[*effect.deposit].append(*effect.split);
        if (!splitsByDeposit.empty()) {
            Recordset depositSet =
                m_db.openRecordset(QStringLiteral("CheckDepPrinted"), RecordsetType::Table);
            Recordset splitSet =
                m_db.openRecordset(QStringLiteral("SplitPrintedChecks"), RecordsetType::Table);
            for (const auto& [depositId, ids] : splitsByDeposit) {
                Currency reversed;
                for (const std::int64_t id : ids)
                    reversed +=
                        splits.rows[id][splits.columns.indexOf(QStringLiteral("CkAmount"))].toCurrency();
                addCopy(depositSet, deposits, deposits.rows[depositId], [&](Recordset& row) {
                    row.setField(QStringLiteral("CkType"), QStringLiteral("D"));
                    row.setField(QStringLiteral("CkPayee"), QStringLiteral("DEPOSIT"));
                    row.setField(QStringLiteral("CkRemark"), QStringLiteral("PAYWICK DEPOSIT REVERSAL"));
                    row.setField(QStringLiteral("CkDate"), today);
                    row.setField(QStringLiteral("CkAmount"), -reversed);
                });
                // This must be read right after the deposit copy and before any split is added,
                // since each split insert moves the last rowid. The new splits point at this
                // deposit through CkNumber.
                const std::int64_t reversingId = m_db.lastInsertRowid();
                for (const std::int64_t id : ids)
                    addCopy(splitSet, splits, splits.rows[id], [&](Recordset& row) {
                        row.setField(QStringLiteral("CkNumber"), reversingId);
                        row.setField(QStringLiteral("CkAmount"),
                                     -row.field(QStringLiteral("CkAmount")).toCurrency());
                    });
            }
        }

        // The run row is written here, which gives the run its id. This has to come before the
        // UPDATE, or ReversedBy would be set to 0.
        journal.addToRun(int(payments.size()), -total);
        m_db.execute(QStringLiteral("UPDATE PaywickPostedPayments SET ReversedBy = ? WHERE rowid IN "
                                    "(SELECT value FROM json_each(?))"),
                     {FieldValue(journal.runId()), FieldValue(keyList(entryRows))});
        unit.commit();
        return QString();
    };
    // The refusal is shown only after land() has returned, so the unit is already rolled back and
    // the ledger file is no longer held while the message waits for the user.
    if (const QString refusal = land(); !refusal.isEmpty())
        return refuse(refusal);
    return {ReversalResult::Outcome::Reversed, journal.runId(), int(payments.size()), total};
}
