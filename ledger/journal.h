#pragma once

#include "base/file_error.h"

#include <QHash>
#include <QString>

#include <optional>

class Database;
class EngineError;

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
    static QString tableName() { return QStringLiteral("PaywickPostedPayments"); }
    static QString indexName() { return QStringLiteral("PaywickPostedPaymentsKey"); }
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
    /// Throws JournalConflict when the reference is already recorded.
    void record(JournalEntry entry);
    /// Outside any unit of work, once the posting's unit has committed: renames the earlier
    /// version's journal file when every row of it is in the table. A file that cannot be renamed
    /// is left; the next posting copies nothing twice and tries again.
    void finishTakeOver();

    /// Whether the ledger file holds the journal table.
    static bool tableExists(Database& db);

private:
    void ensureTable();
    void probeWrite();
    QString selectFrom(const QString& where) const;
    void detachLegacy();

    Database& m_db;
    QString m_legacyPath; ///< the attached journal file of an earlier version, or empty
    bool m_ready = false; ///< the table exists and the earlier file's rows were copied in this run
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
