#include "journal.h"

#include "base/file_error.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString schemaName = QStringLiteral("paywick");

JournalEntry entryOf(const QList<FieldValue>& row)
{
    return {row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(),
            row[4].toText(), row[5].toText(), row[6].toText()};
}

const QString createTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS %1PostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, "
                   "PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT, PRIMARY KEY (Kind, Reference))");

const QString selectColumns = QStringLiteral(
    "SELECT Kind, Reference, PostedAt, PaymentDate, Amount, Payee, Detail FROM paywick.PostedPayments ");

} // namespace

Journal::Journal(Database& db, const QString& workFolder) : m_db(db)
{
    const QString path = QDir(workFolder).absoluteFilePath(fileName());
    QString attachedPath;
    for (const auto& row : m_db.query(QStringLiteral("PRAGMA database_list")))
        if (row.size() > 2 && row[1].toText() == schemaName)
            attachedPath = row[2].toText();
    try {
        // The ledger connection opens files without creating them, and an attached file is opened
        // the same way: a first journal is made on its own before it is attached.
        if (!QFileInfo::exists(path))
            Database::createFile(path, createTable.arg(QString()));
        if (!attachedPath.isEmpty() && QFileInfo(attachedPath) != QFileInfo(path))
            m_db.execute(QStringLiteral("DETACH DATABASE paywick"));
        if (attachedPath.isEmpty() || QFileInfo(attachedPath) != QFileInfo(path))
            m_db.execute(QStringLiteral("ATTACH DATABASE ? AS paywick"), {FieldValue(path)});
        m_db.execute(createTable.arg(QStringLiteral("paywick.")));
        probeWrite();
    } catch (const EngineError& error) {
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("The Paywick journal could not be opened, so nothing was posted (%1)")
                            .arg(reason(error)),
                        path);
    }
}

void Journal::probeWrite()
{
    // A journal that can be read but not written (read-only, held by another program's write, in
    // a folder that takes no new file for its rollback journal) would fail only when the first
    // payment lands, after the user has confirmed it, and the failure would name the ledger file.
    // A row written to the journal alone and taken back at once tells the user before anything is
    // asked; the ledger file is not touched.
    m_db.execute(QStringLiteral("SAVEPOINT paywick_probe"));
    try {
        m_db.execute(QStringLiteral("INSERT OR REPLACE INTO paywick.PostedPayments (Kind, Reference) "
                                    "VALUES ('PROBE', '')"));
    } catch (const EngineError&) {
        m_db.execute(QStringLiteral("ROLLBACK TO paywick_probe"));
        m_db.execute(QStringLiteral("RELEASE paywick_probe"));
        throw;
    }
    m_db.execute(QStringLiteral("ROLLBACK TO paywick_probe"));
    m_db.execute(QStringLiteral("RELEASE paywick_probe"));
}

QString Journal::reason(const EngineError& error)
{
    switch (error.number()) {
    case EngineError::Locked:
        return QStringLiteral("another program is using it; try again once it is done");
    case EngineError::ReadOnly:
        return QStringLiteral("the file is read-only");
    case EngineError::NotADatabase:
        return QStringLiteral("the file is not a Paywick journal");
    case EngineError::CannotOpen:
        return QStringLiteral("the file or its folder cannot be written");
    default:
        return error.detail().isEmpty() ? error.description() : error.detail();
    }
}

std::optional<JournalEntry> Journal::find(const QString& kind, const QString& reference) const
{
    const auto rows = m_db.query(selectColumns + QStringLiteral("WHERE Kind = ? AND Reference = ?"),
                                 {FieldValue(kind), FieldValue(reference)});
    if (rows.isEmpty())
        return std::nullopt;
    return entryOf(rows.first());
}

QHash<QString, JournalEntry> Journal::entries(const QString& kind) const
{
    QHash<QString, JournalEntry> found;
    for (const auto& row : m_db.query(selectColumns + QStringLiteral("WHERE Kind = ?"), {FieldValue(kind)})) {
        JournalEntry entry = entryOf(row);
        found.insert(entry.reference, entry);
    }
    return found;
}

void Journal::record(JournalEntry entry)
{
    if (entry.postedAt.isEmpty())
        entry.postedAt = QDateTime::currentDateTime().toString(Qt::ISODate);
    m_db.execute(QStringLiteral("INSERT INTO paywick.PostedPayments (Kind, Reference, PostedAt, PaymentDate, "
                                "Amount, Payee, Detail) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {FieldValue(entry.kind), FieldValue(entry.reference), FieldValue(entry.postedAt),
                  FieldValue(entry.paymentDate), FieldValue(entry.amount), FieldValue(entry.payee),
                  FieldValue(entry.detail)});
}
