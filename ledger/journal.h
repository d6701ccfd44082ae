#pragma once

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

/// The program's own record of what it has posted, `Paywick_Journal.sqlite` in the working folder.
///
/// The host's file is never given a table of ours, so the journal is a file of its own, attached to
/// the ledger connection: its rows commit in the same transaction as the ledger rows they describe
/// (SQLite commits attached files atomically while the host's file is in rollback-journal mode).
/// When the journal cannot be opened or written, posting stops: a payment posted without the guard
/// could be posted again by the next run.
class Journal {
public:
    static constexpr auto RentKind = "RENT";
    static constexpr auto CheckKind = "CHECK";
    static QString fileName() { return QStringLiteral("Paywick_Journal.sqlite"); }

    /// Attaches the working folder's journal to the ledger connection, creating it on first use.
    /// Must be called outside any unit of work. Throws FileError when the file cannot be opened or
    /// written (read-only, locked by another program, not a journal).
    Journal(Database& db, const QString& workFolder);

    std::optional<JournalEntry> find(const QString& kind, const QString& reference) const;
    /// Every entry of one kind, by reference: one read for a whole report instead of one per line.
    QHash<QString, JournalEntry> entries(const QString& kind) const;
    /// Adds an entry inside the caller's unit of work, so it lands or rolls back with the posting.
    /// PostedAt is filled with the current date and time when empty.
    void record(JournalEntry entry);

private:
    /// Throws EngineError when the journal cannot be written now.
    void probeWrite();
    /// Why the journal cannot be used, in the user's words.
    static QString reason(const EngineError& error);

    Database& m_db;
};
