#pragma once

#include <QFileDevice>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <thread>

struct sqlite3;

/// A folder that is removed when the test ends.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

/// Writes a small sample installation into the folder and returns the ledger file's path.
QString writeSample(const QString& folder, int tenants = 40, std::uint64_t seed = 7);

/// Writes an empty ledger file of the host schema into the folder, adds rows with plain SQL, and
/// returns its path.
QString writeLedger(const QString& folder, const QString& rowsSql);

/// Reads and changes a ledger file with plain SQL, straight through SQLite and not through the
/// program's engine, so that a test checks what really landed in the file.
class SqlProbe {
public:
    explicit SqlProbe(const QString& path);
    ~SqlProbe();
    SqlProbe(const SqlProbe&) = delete;
    SqlProbe& operator=(const SqlProbe&) = delete;

    /// Rows as text; a NULL is a null QString (isNull()), apart from empty text.
    QList<QStringList> rows(const QString& sql) const;
    QString value(const QString& sql) const;
    QStringList column(const QString& sql) const;
    void exec(const QString& sql) const;

private:
    sqlite3* m_db = nullptr;
};

/// The program's journal of posted payments inside a ledger file: its row count, "0" while no
/// posting has made the table; and its rows as `SELECT <what> FROM PaywickPostedPayments <rest>`.
QString journalCount(const SqlProbe& ledger);
QList<QStringList> journalRows(const SqlProbe& ledger, const QString& what, const QString& rest = {});

/// Another program writing to a ledger file from a thread of its own, as the host would: it takes
/// the file's write lock, makes its change, and holds the lock a while before it commits. The
/// constructor returns once the change is made and the lock held; the destructor waits for the commit.
class HostWriter {
public:
    HostWriter(const QString& path, const QString& sql, int holdMs = 300);
    ~HostWriter();
    HostWriter(const HostWriter&) = delete;
    HostWriter& operator=(const HostWriter&) = delete;

private:
    std::thread m_thread;
};

/// Makes a file or folder refuse writes while it lives: read-only for an ordinary user, immutable
/// for root, who may write into read-only ones. holds() says whether this machine allowed it.
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;
    bool holds() const;

private:
    QString m_path;
    QFileDevice::Permissions m_before;
    bool m_immutable = false;
};

/// New York's local time while it lives, the rule written out so that no time-zone file is needed:
/// at 2:00 on 8 March 2026 the clocks go on to 3:00, so 2:30 that night is no local time there.
class NewYorkTime {
public:
    NewYorkTime();
    ~NewYorkTime();
    NewYorkTime(const NewYorkTime&) = delete;
    NewYorkTime& operator=(const NewYorkTime&) = delete;

private:
    QByteArray m_before;
};

/// Writes a file as raw bytes.
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

/// One run of the real pwcrv-cli: its exit status (-1 when it did not finish) and what it printed.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

/// Runs pwcrv-cli with the arguments and nothing on its input, in the given environment (the
/// test's own when none is given).
CliRun runCli(const QStringList& arguments, const QProcessEnvironment& environment = {});
/// Runs pwcrv-cli on a program folder ("--folder DIR" before the arguments).
CliRun runCliOn(const QString& programFolder, const QStringList& arguments);
