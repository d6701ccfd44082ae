/*
 * Implements the shared test helpers: temporary folders, sample and bare ledgers, a direct SQLite
 * connection for reading and changing a ledger behind the program's back, and a writer that holds
 * the ledger's write lock from another thread. It also covers raw file reads and writes, runs of
 * the pwcrv-cli executable, and scoped changes to permissions and the time zone. writeLedger,
 * HostWriter and the journal helpers all run their SQL through SqlProbe. Failures throw
 * std::runtime_error instead of failing an assertion; runCli instead reports a run that does not
 * finish as status -1. ReadOnlyPath and NewYorkTime restore in their destructors what their
 * constructors changed.
 */
#include "test_support.h"

#include "ledger/engine/database.h"
#include "sample/sample_installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <future>
#include <stdexcept>

TempFolder::TempFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

// Returns the ledger's path, built the same way as writeLedger's, so a caller can open it with
// SqlProbe at once.
QString writeSample(const QString& folder, int tenants, std::uint64_t seed)
{
    SampleOptions options;
    options.tenants = tenants;
    options.seed = seed;
    SampleInstallation::write(folder, options);
    return QDir(folder).filePath(QStringLiteral("rmdatafl.mdb"));
}

// Creates the ledger with the host's schema only, then runs rowsSql as one script; a failing
// statement throws and leaves the statements before it applied.
QString writeLedger(const QString& folder, const QString& rowsSql)
{
    const QString path = QDir(folder).filePath(QStringLiteral("rmdatafl.mdb"));
    Database::createFile(path, SampleInstallation::hostSchemaSql());
    SqlProbe(path).exec(rowsSql);
    return path;
}

// Because of the create flag, a path that does not exist becomes an empty database, so callers
// that only want to read check for the file first. The 5000 ms busy timeout lets a probe wait out
// another connection's lock instead of failing with SQLITE_BUSY at once.
SqlProbe::SqlProbe(const QString& path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_busy_timeout(m_db, 5000);
}

SqlProbe::~SqlProbe()
{
    sqlite3_close(m_db);
}

// Only the first statement of sql is prepared; any statements after it are ignored. Each column
// comes back as SQLite's text form of the value, and SQL NULL comes back as a null QString, so a
// test can tell NULL from an empty string with isNull.
QList<QStringList> SqlProbe::rows(const QString& sql) const
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql.toStdString());
    QList<QStringList> result;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row.append(sqlite3_column_type(st, c) == SQLITE_NULL
                           ? QString()
                           : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                               sqlite3_column_bytes(st, c)));
        result.append(row);
    }
    // The statement is finalized before the error check so that a failing step does not leak it.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql.toStdString());
    return result;
}

// An empty result, or a row with no column, gives a null QString, the same as a NULL value; for
// example, a SELECT on an empty table.
QString SqlProbe::value(const QString& sql) const
{
    const auto r = rows(sql);
    return r.isEmpty() || r.front().isEmpty() ? QString() : r.front().front();
}

QStringList SqlProbe::column(const QString& sql) const
{
    QStringList values;
    for (const auto& row : rows(sql))
        values.append(row.value(0));
    return values;
}

// Runs the statements in sql in turn and stops at the first error; SQLite's message is freed and
// then carried in the exception together with the SQL.
void SqlProbe::exec(const QString& sql) const
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error(message + " in " + sql.toStdString());
    }
}

// The constructor returns only once the other thread holds the write lock and has run sql, or it
// throws with the reason it could not. The commit comes holdMs later while the test goes on. The
// inner catch covers a failed COMMIT, when the promise is already set and a second set_value
// throws std::future_error.
HostWriter::HostWriter(const QString& path, const QString& sql, int holdMs)
{
    std::promise<std::string> held;
    std::future<std::string> ready = held.get_future();
    m_thread = std::thread([path, sql, holdMs, held = std::move(held)]() mutable {
        try {
            SqlProbe host(path);
            host.exec(QStringLiteral("BEGIN IMMEDIATE; ") + sql);
            held.set_value({});
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            host.exec(QStringLiteral("COMMIT"));
        } catch (const std::exception& error) {
            try {
                held.set_value(error.what());
            } catch (const std::future_error&) {
                // the change was made; only the commit failed, and the test will see it
            }
        }
    });
    const std::string problem = ready.get();
    if (!problem.empty())
        throw std::runtime_error("the other program could not write: " + problem);
}

// Joining means the commit has happened, or failed, before the object is gone.
HostWriter::~HostWriter()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Opening WriteOnly truncates or creates the file; a short write counts as a failure.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// An empty environment leaves the child with the parent's environment. The write channel is closed
// at once, so a command that prompts reads end of input instead of waiting.
CliRun runCli(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PWCRV_CLI), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {-1, {}, QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Sets owner-only read, plus execute for a folder so it can still be entered. If writes are still
// allowed after that, as for a process whose permissions do not bind, it tries chattr +i and
// remembers whether that worked.
ReadOnlyPath::ReadOnlyPath(const QString& path) : m_path(path), m_before(QFile::permissions(path))
{
    QFile::setPermissions(path, QFileInfo(path).isDir() ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                        : QFileDevice::ReadOwner);
    if (holds())
        return;
    m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
}

// The immutable flag is lifted first because it would block the permission change that follows.
ReadOnlyPath::~ReadOnlyPath()
{
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    QFile::setPermissions(m_path, m_before);
}

// Saves TZ as it was (null when unset) and sets a POSIX rule; tzset makes the C library's
// local-time calls use the new rule at once.
NewYorkTime::NewYorkTime() : m_before(qgetenv("TZ"))
{
    qputenv("TZ", "EST5EDT,M3.2.0,M11.1.0");
    tzset();
}

NewYorkTime::~NewYorkTime()
{
    // A null saved value means TZ was unset, so it is removed rather than set to an empty value.
    if (m_before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_before);
    tzset();
}

// For a folder, tries to create a file named probe inside it, and removes it if that worked; for a
// file, tries to open it for writing. Either open failing means writes are refused.
bool ReadOnlyPath::holds() const
{
    if (QFileInfo(m_path).isDir()) {
        QFile probe(m_path + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }
    QFile probe(m_path);
    return !probe.open(QIODevice::ReadWrite);
}

CliRun runCliOn(const QString& programFolder, const QStringList& arguments)
{
    return runCli(QStringList{QStringLiteral("--folder"), programFolder} + arguments);
}

// Checks sqlite_master first, so a ledger without PaywickPostedPayments counts "0" instead of
// making the query throw.
QString journalCount(const SqlProbe& ledger)
{
    if (ledger.value(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE name = 'PaywickPostedPayments'")) == u"0")
        return QStringLiteral("0");
    return ledger.value(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments"));
}

// what and rest are pasted in as they stand; for example, "*" and "ORDER BY 1" give SELECT * FROM
// PaywickPostedPayments ORDER BY 1.
QList<QStringList> journalRows(const SqlProbe& ledger, const QString& what, const QString& rest)
{
    if (journalCount(ledger) == u"0")
        return {};
    return ledger.rows(QStringLiteral("SELECT %1 FROM PaywickPostedPayments %2").arg(what, rest));
}
