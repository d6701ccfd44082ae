#pragma once

#include "base/currency.h"
#include "ledger/engine/field_value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class Database;

/// Keys as one JSON array, the value of a single `IN (SELECT value FROM json_each(?))`: a list of
/// any length is read with one statement, never one per key.
QString keyList(const QList<std::int64_t>& keys);

/// One row of `PaywickRuns`, with the reversals that undid any of its payments.
struct PostingRunRecord {
    std::int64_t runId = 0;
    QString kind;
    QString startedAt;
    QString finishedAt;
    QString computer;
    QString userName;
    QString sourceFile;
    QString sourceSha256;
    int payments = 0;
    Currency total;
    QString deposit;
    std::int64_t reversalOf = 0;
    QList<std::int64_t> reversedBy;

    /// The reversals' RunIDs joined by ",".
    QString reversedByText() const;
};

/// One journal row as the history shows it.
struct PostedPaymentRecord {
    std::int64_t entryRow = 0; ///< the journal row's rowid
    QString kind;              ///< "RENT" or "CHECK"
    QString reference;
    QString postedAt;
    QString paymentDate;
    Currency amount;
    QString payee;     ///< "T12", "O3", "V7"
    QString payeeName; ///< the name the host file gives that payee now, or empty
    QString detail;
    std::int64_t runId = 0;
    QString effects;
    std::int64_t reversedBy = 0;
    Currency fee; ///< the management fee rows the payment wrote, summed

    /// What the payment became: the deposit number, or the printed check.
    QString becameText() const;
};

/// Reads the runs and the journal rows of the posting history. Every read is one query, whatever
/// the number of rows, so that a year of runs lists at once.
class PostingHistory {
public:
    explicit PostingHistory(Database& db);

    /// Whether the ledger file holds runs at all.
    bool hasRuns() const;
    int runCount() const;
    /// Whether the journal holds rows written before runs were kept.
    bool hasEarlierPostings() const;
    /// Runs newest first; `limit` < 0 for all of them.
    QList<PostingRunRecord> runs(int offset = 0, int limit = -1) const;
    std::optional<PostingRunRecord> run(std::int64_t runId) const;
    /// The payments of a run, in the order they were posted. For a reversal, the payments it undid.
    /// RunID 0 gives the journal rows written before runs were kept ("earlier postings").
    QList<PostedPaymentRecord> payments(std::int64_t runId) const;
    /// The journal rows of a rent payment's Gateway ID, oldest first.
    QList<PostedPaymentRecord> paymentsByReference(const QString& kind, const QString& reference) const;

private:
    QList<PostedPaymentRecord> readPayments(const QString& where, const QList<FieldValue>& values) const;
    Database& m_db;
};
