/*
 * Reads the posting journal back: runs from PaywickRuns, each with the reversal runs that point at
 * it, and payments from PaywickPostedPayments. Each public query first checks that the tables, and
 * for payments the run columns, exist, so a file without run columns still yields its payments as
 * the group of run 0. readPayments reads in two passes: it collects payee keys and fee row keys
 * from all rows, then fetches names and fee amounts with one query per kind, each keyed by a JSON
 * list of keys.
 */
#include "posting_history.h"

#include "journal.h"
#include "ledger/engine/database.h"
#include "posting_effects.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Column 12 gathers, comma-separated, the RunIDs of REVERSAL runs whose ReversalOf names this run;
// group_concat gives NULL when none does.
const QString runSelect =
    QStringLiteral("SELECT r.RunID, r.Kind, r.StartedAt, r.FinishedAt, r.Computer, r.UserName, r.SourceFile, "
                   "r.SourceSha256, r.Payments, r.Total, r.Deposit, r.ReversalOf, "
                   "(SELECT group_concat(v.RunID, ',') FROM PaywickRuns v WHERE v.ReversalOf = r.RunID "
                   "AND v.Kind = 'REVERSAL') FROM PaywickRuns r");

// Maps a row of runSelect by position, so its order must follow the column list above; a Total
// that does not parse becomes a default Currency and a NULL ReversalOf becomes 0.
PostingRunRecord runOf(const QList<FieldValue>& row)
{
    PostingRunRecord run;
    run.runId = row[0].toLong();
    run.kind = row[1].toText();
    run.startedAt = row[2].toText();
    run.finishedAt = row[3].toText();
    run.computer = row[4].toText();
    run.userName = row[5].toText();
    run.sourceFile = row[6].toText();
    run.sourceSha256 = row[7].toText();
    run.payments = int(row[8].toLong());
    run.total = Currency::parse(row[9].toText()).value_or(Currency());
    run.deposit = row[10].toText();
    run.reversalOf = row[11].isNull() ? 0 : row[11].toLong();
    for (const QString& id : row[12].toText().split(u',', Qt::SkipEmptyParts))
        run.reversedBy.append(id.toLongLong());
    return run;
}

} // namespace

// Renders keys as a compact JSON array, e.g. keys 3 and 7 give [3,7], bound to a single parameter
// and unpacked by json_each, so one statement serves any number of keys.
QString keyList(const QList<std::int64_t>& keys)
{
    QJsonArray array;
    for (const std::int64_t key : keys)
        array.append(qint64(key));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Comma-joined without spaces: reversal runs 41 and 57 give "41,57"; none gives an empty string.
QString PostingRunRecord::reversedByText() const
{
    QStringList ids;
    for (const std::int64_t id : reversedBy)
        ids.append(QString::number(id));
    return ids.join(u',');
}

// The detail of a payment of the check kind reads as a printed check, of any other kind as a
// deposit; no detail gives no text.
QString PostedPaymentRecord::becameText() const
{
    if (detail.isEmpty())
        return {};
    return kind == QLatin1String(Journal::CheckKind) ? QStringLiteral("printed check %1").arg(detail)
                                                     : QStringLiteral("deposit %1").arg(detail);
}

PostingHistory::PostingHistory(Database& db) : m_db(db) {}

bool PostingHistory::hasRuns() const
{
    return m_db.hasTable(Journal::runsTableName());
}

int PostingHistory::runCount() const
{
    if (!hasRuns())
        return 0;
    return int(m_db.query(QStringLiteral("SELECT count(*) FROM PaywickRuns"))[0][0].toLong());
}

// Where the journal has run columns, only rows with no RunID count as earlier postings; without
// them every journal row does.
bool PostingHistory::hasEarlierPostings() const
{
    if (!Journal::tableExists(m_db))
        return false;
    return !m_db.query(QStringLiteral("SELECT 1 FROM PaywickPostedPayments %1 LIMIT 1")
                           .arg(Journal::hasRunColumns(m_db) ? QStringLiteral("WHERE RunID IS NULL")
                                                             : QString()))
                .isEmpty();
}

QList<PostingRunRecord> PostingHistory::runs(int offset, int limit) const
{
    QList<PostingRunRecord> found;
    if (!hasRuns())
        return found;
    // Newest run first; limit is bound before offset because that is the placeholder order.
    for (const auto& row : m_db.query(runSelect + QStringLiteral(" ORDER BY r.RunID DESC LIMIT ? OFFSET ?"),
                                      {FieldValue(limit), FieldValue(offset)}))
        found.append(runOf(row));
    return found;
}

std::optional<PostingRunRecord> PostingHistory::run(std::int64_t runId) const
{
    if (!hasRuns())
        return std::nullopt;
    const auto rows = m_db.query(runSelect + QStringLiteral(" WHERE r.RunID = ?"), {FieldValue(runId)});
    if (rows.isEmpty())
        return std::nullopt;
    return runOf(rows[0]);
}

QList<PostedPaymentRecord> PostingHistory::payments(std::int64_t runId) const
{
    if (!Journal::tableExists(m_db))
        return {};
    // A journal without run columns has only the runless group, asked for as run 0; its condition
    // "1" takes every row.
    if (!Journal::hasRunColumns(m_db))
        return runId == 0 ? readPayments(QStringLiteral("1"), {}) : QList<PostedPaymentRecord>{};
    if (runId == 0)
        return readPayments(QStringLiteral("RunID IS NULL"), {});
    const std::optional<PostingRunRecord> found = run(runId);
    // The payments of a reversal run are the rows whose ReversedBy holds this run, not those whose
    // RunID does.
    if (found && found->kind == QLatin1String(Journal::ReversalRun))
        return readPayments(QStringLiteral("ReversedBy = ?"), {FieldValue(runId)});
    return readPayments(QStringLiteral("RunID = ?"), {FieldValue(runId)});
}

QList<PostedPaymentRecord> PostingHistory::paymentsByReference(const QString& kind,
                                                               const QString& reference) const
{
    // Unlike payments(0), a journal without run columns yields nothing here rather than every row.
    if (!Journal::tableExists(m_db) || !Journal::hasRunColumns(m_db))
        return {};
    return readPayments(QStringLiteral("Kind = ? AND Reference = ?"),
                        {FieldValue(kind), FieldValue(reference)});
}

QList<PostedPaymentRecord> PostingHistory::readPayments(const QString& where,
                                                        const QList<FieldValue>& values) const
{
    const bool withRuns = Journal::hasRunColumns(m_db);
    QList<PostedPaymentRecord> found;
    // Without run columns the last three columns are selected as NULL, so indexes 8 to 10 stay in
    // place and runId and reversedBy read as 0.
    const auto rows = m_db.query(
        QStringLiteral("SELECT rowid, Kind, Reference, PostedAt, PaymentDate, Amount, Payee, Detail, %1 "
                       "FROM PaywickPostedPayments WHERE %2 ORDER BY rowid")
            .arg(withRuns ? QStringLiteral("RunID, Effects, ReversedBy") : QStringLiteral("NULL, NULL, NULL"),
                 where),
        values);
    found.reserve(rows.size());
    QList<std::int64_t> feeRows;
    QList<std::int64_t> tenants;
    QList<std::int64_t> owners;
    QList<std::int64_t> vendors;
    for (const auto& row : rows) {
        PostedPaymentRecord payment;
        payment.entryRow = row[0].toLong();
        payment.kind = row[1].toText();
        payment.reference = row[2].toText();
        payment.postedAt = row[3].toText();
        payment.paymentDate = row[4].toText();
        payment.amount = Currency::parse(row[5].toText()).value_or(Currency());
        payment.payee = row[6].toText();
        payment.detail = row[7].toText();
        payment.runId = row[8].isNull() ? 0 : row[8].toLong();
        payment.effects = row[9].toText();
        payment.reversedBy = row[10].isNull() ? 0 : row[10].toLong();
        // A rent payment's ledger rows after its first are its management fees.
        if (payment.kind == QLatin1String(Journal::RentKind))
            if (const auto effects = PaymentEffects::fromText(payment.effects))
                feeRows += effects->transactions.mid(1);
        // The payee is a one-letter prefix and a number, e.g. T12 puts key 12 in the tenants list;
        // any other prefix gets no name.
        const std::int64_t payeeId = payment.payee.mid(1).toLongLong();
        if (payment.payee.startsWith(u'T'))
            tenants.append(payeeId);
        else if (payment.payee.startsWith(u'O'))
            owners.append(payeeId);
        else if (payment.payee.startsWith(u'V'))
            vendors.append(payeeId);
        found.append(payment);
    }
    if (found.isEmpty())
        return found;

    // The names and fees of the whole list come in one read each, never one per payment.
    const auto namesOf = [&](const QList<std::int64_t>& ids, const QString& sql) {
        // A kind with no keys skips its query; names are trimmed so a missing first or last name
        // leaves no stray space.
        QHash<std::int64_t, QString> names;
        if (!ids.isEmpty())
            for (const auto& row : m_db.query(sql, {FieldValue(keyList(ids))}))
                names.insert(row[0].toLong(), row[1].toText().trimmed());
        return names;
    };
    const auto tenantNames = namesOf(
        tenants, QStringLiteral("SELECT TenantID, ifnull(TFirstName1, '') || ' ' || ifnull(TLastName1, '') "
                                "FROM Tenants WHERE TenantID IN (SELECT value FROM json_each(?))"));
    const auto ownerNames = namesOf(
        owners, QStringLiteral("SELECT OwnerID, ifnull(OFirstName1, '') || ' ' || ifnull(OLastName1, '') "
                               "FROM Owners WHERE OwnerID IN (SELECT value FROM json_each(?))"));
    const auto vendorNames = namesOf(
        vendors,
        QStringLiteral("SELECT VenID, VenName FROM Vendors WHERE VenID IN (SELECT value FROM json_each(?))"));
    QHash<std::int64_t, Currency> fees;
    if (!feeRows.isEmpty())
        for (const auto& row :
             m_db.query(QStringLiteral("SELECT TransID, TransAmount FROM Transactions WHERE "
                                       "TransID IN (SELECT value FROM json_each(?))"),
                        {FieldValue(keyList(feeRows))}))
            fees.insert(row[0].toLong(), row[1].toCurrency());

    // Second pass: fill names and fees from the lookups; a payee key not found leaves the name
    // empty.
    for (PostedPaymentRecord& payment : found) {
        const std::int64_t payeeId = payment.payee.mid(1).toLongLong();
        if (payment.payee.startsWith(u'T'))
            payment.payeeName = tenantNames.value(payeeId);
        else if (payment.payee.startsWith(u'O'))
            payment.payeeName = ownerNames.value(payeeId);
        else if (payment.payee.startsWith(u'V'))
            payment.payeeName = vendorNames.value(payeeId);
        // Effects are parsed again here; with rows 100, 101 and 102 recorded, fee is the sum of
        // the TransAmount of 101 and 102, and a row no longer in Transactions adds a default
        // Currency.
        if (payment.kind == QLatin1String(Journal::RentKind))
            if (const auto effects = PaymentEffects::fromText(payment.effects))
                for (const std::int64_t id : effects->transactions.mid(1))
                    payment.fee += fees.value(id);
    }
    return found;
}
