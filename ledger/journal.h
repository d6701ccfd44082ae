#pragma once

#include "base/currency.h"
#include "base/file_error.h"
#include "ledger/engine/database.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

#include <optional>

class Database;
class EngineError;
struct PaymentEffects;

/// Where a posting run's payments came from, for its row in `PaywickRuns`.
struct RunSource {
    QString kind;                ///< Journal::RentRun, AnswersRun, ProcessedRun or ReversalRun
    QString sourceFile;          ///< the report's or answer file's path; its name is kept
    QString deposit;             ///< the deposit number, or empty
    std::int64_t reversalOf = 0; ///< the run a reversal undoes
    QString sourceSha256;        ///< of the bytes that were read; taken from sourceFile when empty
};

/// The SHA-256 of a file's bytes as lower-case hex; empty when it cannot be read.
QString fileSha256(const QString& path);

/// One payment from the processor that this program has posted.
struct JournalEntry {
    QString kind;        ///< "RENT" or "CHECK"
    QString reference;   ///< the Gateway ID, or the payment key ("O3B2046")
    QString postedAt;    ///< ISO date and time of the posting
    QString paymentDate; ///< the payment's own date, ISO
    QString amount;      ///< exact decimal text
    QString payee;       ///< "T12", "O3", "V7"
    QString detail;      ///< what it became: the deposit number, the printed check's CkID
};

/// The program's own record of what it has posted: the table `PaywickPostedPayments` inside the
/// ledger file.
///
/// A journal in a file of its own cannot commit together with the ledger once the host runs its
/// file in WAL mode, and it drifts from the books when either is restored from a backup. Inside the
/// ledger file, every journal row commits in the same transaction as the ledger rows it describes,
/// in every journal mode. The table and its unique index are made by the first posting, inside that
/// posting's unit of work; nothing else of the host's file is changed.
///
/// Earlier versions kept the journal in `Paywick_Journal.sqlite` in the working folder. Such a file
/// is read together with the table until it is taken over: the first posting copies its rows into
/// the table in its own unit of work (rows already there stay as they are), and once they are all
/// in, the file is renamed with ".imported" appended.
class Journal {
public:
    static constexpr auto RentKind = "RENT";
    static constexpr auto CheckKind = "CHECK";
    static constexpr auto RentRun = "RENT";
    static constexpr auto AnswersRun = "ANSWERS";
    static constexpr auto ProcessedRun = "PROCESSED";
    static constexpr auto ReversalRun = "REVERSAL";
    static QString tableName() { return QStringLiteral("PaywickPostedPayments"); }
    static QString indexName() { return QStringLiteral("PaywickPostedPaymentsKey"); }
    static QString runsTableName() { return QStringLiteral("PaywickRuns"); }
    /// The journal file of earlier versions, in the working folder.
    static QString legacyFileName() { return QStringLiteral("Paywick_Journal.sqlite"); }

    enum class Use {
        Read, ///< only to tell what was posted before
        Post  ///< to post: the ledger file must take writes now
    };

    /// Must be called outside any unit of work. Throws FileError when the journal file of an
    /// earlier version cannot be read, and, for posting, when the ledger file cannot be written
    /// now (read-only, locked by another program): nothing may be posted without the guard.
    Journal(Database& db, const QString& workFolder, Use use = Use::Post);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    std::optional<JournalEntry> find(const QString& kind, const QString& reference) const;
    /// Every entry of one kind, by reference: one read for a whole report instead of one per line.
    QHash<QString, JournalEntry> entries(const QString& kind) const;
    /// Adds an entry inside the caller's unit of work, so it lands or rolls back with the posting.
    /// The first entry of a run makes the table when it is missing and takes over an earlier
    /// version's journal file. PostedAt is filled with the current date and time when empty.
    /// Throws JournalConflict when the reference is already recorded and not reversed.
    /// With a run begun, the entry belongs to it and the run's row counts it, in the same unit.
    /// Returns the entry's row id.
    std::int64_t record(JournalEntry entry, const PaymentEffects& effects);
    std::int64_t record(JournalEntry entry);
    /// Adds count entries of a run at once, as record() adds one: entryAt gives entry i and fills
    /// its effects as each row is written, so a long run's rows are never all held at once. The
    /// run's row counts them, with their total, in one change; every row is written with one
    /// prepared statement.
    using EntryAt = std::function<JournalEntry(qsizetype index, PaymentEffects* effects)>;
    void recordAll(qsizetype count, Currency total, const EntryAt& entryAt);
    /// Replaces the effects of an entry of this run, inside the caller's unit of work: the rent
    /// posting learns the deposit and split rows of its payments only after recording them.
    void setEffects(std::int64_t entryRow, const PaymentEffects& effects);

    /// Every later entry and addToRun() belong to one run with this source. Its row in
    /// `PaywickRuns` is written with the first payment, in that payment's unit of work, so a run
    /// that posted nothing leaves no row.
    void beginRun(const RunSource& source);
    /// Counts payments into the run's row, writing the row when it is not there (yet, or any
    /// more after a rolled-back unit). Inside the caller's unit of work.
    void addToRun(int payments, Currency amount);
    /// The run's id once its row is written, else 0.
    std::int64_t runId() const { return m_runId; }

    /// Makes the tables and the narrowed key inside the caller's unit of work.
    void prepareTables();
    /// Outside any unit of work, once the posting's unit has committed: renames the earlier
    /// version's journal file when every row of it is in the table. A file that cannot be renamed
    /// is left; the next posting copies nothing twice and tries again.
    void finishTakeOver();

    /// Whether the ledger file holds the journal table.
    static bool tableExists(Database& db);
    /// Whether the journal has its run, effects and reversal columns (a journal made before runs
    /// were kept has not, until the next posting adds them).
    static bool hasRunColumns(Database& db);

private:
    /// addToRun at the given time, the one the payment's journal row carries.
    void addToRun(int payments, Currency amount, const QString& at);
    void ensureTable();
    /// Writes one journal row with the run it belongs to.
    void insertEntry(const JournalEntry& entry, const PaymentEffects& effects);
    /// Called from a catch block: forgets the tables, which the caller's rollback may take, and
    /// rethrows, a duplicate key as the JournalConflict of the entry.
    [[noreturn]] void abandon(const JournalEntry& entry);
    void probeWrite();
    QString selectFrom(const QString& where) const;
    void detachLegacy();
    /// The local time of this second as the journal writes it.
    QString postingTime();

    /// The statements written for every payment, prepared once the tables exist.
    Database::PreparedStatement* m_insertEntry = nullptr;
    Database::PreparedStatement* m_countIntoRun = nullptr;

    Database& m_db;
    QString m_legacyPath; ///< the attached journal file of an earlier version, or empty
    /// The tables exist and the earlier file's rows were copied in this run, as of the connection's
    /// rollback count m_readyAt: a unit that rolled back since may have taken tables it made with it.
    bool m_ready = false;
    quint64 m_readyAt = 0;
    bool tablesReady() const { return m_ready && m_readyAt == m_db.rollbacks(); }
    std::optional<RunSource> m_run;
    QString m_runSha256;
    QString m_runStartedAt;
    std::int64_t m_runId = 0;
    /// What the run's row held after this run last wrote it: the row is counted on without being
    /// read back unless another unit (rolled back, or not this run's) left it holding otherwise.
    std::int64_t m_runPayments = 0;
    Currency m_runTotal;
    std::int64_t m_clockSecond = -1;
    QString m_clockText;
};

/// The ledger file could not be written because another program holds it just now: unlike a
/// read-only file, trying again once that program is done may succeed.
class LedgerLocked : public FileError {
public:
    using FileError::FileError;
};

/// A payment key that the journal already holds was about to be recorded again: another run posted
/// it after this one read the journal.
class JournalConflict : public std::runtime_error {
public:
    JournalConflict(const QString& kind, const QString& reference);
    const QString& kind() const { return m_kind; }
    const QString& reference() const { return m_reference; }

private:
    QString m_kind;
    QString m_reference;
};
