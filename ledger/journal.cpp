/*
 * Keeps a journal table in the ledger file of every payment posted, and a runs table that counts
 * what each run posted. The constructor attaches an earlier version's journal file when one sits
 * in the work folder, and for writing it tries a write before anything is asked. ensureTable makes
 * or widens the tables and copies the earlier rows in, and the destructor renames that file once
 * the table holds them all. beginRun starts a run, record and recordAll add entries and run counts
 * inside the caller's unit, and entries and find read from both sources.
 */
#include "journal.h"

#include "base/file_error.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"
#include "posting_effects.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iterator>

namespace {

// The schema name the earlier version's file is attached under on the connection.
const QString legacySchema = QStringLiteral("paywick_legacy");
// The seven columns that the earlier file and the current table share. entryOf reads them in this
// order and insertEntry binds them in it, and the take-over copies exactly these.
const QString columns = QStringLiteral("Kind, Reference, PostedAt, PaymentDate, Amount, Payee, Detail");
// RunID ties an entry to its run row and Effects holds PaymentEffects as text. A ReversedBy that
// is not Null takes the entry out of entries and out of the unique key.
const QString tableColumns = QStringLiteral("Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT, "
                                            "Amount TEXT, Payee TEXT, Detail TEXT, RunID INTEGER, "
                                            "Effects TEXT, ReversedBy INTEGER");
// AUTOINCREMENT keeps SQLite from handing out a RunID again after its row is deleted.
const QString runColumns = QStringLiteral(
    "RunID INTEGER PRIMARY KEY AUTOINCREMENT, Kind TEXT, StartedAt TEXT, FinishedAt TEXT, Computer TEXT, "
    "UserName TEXT, SourceFile TEXT, SourceSha256 TEXT, Payments INTEGER, Total TEXT, Deposit TEXT, "
    "ReversalOf INTEGER");

// Local time in ISO form, to the second. Runs are stamped with it, and so is every entry of a
// recordAll batch.
QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

} // namespace

// Hex SHA-256 of the file's bytes. It is empty for an empty path or a file that cannot be opened,
// so the run then stores an empty SourceSha256.
QString fileSha256(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

// The first of USER, USERNAME and LOGNAME that is set and not empty, or empty when none is.
QString userName()
{
    for (const char* name : {"USER", "USERNAME", "LOGNAME"})
        if (const QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    return {};
}

// Maps a row selected with the shared columns by position, so the row must hold at least seven
// values.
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
    // Any other error gives its detail when it has one, and its description otherwise.
    default:
        return error.detail().isEmpty() ? error.description() : error.detail();
    }
}

} // namespace

// A rent payment's message names its Gateway ID and asks for the report to be loaded again; other
// kinds name only the reference.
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
    // ATTACH fails on a schema name already in use, so a copy left attached under that name is
    // detached first.
    for (const auto& row : m_db.query(QStringLiteral("PRAGMA database_list")))
        if (row.size() > 2 && row[1].toText() == legacySchema)
            m_db.execute(QStringLiteral("DETACH DATABASE ") + legacySchema);
    // Only an existing plain file is attached. With none, m_legacyPath stays empty and every
    // legacy branch in this class is skipped.
    if (QFileInfo(legacy).isFile()) {
        try {
            m_db.execute(QStringLiteral("ATTACH DATABASE ? AS ") + legacySchema, {FieldValue(legacy)});
            m_legacyPath = legacy;
            // Reading its schema tells at once whether the file can be read at all.
            m_db.hasTable(QStringLiteral("PostedPayments"), legacySchema);
        } catch (const EngineError& error) {
            // The detach's own failure is dropped, so the user sees the error from reading the
            // file.
            try {
                detachLegacy();
            } catch (const EngineError&) {
            }
            // CannotOpen gets its own wording here because reason() speaks of writing, and this
            // file is only read.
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
    // A read needs no write probe, so a ledger that is read-only or locked can still be read.
    if (use == Use::Read)
        return;
    try {
        probeWrite();
    } catch (const EngineError& error) {
        const QString text =
            QStringLiteral("The ledger file could not be written, so nothing was posted (%1)")
                .arg(reason(error));
        // A lock is thrown as LedgerLocked with the same text, so a caller can tell a busy file
        // from one that cannot be written.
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
        // When finishTakeOver renames, it has already detached, and detachLegacy then finds
        // nothing to detach.
        finishTakeOver();
        detachLegacy();
    } catch (const std::exception&) {
        // The file stays as it is; the next run reads and takes it over again, adding nothing.
    }
}

void Journal::detachLegacy()
{
    // DETACH of a name that is not attached is an error, so database_list is checked first, and a
    // second call does nothing.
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
            QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (%2)").arg(tableName(), tableColumns));
        // The insert is needed as well as the CREATE. With the table already there, CREATE IF NOT
        // EXISTS writes nothing and would meet no lock or read-only file.
        m_db.execute(
            QStringLiteral("INSERT INTO main.%1 (Kind, Reference) VALUES ('PROBE', '')").arg(tableName()));
    } catch (const EngineError&) {
        // On failure the savepoint is still taken back and released before the error goes on, so
        // the probe leaves no transaction open.
        m_db.execute(QStringLiteral("ROLLBACK TO paywick_probe"));
        m_db.execute(QStringLiteral("RELEASE paywick_probe"));
        throw;
    }
    m_db.execute(QStringLiteral("ROLLBACK TO paywick_probe"));
    m_db.execute(QStringLiteral("RELEASE paywick_probe"));
}

bool Journal::tableExists(Database& db)
{
    return db.hasTable(tableName());
}

bool Journal::hasRunColumns(Database& db)
{
    // ReversedBy stands for all three run columns, which ensureTable adds together. Its name is
    // matched without regard to case, as SQLite matches column names.
    for (const auto& row : db.query(QStringLiteral("PRAGMA main.table_info(%1)").arg(tableName())))
        if (row.size() > 1 && row[1].toText().compare(QLatin1String("ReversedBy"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Journal::prepareTables()
{
    if (!tablesReady())
        ensureTable();
}

void Journal::ensureTable()
{
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (%2)").arg(tableName(), tableColumns));
    if (!hasRunColumns(m_db)) {
        // A journal of a version that kept no runs: its rows belong to no run. A reversed payment
        // must be able to post again and keep its first row, so the key covers only rows not
        // reversed; the columns and the narrowed key land together in this posting's unit.
        for (const char* column : {"RunID INTEGER", "Effects TEXT", "ReversedBy INTEGER"})
            m_db.execute(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2")
                             .arg(tableName(), QString::fromLatin1(column)));
        // The older unique index covered every row. Dropping it lets the CREATE below make it
        // again under the same name as a partial index.
        m_db.execute(QStringLiteral("DROP INDEX IF EXISTS main.%1").arg(indexName()));
    }
    // Unique only among rows not reversed. A second live row for the same Kind and Reference fails
    // with a duplicate key, which abandon turns into JournalConflict.
    m_db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS main.%1 ON %2 (Kind, Reference) "
                                "WHERE ReversedBy IS NULL")
                     .arg(indexName(), tableName()));
    m_db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS main.PaywickPostedPaymentsRun ON %1 (RunID)")
                     .arg(tableName()));
    m_db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS main.PaywickPostedPaymentsReversed ON %1 "
                                "(ReversedBy) WHERE ReversedBy IS NOT NULL")
                     .arg(tableName()));
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (%2)").arg(runsTableName(), runColumns));
    // The copy runs after the unique index exists, so OR IGNORE skips each earlier row whose Kind
    // and Reference a live row already holds. Taking the file over again therefore adds no
    // duplicate.
    if (!m_legacyPath.isEmpty() && m_db.hasTable(QStringLiteral("PostedPayments"), legacySchema))
        m_db.execute(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM %3.PostedPayments")
                         .arg(tableName(), columns, legacySchema));
    // m_readyAt keeps the connection's rollback count as it stood when the tables were made ready.
    m_ready = true;
    m_readyAt = m_db.rollbacks();
}

void Journal::finishTakeOver()
{
    // Nothing is renamed until the current table exists, since until then the earlier rows have
    // had nowhere to go.
    if (m_legacyPath.isEmpty() || !tableExists(m_db))
        return;
    // The file is kept while any earlier row has no row in the table with the same Kind and
    // Reference. IS treats Nulls as equal, so a row with a Null reference still finds its copy.
    if (m_db.hasTable(QStringLiteral("PostedPayments"), legacySchema) &&
        !m_db.query(
                 QStringLiteral("SELECT 1 FROM %1.PostedPayments o WHERE NOT EXISTS (SELECT 1 FROM main.%2 p "
                                "WHERE p.Kind IS o.Kind AND p.Reference IS o.Reference) LIMIT 1")
                     .arg(legacySchema, tableName()))
             .isEmpty())
        return;
    // The file is detached first, so the connection no longer holds it open when it is renamed.
    detachLegacy();
    const QString path = m_legacyPath;
    // The path is cleared before the rename, so from here on entries and the destructor treat the
    // earlier file as gone.
    m_legacyPath.clear();
    QFile::rename(path, path + QStringLiteral(".imported"));
}

QString Journal::selectFrom(const QString& where) const
{
    // The argument is the table that follows FROM, and the only filter is Kind on the first
    // parameter; callers append further conditions. For example, "main.T" gives "SELECT <columns>
    // FROM main.T WHERE Kind = ?".
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, where, QStringLiteral("Kind = ?"));
}

void Journal::beginRun(const RunSource& source)
{
    m_run = source;
    // A hash the caller already has is kept. Otherwise the source file is hashed here, which gives
    // an empty hash when the file cannot be read.
    m_runSha256 = source.sourceSha256.isEmpty() ? fileSha256(source.sourceFile) : source.sourceSha256;
    m_runStartedAt = now();
    // A RunID of 0 makes the next addToRun insert a fresh run row instead of counting into the
    // last run's row.
    m_runId = 0;
}

void Journal::addToRun(int payments, Currency amount)
{
    addToRun(payments, amount, now());
}

void Journal::addToRun(int payments, Currency amount, const QString& at)
{
    // Nothing is counted until beginRun has set a run.
    if (!m_run)
        return;
    if (!tablesReady())
        ensureTable();
    if (m_runId != 0) {
        // Counted on from what this run last wrote; the row names those counts, so a row that a
        // rolled-back unit left otherwise is read back below rather than counted wrong.
        if (!m_countIntoRun)
            m_countIntoRun =
                &m_db.prepared(QStringLiteral("UPDATE main.%1 SET Payments = ?, Total = ?, FinishedAt = ? "
                                              "WHERE RunID = ? AND Payments = ? AND Total = ?")
                                   .arg(runsTableName()));
        // With 3 payments and a total of 30 written, adding one payment of 10 sets the row to 4
        // and 40, but only where it still reads 3 and 30.
        const Currency total = m_runTotal + amount;
        const FieldValue counted[] = {FieldValue(m_runPayments + payments),
                                      FieldValue(total.toText(Currency::Format::General)),
                                      FieldValue(at),
                                      FieldValue(m_runId),
                                      FieldValue(m_runPayments),
                                      FieldValue(m_runTotal.toText(Currency::Format::General))};
        // One changed row means the row still held what this run last wrote. Any other count means
        // a rollback took back the row or its last counts.
        if (m_db.execute(*m_countIntoRun, counted, std::size(counted)) == 1) {
            m_runPayments += payments;
            m_runTotal = total;
            return;
        }
        const auto rows = m_db.query(
            QStringLiteral("SELECT Payments, Total FROM main.%1 WHERE RunID = ?").arg(runsTableName()),
            {FieldValue(m_runId)});
        // The counts are added onto what the row holds: a row left at 2 and 20 by a rollback, plus
        // one payment of 10, gives 3 and 30. A stored total that does not parse counts from a
        // default Currency.
        if (!rows.isEmpty()) {
            const std::int64_t held = rows[0][0].toLong() + payments;
            const Currency heldTotal = Currency::parse(rows[0][1].toText()).value_or(Currency()) + amount;
            m_db.execute(QStringLiteral("UPDATE main.%1 SET Payments = ?, Total = ?, FinishedAt = ? "
                                        "WHERE RunID = ?")
                             .arg(runsTableName()),
                         {FieldValue(held), FieldValue(heldTotal.toText(Currency::Format::General)),
                          FieldValue(at), FieldValue(m_runId)});
            m_runPayments = held;
            m_runTotal = heldTotal;
            return;
        }
    }
    // The row is written with the first payment, or again when the unit that held it rolled
    // back: it then held none of this run's payments either.
    m_db.execute(
        QStringLiteral("INSERT INTO main.%1 (Kind, StartedAt, FinishedAt, Computer, UserName, "
                       "SourceFile, SourceSha256, Payments, Total, Deposit, ReversalOf) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(runsTableName()),
        {FieldValue(m_run->kind), FieldValue(m_runStartedAt), FieldValue(at),
         FieldValue(QSysInfo::machineHostName()), FieldValue(userName()),
         FieldValue(m_run->sourceFile.isEmpty() ? QString() : QFileInfo(m_run->sourceFile).fileName()),
         FieldValue(m_runSha256), FieldValue(std::int64_t(payments)),
         FieldValue(amount.toText(Currency::Format::General)), FieldValue(m_run->deposit),
         m_run->reversalOf ? FieldValue(m_run->reversalOf) : FieldValue::null()});
    // Only the source file's name, without its folder, was stored, and ReversalOf is Null for a
    // run that reverses nothing. The RunID is read at once, before another insert can move
    // lastInsertRowid.
    m_runId = m_db.lastInsertRowid();
    m_runPayments = payments;
    m_runTotal = amount;
}

void Journal::setEffects(std::int64_t entryRow, const PaymentEffects& effects)
{
    // entryRow is a rowid of the journal table, such as record returns.
    m_db.execute(QStringLiteral("UPDATE main.%1 SET Effects = ? WHERE rowid = ?").arg(tableName()),
                 {FieldValue(effects.toText()), FieldValue(entryRow)});
}

std::optional<JournalEntry> Journal::find(const QString& kind, const QString& reference) const
{
    // Each call reads every entry of the kind from both sources just to look up one reference. For
    // many references, one call to entries reads less.
    const QHash<QString, JournalEntry> all = entries(kind);
    const auto found = all.constFind(reference);
    if (found == all.constEnd())
        return std::nullopt;
    return *found;
}

QHash<QString, JournalEntry> Journal::entries(const QString& kind) const
{
    QHash<QString, JournalEntry> found;
    // A reversed payment is off the books and may be posted again.
    if (tableExists(m_db))
        for (const auto& row :
             m_db.query(selectFrom(QStringLiteral("main.") + tableName()) +
                            (hasRunColumns(m_db) ? QStringLiteral(" AND ReversedBy IS NULL") : QString()),
                        {FieldValue(kind)})) {
            // Without the run columns the ReversedBy filter is left out, because the column would
            // not exist; every row then counts as not reversed.
            JournalEntry entry = entryOf(row);
            found.insert(entry.reference, entry);
        }
    // Until it is taken over, the earlier version's file still knows payments the table does not.
    if (!m_legacyPath.isEmpty() && m_db.hasTable(QStringLiteral("PostedPayments"), legacySchema))
        for (const auto& row :
             m_db.query(selectFrom(legacySchema + QStringLiteral(".PostedPayments")), {FieldValue(kind)})) {
            // Earlier rows fill in only the references the table lacks, so the table's row wins
            // for a payment that both hold.
            JournalEntry entry = entryOf(row);
            if (!found.contains(entry.reference))
                found.insert(entry.reference, entry);
        }
    return found;
}

std::int64_t Journal::record(JournalEntry entry)
{
    // Same as record with effects, but with none, so Effects stays Null.
    return record(std::move(entry), PaymentEffects{});
}

void Journal::recordAll(qsizetype count, Currency total, const EntryAt& entryAt)
{
    // Zero or fewer entries write nothing, not even run counts.
    if (count <= 0)
        return;
    // The whole batch shares one posting time, unless entryAt gives an entry its own.
    const QString postedAt = now();
    JournalEntry current;
    try {
        if (!tablesReady())
            ensureTable();
        // The run is counted once for the whole batch, before any entry is written.
        addToRun(int(count), total);
        for (qsizetype i = 0; i < count; ++i) {
            PaymentEffects effects;
            // entryAt fills the effects for entry i through the pointer. current keeps the last
            // entry asked for, so a duplicate key names that payment.
            current = entryAt(i, &effects);
            if (current.postedAt.isEmpty())
                current.postedAt = postedAt;
            insertEntry(current, effects);
        }
    } catch (...) {
        // Before the first entry is asked for, current's reference is default-constructed, so an
        // error from the tables or the run passes on unchanged.
        abandon(current);
    }
}

std::int64_t Journal::record(JournalEntry entry, const PaymentEffects& effects)
{
    // postingTime is used rather than now(), so posting many single entries works out the local
    // zone only once a second.
    if (entry.postedAt.isEmpty())
        entry.postedAt = postingTime();
    try {
        if (!tablesReady())
            ensureTable();
        // An amount that does not parse counts as a default Currency in the run total, while the
        // entry keeps its text as given.
        addToRun(1, Currency::parse(entry.amount).value_or(Currency()), entry.postedAt);
        insertEntry(entry, effects);
        // insertEntry made the last insert, so this is the journal row's rowid and not that of a
        // run row addToRun may have just added.
        return m_db.lastInsertRowid();
    } catch (...) {
        // abandon always throws, so control never falls off the end without a value.
        abandon(entry);
    }
}

void Journal::insertEntry(const JournalEntry& entry, const PaymentEffects& effects)
{
    // The statement is prepared once for each Journal and kept by pointer to what the connection's
    // prepared() returns.
    if (!m_insertEntry)
        m_insertEntry = &m_db.prepared(
            QStringLiteral("INSERT INTO main.%1 (%2, RunID, Effects) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(tableName(), columns));
    // The seven shared columns in order, then RunID, which is Null while no run row exists, and
    // Effects, which is Null when there are none.
    const FieldValue values[] = {FieldValue(entry.kind),
                                 FieldValue(entry.reference),
                                 FieldValue(entry.postedAt),
                                 FieldValue(entry.paymentDate),
                                 FieldValue(entry.amount),
                                 FieldValue(entry.payee),
                                 FieldValue(entry.detail),
                                 m_runId ? FieldValue(m_runId) : FieldValue::null(),
                                 effects.isEmpty() ? FieldValue::null() : FieldValue(effects.toText())};
    m_db.execute(*m_insertEntry, values, std::size(values));
}

// This may only be called from inside a catch handler. The bare throw rethrows the exception being
// handled, and with none, std::terminate is called. Clearing m_ready makes the next posting run
// ensureTable again.
void Journal::abandon(const JournalEntry& entry)
{
    // The caller's unit rolls back, and with it the tables when this run made them.
    m_ready = false;
    try {
        throw;
    } catch (const EngineError& error) {
        // A duplicate key becomes JournalConflict only for an entry with a reference; any other
        // error, EngineError or not, leaves as it came.
        if (error.number() == EngineError::DuplicateKey && !entry.reference.isNull())
            throw JournalConflict(entry.kind, entry.reference);
        throw;
    }
}

QString Journal::postingTime()
{
    // The local time is worked out (the zone read from the system) once a second, not per payment.
    const std::int64_t second = QDateTime::currentSecsSinceEpoch();
    // Two calls within the same second get the same text without formatting again, and the first
    // call of a new second formats once.
    if (second != m_clockSecond) {
        m_clockText = QDateTime::fromSecsSinceEpoch(second).toString(Qt::ISODate);
        m_clockSecond = second;
    }
    return m_clockText;
}
