#include "journal.h"

#include "base/file_error.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString legacySchema = QStringLiteral("paywick_legacy");
const QString columns = QStringLiteral("Kind, Reference, PostedAt, PaymentDate, Amount, Payee, Detail");

JournalEntry entryOf(const QList<FieldValue>& row)
{
    return {row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(),
            row[4].toText(), row[5].toText(), row[6].toText()};
}

/// Why the journal cannot be used, in the user's words.
QString reason(const EngineError& error)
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

bool hasTable(Database& db, const QString& schema, const QString& table)
{
    return !db.query(QStringLiteral(
                         "SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND lower(name) = lower(?)")
                         .arg(schema),
                     {FieldValue(table)})
                .isEmpty();
}

} // namespace

JournalConflict::JournalConflict(const QString& kind, const QString& reference)
    : std::runtime_error(
          (kind == QLatin1String(Journal::RentKind)
               ? QStringLiteral("the payment with Gateway ID %1 was just posted by another run of Paywick. "
                                "Load the report again to see what is left to post.")
               : QStringLiteral("the payment %1 was just posted by another run of Paywick."))
              .arg(reference)
              .toStdString()),
      m_kind(kind), m_reference(reference)
{
}

Journal::Journal(Database& db, const QString& workFolder, Use use) : m_db(db)
{
    const QString legacy = QDir(workFolder).absoluteFilePath(legacyFileName());
    for (const auto& row : m_db.query(QStringLiteral("PRAGMA database_list")))
        if (row.size() > 2 && row[1].toText() == legacySchema)
            m_db.execute(QStringLiteral("DETACH DATABASE ") + legacySchema);
    if (QFileInfo(legacy).isFile()) {
        try {
            m_db.execute(QStringLiteral("ATTACH DATABASE ? AS ") + legacySchema, {FieldValue(legacy)});
            m_legacyPath = legacy;
            // Reading its schema tells at once whether the file can be read at all.
            hasTable(m_db, legacySchema, QStringLiteral("PostedPayments"));
        } catch (const EngineError& error) {
            try {
                detachLegacy();
            } catch (const EngineError&) {
            }
            throw FileError(
                FileError::PathFileAccess,
                QStringLiteral("The Paywick journal of an earlier version could not be read, so nothing "
                               "can be posted (%1)")
                    .arg(error.number() == EngineError::CannotOpen
                             ? QStringLiteral("the file cannot be opened")
                             : reason(error)),
                legacy);
        }
    }
    if (use == Use::Read)
        return;
    try {
        probeWrite();
    } catch (const EngineError& error) {
        const QString text =
            QStringLiteral("The ledger file could not be written, so nothing was posted (%1)")
                .arg(reason(error));
        if (error.number() == EngineError::Locked)
            throw LedgerLocked(FileError::PathFileAccess, text, m_db.path());
        throw FileError(FileError::PathFileAccess, text, m_db.path());
    }
}

Journal::~Journal()
{
    // Leaving the earlier file attached would hold it open after this run; the rename, when its
    // rows are all in the ledger, needs the same moment outside any transaction.
    if (m_legacyPath.isEmpty() || m_db.unitDepth() != 0)
        return;
    try {
        finishTakeOver();
        detachLegacy();
    } catch (const std::exception&) {
        // The file stays as it is; the next run reads and takes it over again, adding nothing.
    }
}

void Journal::detachLegacy()
{
    for (const auto& row : m_db.query(QStringLiteral("PRAGMA database_list")))
        if (row.size() > 2 && row[1].toText() == legacySchema) {
            m_db.execute(QStringLiteral("DETACH DATABASE ") + legacySchema);
            return;
        }
}

void Journal::probeWrite()
{
    // A ledger that can be read but not written (read-only, held by another program's write, in a
    // folder that takes no new file for its rollback journal) would fail only when the first
    // payment lands, after the user has confirmed it. Making the table and a row in it, taken back
    // at once, tells the user before anything is asked; the file is left as it was.
    m_db.execute(QStringLiteral("SAVEPOINT paywick_probe"));
    try {
        m_db.execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (%2)")
                .arg(tableName(), QStringLiteral("Kind TEXT, Reference TEXT, PostedAt TEXT, "
                                                 "PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT")));
        m_db.execute(
            QStringLiteral("INSERT INTO main.%1 (Kind, Reference) VALUES ('PROBE', '')").arg(tableName()));
    } catch (const EngineError&) {
        m_db.execute(QStringLiteral("ROLLBACK TO paywick_probe"));
        m_db.execute(QStringLiteral("RELEASE paywick_probe"));
        throw;
    }
    m_db.execute(QStringLiteral("ROLLBACK TO paywick_probe"));
    m_db.execute(QStringLiteral("RELEASE paywick_probe"));
}

bool Journal::tableExists(Database& db)
{
    return hasTable(db, QStringLiteral("main"), tableName());
}

void Journal::ensureTable()
{
    m_db.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (Kind TEXT, Reference TEXT, PostedAt TEXT, "
                       "PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT)")
            .arg(tableName()));
    // The key is an index of its own, not a clause of the table, so that it can be narrowed later
    // without rebuilding the table.
    m_db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS main.%1 ON %2 (Kind, Reference)")
                     .arg(indexName(), tableName()));
    if (!m_legacyPath.isEmpty() && hasTable(m_db, legacySchema, QStringLiteral("PostedPayments")))
        m_db.execute(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM %3.PostedPayments")
                         .arg(tableName(), columns, legacySchema));
    m_ready = true;
}

void Journal::finishTakeOver()
{
    if (m_legacyPath.isEmpty() || !tableExists(m_db))
        return;
    if (hasTable(m_db, legacySchema, QStringLiteral("PostedPayments")) &&
        !m_db.query(
                 QStringLiteral("SELECT 1 FROM %1.PostedPayments o WHERE NOT EXISTS (SELECT 1 FROM main.%2 p "
                                "WHERE p.Kind IS o.Kind AND p.Reference IS o.Reference) LIMIT 1")
                     .arg(legacySchema, tableName()))
             .isEmpty())
        return;
    detachLegacy();
    const QString path = m_legacyPath;
    m_legacyPath.clear();
    QFile::rename(path, path + QStringLiteral(".imported"));
}

QString Journal::selectFrom(const QString& where) const
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, where, QStringLiteral("Kind = ?"));
}

std::optional<JournalEntry> Journal::find(const QString& kind, const QString& reference) const
{
    const QHash<QString, JournalEntry> all = entries(kind);
    const auto found = all.constFind(reference);
    if (found == all.constEnd())
        return std::nullopt;
    return *found;
}

QHash<QString, JournalEntry> Journal::entries(const QString& kind) const
{
    QHash<QString, JournalEntry> found;
    if (tableExists(m_db))
        for (const auto& row :
             m_db.query(selectFrom(QStringLiteral("main.") + tableName()), {FieldValue(kind)})) {
            JournalEntry entry = entryOf(row);
            found.insert(entry.reference, entry);
        }
    // Until it is taken over, the earlier version's file still knows payments the table does not.
    if (!m_legacyPath.isEmpty() && hasTable(m_db, legacySchema, QStringLiteral("PostedPayments")))
        for (const auto& row :
             m_db.query(selectFrom(legacySchema + QStringLiteral(".PostedPayments")), {FieldValue(kind)})) {
            JournalEntry entry = entryOf(row);
            if (!found.contains(entry.reference))
                found.insert(entry.reference, entry);
        }
    return found;
}

void Journal::record(JournalEntry entry)
{
    if (entry.postedAt.isEmpty())
        entry.postedAt = QDateTime::currentDateTime().toString(Qt::ISODate);
    try {
        if (!m_ready)
            ensureTable();
        m_db.execute(
            QStringLiteral("INSERT INTO main.%1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(tableName(), columns),
            {FieldValue(entry.kind), FieldValue(entry.reference), FieldValue(entry.postedAt),
             FieldValue(entry.paymentDate), FieldValue(entry.amount), FieldValue(entry.payee),
             FieldValue(entry.detail)});
    } catch (const EngineError& error) {
        // The caller's unit rolls back, and with it the table when this run made it.
        m_ready = false;
        if (error.number() == EngineError::DuplicateKey)
            throw JournalConflict(entry.kind, entry.reference);
        throw;
    } catch (...) {
        m_ready = false;
        throw;
    }
}
