#include "database.h"

#include "base/vb_text.h"
#include "engine_error.h"
#include "recordset.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

/// Called by SQLite while it plans a statement, never while the statement runs: it records the
/// tables that the statement (and any trigger it fires) writes, so a commit can name them.
int recordWrites(void* database, int action, const char* table, const char*, const char*, const char*)
{
    auto* writes = *static_cast<QStringList**>(database);
    if (!writes || !table || (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE))
        return SQLITE_OK;
    const QString name = QString::fromUtf8(table);
    if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) &&
        !writes->contains(name, Qt::CaseInsensitive))
        writes->append(name);
    return SQLITE_OK;
}

QString fromUtf8(const unsigned char* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

/// Val(x) with the host's rules: numbers pass through, text is read by its leading number.
void sqlVal(sqlite3_context* context, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, sqlite3_value_int64(argv[0]));
        return;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, sqlite3_value_double(argv[0]));
        return;
    default:
        break;
    }
    const QString number = Vb::valText(fromUtf8(sqlite3_value_text(argv[0])));
    bool whole = false;
    const qlonglong asWhole = number.toLongLong(&whole);
    if (whole)
        sqlite3_result_int64(context, asWhole);
    else
        sqlite3_result_double(context, number.toDouble());
}

/// Left, Right and Mid by the host's rules, counting characters rather than bytes; Null stays Null.
template <QString (*Rule)(sqlite3_value**)>
void sqlText(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    const QByteArray text = Rule(argv).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

QString leftRule(sqlite3_value** argv)
{
    return Vb::left(fromUtf8(sqlite3_value_text(argv[0])), sqlite3_value_int64(argv[1]));
}

QString rightRule(sqlite3_value** argv)
{
    return Vb::right(fromUtf8(sqlite3_value_text(argv[0])), sqlite3_value_int64(argv[1]));
}

QString midRule(sqlite3_value** argv)
{
    return Vb::mid(fromUtf8(sqlite3_value_text(argv[0])), sqlite3_value_int64(argv[1]));
}

QString midLengthRule(sqlite3_value** argv)
{
    return Vb::mid(fromUtf8(sqlite3_value_text(argv[0])), sqlite3_value_int64(argv[1]),
                   sqlite3_value_int64(argv[2]));
}

/// Text comparison as the host's engine makes it: without regard to case. ASCII text, the common
/// case, is compared byte by byte; anything else by Qt's case folding.
int vbTextCompare(void*, int leftSize, const void* leftData, int rightSize, const void* rightData)
{
    const auto* left = static_cast<const unsigned char*>(leftData);
    const auto* right = static_cast<const unsigned char*>(rightData);
    const int common = std::min(leftSize, rightSize);
    for (int i = 0; i < common; ++i) {
        unsigned char a = left[i];
        unsigned char b = right[i];
        // Sorted keys share long prefixes: an equal ASCII byte needs no folding.
        if (a == b && a < 0x80)
            continue;
        if ((a | b) & 0x80) {
            const QString l = QString::fromUtf8(reinterpret_cast<const char*>(left), leftSize);
            const QString r = QString::fromUtf8(reinterpret_cast<const char*>(right), rightSize);
            const int order = l.compare(r, Qt::CaseInsensitive);
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a + ('a' - 'A'));
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b + ('a' - 'A'));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return leftSize == rightSize ? 0 : leftSize < rightSize ? -1 : 1;
}

/// The one place the host's SQL functions are registered; the translation of the host's texts
/// names Left, Right and Mid vb_left, vb_right and vb_mid, since SQLite reads LEFT and RIGHT as
/// join words.
void registerFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, sqlVal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "vb_left", 2, flags, nullptr, sqlText<leftRule>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "vb_right", 2, flags, nullptr, sqlText<rightRule>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "vb_mid", 2, flags, nullptr, sqlText<midRule>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "vb_mid", 3, flags, nullptr, sqlText<midLengthRule>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_collation_v2(db, "vb_text", SQLITE_UTF8, nullptr, vbTextCompare, nullptr);
}

int engineNumber(int rc, const QString& message)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EngineError::Locked;
    case SQLITE_READONLY:
        return EngineError::ReadOnly;
    case SQLITE_CONSTRAINT:
        return EngineError::DuplicateKey;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return EngineError::NotADatabase;
    case SQLITE_CANTOPEN:
        return EngineError::CannotOpen;
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return EngineError::DiskError;
    case SQLITE_ERROR:
        if (message.startsWith(QLatin1String("no such table")))
            return EngineError::TableNotFound;
        return EngineError::SyntaxError;
    default:
        return EngineError::Other;
    }
}

QString engineDescription(int number, const QString& message, const QString& path)
{
    switch (number) {
    // The file is named as it is: an engine failure may be about any file the engine opened.
    case EngineError::Locked:
        return QStringLiteral("The file '%1' is in use and locked by another program. Close it there and "
                              "try again.")
            .arg(QDir::toNativeSeparators(path));
    case EngineError::ReadOnly:
        return QStringLiteral("Cannot update. The file '%1' or its folder is read-only.")
            .arg(QDir::toNativeSeparators(path));
    case EngineError::NotADatabase:
        return QStringLiteral("Unrecognized database format '%1'.").arg(path);
    case EngineError::CannotOpen:
        return QStringLiteral("The database engine cannot open the file '%1'.").arg(path);
    case EngineError::DiskError:
        return QStringLiteral("Disk or network error while using '%1' (%2).").arg(path, message);
    case EngineError::TableNotFound:
        return QStringLiteral("The database engine cannot find the input table or query (%1).").arg(message);
    case EngineError::DuplicateKey:
        return QStringLiteral("The change would break a rule of the table (%1).").arg(message);
    case EngineError::SyntaxError:
        return QStringLiteral("Syntax error in query expression (%1).").arg(message);
    default:
        return message;
    }
}

} // namespace

int TableInfo::columnIndex(QStringView column) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

StatementLease::StatementLease(sqlite3_stmt* statement, bool* busy, bool owned)
    : m_statement(statement), m_busy(busy), m_owned(owned)
{
}

StatementLease::StatementLease(StatementLease&& other) noexcept
    : m_statement(other.m_statement), m_busy(other.m_busy), m_owned(other.m_owned)
{
    other.m_statement = nullptr;
    other.m_busy = nullptr;
}

StatementLease::~StatementLease()
{
    if (!m_statement)
        return;
    if (m_owned) {
        sqlite3_finalize(m_statement);
        return;
    }
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (m_busy)
        *m_busy = false;
}

Database::Database(const QString& path, int busyTimeoutMs) : m_path(path)
{
    // Process-wide settings, made before SQLite's first use; when it is already in use they are
    // refused, and its defaults go on.
    //  - SQLite counts every allocation under a process-wide mutex unless told not to; nothing
    //    here asks for those counts.
    //  - A posting runs each check as a savepoint of a larger transaction. SQLite keeps the pages
    //    a savepoint or a statement may have to undo in memory only up to 64 KiB, and after the
    //    first one past that writes them to a temporary file for the rest of the transaction: every
    //    later check wrote its pages to the disk a second time. One check's pages stay well under
    //    4 MiB, and memory a savepoint used is given back when it ends.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(configured);
    if (!QFileInfo(path).isFile())
        throw EngineError(EngineError::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                          QStringLiteral("OpenDatabase"));
    // A connection is used by one thread at a time, so SQLite need not take its mutex on every call
    // (every column read of every row took and released it).
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        sqlite3_close(m_db);
        m_db = nullptr;
        const int number = engineNumber(rc, message);
        throw EngineError(number, engineDescription(number, message, path), QStringLiteral("OpenDatabase"));
    }
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    setPageCacheKibibytes(pageCacheKibibytes);
    registerFunctions(m_db);
    sqlite3_set_authorizer(m_db, recordWrites, &m_preparingWrites);
    // A file that is not a database opens without complaint; the first read tells.
    try {
        query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        for (auto& cached : m_statementStore)
            sqlite3_finalize(cached->statement);
        m_statementStore.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Database::~Database()
{
    for (auto& cached : m_statementStore)
        sqlite3_finalize(cached->statement);
    sqlite3_close(m_db);
}

void Database::createFile(const QString& path, const QString& script)
{
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw EngineError(EngineError::CannotOpen,
                          QStringLiteral("The database engine cannot create the file '%1'.").arg(path),
                          QStringLiteral("CreateDatabase"));
    }
    char* error = nullptr;
    const int run = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    if (run != SQLITE_OK) {
        const int number = engineNumber(run, message);
        throw EngineError(number, engineDescription(number, message, path), QStringLiteral("CreateDatabase"));
    }
}

void Database::setPageCacheKibibytes(int kibibytes)
{
    const std::string pragma = "PRAGMA cache_size = -" + std::to_string(kibibytes);
    sqlite3_exec(m_db, pragma.c_str(), nullptr, nullptr, nullptr);
}

void Database::fail(int rc, const QString& operation, const QString& sql) const
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int number = engineNumber(rc, message);
    throw EngineError(number, engineDescription(number, message, m_path), operation, sql, message);
}

Database::PreparedStatement& Database::prepared(const QString& sql)
{
    if (PreparedStatement* cached = m_statements.value(sql))
        return *cached;
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    QStringList writes;
    m_preparingWrites = &writes;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    m_preparingWrites = nullptr;
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("prepare"), sql);
    auto entry = std::make_unique<PreparedStatement>();
    entry->sql = sql;
    entry->statement = statement;
    entry->writes = std::move(writes);
    PreparedStatement* cached = entry.get();
    m_statementStore.push_back(std::move(entry));
    m_statements.insert(sql, cached);
    return *cached;
}

StatementLease Database::statement(PreparedStatement& prepared)
{
    if (!prepared.busy) {
        prepared.busy = true;
        return StatementLease(prepared.statement, &prepared.busy, false);
    }
    // The kept one is in use further up the stack: this one is used once.
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = prepared.sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("prepare"), prepared.sql);
    return StatementLease(statement, nullptr, true);
}

StatementLease Database::statement(const QString& sql)
{
    return statement(prepared(sql));
}

Recordset Database::openRecordset(const QString& source, RecordsetType type)
{
    return Recordset(*this, source, type);
}

void Database::executeScript(const QString& script)
{
    char* error = nullptr;
    QStringList writes;
    m_preparingWrites = &writes;
    const int rc = sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &error);
    m_preparingWrites = nullptr;
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("execute"), script.left(200));
    for (const QString& table : std::as_const(writes))
        m_writtenTables.insert(table);
    noteChange();
    announceIfCommitted();
}

int Database::execute(const QString& sql, const QList<FieldValue>& values)
{
    return execute(prepared(sql), values.constData(), std::size_t(values.size()));
}

int Database::execute(PreparedStatement& prepared, const FieldValue* values, std::size_t count)
{
    StatementLease lease = statement(prepared);
    for (std::size_t i = 0; i < count; ++i)
        bindValue(*this, lease.get(), int(i) + 1, values[i], prepared.sql);
    int rc;
    while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc, QStringLiteral("execute"), prepared.sql);
    noteChange();
    // Once per statement and unit: a write repeated for every row costs one test here.
    if (!prepared.noted && !prepared.writes.isEmpty())
        noteWrites(prepared);
    const int changes = sqlite3_changes(m_db);
    announceIfCommitted();
    return changes;
}

void Database::noteWrites(PreparedStatement& prepared)
{
    prepared.noted = true;
    m_notedStatements.push_back(&prepared);
    for (const QString& table : std::as_const(prepared.writes))
        m_writtenTables.insert(table);
}

void Database::forgetWrites()
{
    for (PreparedStatement* prepared : m_notedStatements)
        prepared->noted = false;
    m_notedStatements.clear();
    m_writtenTables.clear();
}

void Database::announceIfCommitted()
{
    // A statement run outside any transaction is its own commit; inside one, the unit that holds the
    // transaction announces when it commits, once it is closed (its own COMMIT runs through here
    // while it is still open), and a rollback forgets what was noted first.
    if (!m_writtenTables.isEmpty() && m_unitDepth == 0 && sqlite3_get_autocommit(m_db))
        announceCommit();
}

void Database::announceCommit()
{
    QStringList tables(m_writtenTables.cbegin(), m_writtenTables.cend());
    forgetWrites();
    if (tables.isEmpty())
        return;
    tables.sort(Qt::CaseInsensitive);
    emit ledgerChanged(tables);
}

std::int64_t Database::dataVersion()
{
    return query(QStringLiteral("PRAGMA main.data_version")).front().at(0).toLong();
}

bool Database::hasTable(const QString& table, const QString& schema)
{
    return !query(QStringLiteral(
                      "SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
                      .arg(schema),
                  {FieldValue(table)})
                .isEmpty();
}

std::int64_t Database::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

QList<QList<FieldValue>> Database::query(const QString& sql, const QList<FieldValue>& values)
{
    StatementLease lease = statement(sql);
    for (int i = 0; i < values.size(); ++i)
        bindValue(*this, lease.get(), i + 1, values[i], sql);
    QList<QList<FieldValue>> rows;
    QList<FieldKind> kinds;
    for (int c = 0; c < sqlite3_column_count(lease.get()); ++c) {
        const char* declared = sqlite3_column_decltype(lease.get(), c);
        kinds.append(declared ? kindOfDeclaredType(QString::fromUtf8(declared)) : FieldKind::Unknown);
    }
    int rc;
    while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW) {
        QList<FieldValue> row;
        row.reserve(kinds.size());
        for (int c = 0; c < kinds.size(); ++c)
            row.append(readValue(lease.get(), c, kinds[c]));
        rows.append(row);
    }
    if (rc != SQLITE_DONE)
        fail(rc, QStringLiteral("query"), sql);
    return rows;
}

const TableInfo& Database::tableInfo(const QString& table)
{
    const QString key = table.toLower();
    if (auto found = m_tables.find(key); found != m_tables.end())
        return **found;

    auto info = std::make_shared<TableInfo>();
    QStringList declaredTypes;
    const QString pragma = QStringLiteral("PRAGMA table_info(%1)").arg(sqlName(table));
    {
        StatementLease lease = statement(pragma);
        int rc;
        while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW) {
            TableColumn column;
            column.name = fromUtf8(sqlite3_column_text(lease.get(), 1));
            declaredTypes.append(fromUtf8(sqlite3_column_text(lease.get(), 2)).trimmed());
            column.kind = kindOfDeclaredType(declaredTypes.back());
            column.primaryKey = sqlite3_column_int(lease.get(), 5) == 1;
            info->columns.push_back(column);
        }
        if (rc != SQLITE_DONE)
            fail(rc, QStringLiteral("table_info"), pragma);
    }
    if (info->columns.empty())
        throw EngineError(
            EngineError::TableNotFound,
            QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(table),
            QStringLiteral("OpenRecordset"));
    const auto rows =
        query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                             "COLLATE NOCASE"),
              {FieldValue(table)});
    if (!rows.isEmpty())
        info->name = rows.front().at(0).toText();
    const QString createSql = rows.isEmpty() ? QString() : rows.front().at(1).toText();
    int keys = 0;
    for (std::size_t i = 0; i < info->columns.size(); ++i)
        if (info->columns[i].primaryKey) {
            ++keys;
            if (info->columns[i].kind == FieldKind::Long)
                info->keyColumn = int(i);
        }
    if (keys != 1)
        info->keyColumn = -1;
    info->rowidKey = info->keyColumn >= 0 && declaredTypes[std::size_t(info->keyColumn)].compare(
                                                 u"INTEGER", Qt::CaseInsensitive) == 0;
    info->autoIncrement = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    m_tables.insert(key, info);
    return *info;
}

QString Database::indexColumn(const QString& table, const QString& index)
{
    const QString key = table.toLower() + u'\n' + index.toLower();
    if (auto found = m_indexColumns.find(key); found != m_indexColumns.end())
        return *found;
    // The host names its indexes; the column is found through the database's own index list.
    const auto indexes = query(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {FieldValue(table)});
    for (const auto& row : indexes) {
        const QString name = row.at(0).toText();
        if (name.compare(index, Qt::CaseInsensitive) != 0)
            continue;
        const auto columns =
            query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {FieldValue(name)});
        if (columns.size() == 1 && !columns.front().at(0).isNull()) {
            const QString column = columns.front().at(0).toText();
            m_indexColumns.insert(key, column);
            return column;
        }
    }
    throw EngineError(EngineError::NotAnIndex,
                      QStringLiteral("'%1' is not an index in this table.").arg(index),
                      QStringLiteral("Index"), table);
}

std::int64_t Database::nextKey(const TableInfo& table)
{
    // An AUTOINCREMENT key never hands out an id again, even one whose row was deleted.
    if (!table.autoIncrement)
        return query(QStringLiteral("SELECT coalesce(max(rowid), 0) + 1 FROM %1").arg(sqlName(table.name)))
            .front()
            .at(0)
            .toLong();
    return query(QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                                "coalesce((SELECT max(rowid) FROM %1), 0)) + 1")
                     .arg(sqlName(table.name)),
                 {FieldValue(table.name)})
        .front()
        .at(0)
        .toLong();
}

QString sqlName(const QString& name)
{
    // Backticks, not double quotes: SQLite reads a double-quoted name that matches no column as a
    // text, which would turn a misspelt name into a silent wrong answer.
    QString doubled = name;
    doubled.replace(u'`', QStringLiteral("``"));
    return u'`' + doubled + u'`';
}

FieldKind kindOfDeclaredType(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return FieldKind::Long;
    if (type.contains(QLatin1String("CURRENCY")) || type.contains(QLatin1String("MONEY")))
        return FieldKind::Currency;
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
        return FieldKind::Date;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) ||
        type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("MEMO")))
        return FieldKind::Text;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return FieldKind::Double;
    return FieldKind::Unknown;
}

namespace {

/// An amount read from a currency field; one beyond the range of the type is refused with the
/// field's name and the stored value, never wrapped around.
template <typename Convert> Currency storedAmount(sqlite3_stmt* statement, int column, Convert convert)
{
    try {
        return convert();
    } catch (const std::range_error&) {
        const QString field = QString::fromUtf8(sqlite3_column_name(statement, column));
        const QString stored = fromUtf8(sqlite3_column_text(statement, column));
        throw EngineError(EngineError::Overflow,
                          QStringLiteral("Overflow: the amount %1 in %2 is beyond the range of a currency "
                                         "value.")
                              .arg(stored, field),
                          QStringLiteral("Fields(%1)").arg(field));
    }
}

} // namespace

FieldValue readValue(sqlite3_stmt* statement, int column, FieldKind kind)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const std::int64_t value = sqlite3_column_int64(statement, column);
        if (kind == FieldKind::Currency)
            return FieldValue(storedAmount(statement, column, [&] { return Currency::fromWhole(value); }));
        if (kind == FieldKind::Double)
            return FieldValue(double(value));
        return FieldValue(value);
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        if (kind == FieldKind::Currency)
            return FieldValue(storedAmount(statement, column, [&] { return Currency::fromDouble(value); }));
        // Only a whole number within the Long's range becomes one; a wider REAL stays a REAL, so
        // that reading it as a Long is refused instead of wrapped.
        if (kind == FieldKind::Long && std::nearbyint(value) == value && std::abs(value) <= 2147483648.0)
            return FieldValue(std::int64_t(value));
        return FieldValue(value);
    }
    default: {
        const QString text = fromUtf8(sqlite3_column_text(statement, column));
        if (kind == FieldKind::Date) {
            bool hasTime = false;
            QDateTime withTime;
            const QDate date = FieldValue::parseStoredDate(text, &hasTime, &withTime);
            if (date.isValid())
                return hasTime ? FieldValue(withTime) : FieldValue(date);
        }
        return FieldValue(text);
    }
    }
}

FieldValue coerceValue(const FieldValue& value, FieldKind kind, const QString& field)
{
    using Type = FieldValue::Type;
    if (value.isNull())
        return value;
    const auto mismatch = [&]() -> FieldValue {
        throw EngineError(
            EngineError::TypeMismatch,
            QStringLiteral("Data type conversion error (%1 = '%2').").arg(field, value.toText()),
            QStringLiteral("Fields"));
    };
    switch (kind) {
    case FieldKind::Long:
        switch (value.type()) {
        case Type::Long:
        case Type::Currency:
        case Type::Double:
            break;
        case Type::Text:
            if (!Vb::isNumeric(value.toText()))
                return mismatch();
            break;
        default:
            return mismatch();
        }
        // The host's Long holds 32 bits: a wider number is refused, naming the field, rather
        // than stored where the host cannot read it or wrapped into another key.
        if (value.type() == Type::Long)
            return FieldValue(FieldValue::checkedLong(value.toLong(), field));
        return FieldValue(FieldValue::longFrom(std::nearbyint(value.toDouble()), field));
    case FieldKind::Currency:
        switch (value.type()) {
        case Type::Currency:
            return value;
        case Type::Long:
        case Type::Double:
            try {
                return FieldValue(value.toCurrency());
            } catch (const std::range_error&) {
                throw EngineError(EngineError::Overflow,
                                  QStringLiteral("Overflow: the amount %1 for %2 is beyond the range of a "
                                                 "currency value.")
                                      .arg(value.toText(), field),
                                  QStringLiteral("Fields(%1)").arg(field));
            }
        case Type::Text: {
            const auto amount = Currency::parse(value.toText());
            return amount ? FieldValue(*amount) : mismatch();
        }
        default:
            return mismatch();
        }
    case FieldKind::Date:
        switch (value.type()) {
        case Type::Date:
        case Type::DateTime:
            return value;
        case Type::Text: {
            bool hasTime = false;
            const QDateTime dt = FieldValue::parseDateText(value.toText(), &hasTime);
            if (!dt.isValid())
                return mismatch();
            return hasTime ? FieldValue(dt) : FieldValue(dt.date());
        }
        default:
            return mismatch();
        }
    case FieldKind::Text:
        return FieldValue(value.toText());
    case FieldKind::Double:
        switch (value.type()) {
        case Type::Long:
        case Type::Currency:
            return FieldValue(value.toCurrency().toDouble());
        case Type::Double:
            return value;
        case Type::Text:
            return Vb::isNumeric(value.toText()) ? FieldValue(Vb::val(value.toText())) : mismatch();
        default:
            return mismatch();
        }
    case FieldKind::Unknown:
        return value;
    }
    return value;
}

void bindValue(Database& db, sqlite3_stmt* statement, int index, const FieldValue& value, const QString& sql)
{
    int rc = SQLITE_OK;
    switch (value.type()) {
    case FieldValue::Type::Null:
        rc = sqlite3_bind_null(statement, index);
        break;
    case FieldValue::Type::Long:
        rc = sqlite3_bind_int64(statement, index, value.toLong());
        break;
    case FieldValue::Type::Currency: {
        const Currency amount = value.toCurrency();
        if (amount.isWhole())
            rc = sqlite3_bind_int64(statement, index, amount.units() / Currency::Scale);
        else
            rc = sqlite3_bind_double(statement, index, amount.toDouble());
        break;
    }
    case FieldValue::Type::Double:
        rc = sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case FieldValue::Type::Date:
    case FieldValue::Type::DateTime:
    case FieldValue::Type::Text: {
        // A date is written as the file keeps it, yyyy-MM-dd with HH:mm:ss for a time of day,
        // formatted directly: a row is bound for every payment of a long report.
        if (value.type() != FieldValue::Type::Text) {
            const bool withTime = value.type() == FieldValue::Type::DateTime;
            const QDateTime when = withTime ? value.toDateTime() : QDateTime();
            const QDate day = withTime ? when.date() : value.toDate();
            if (day.year() >= 1 && day.year() <= 9999) {
                char text[24];
                const QTime time = withTime ? when.time() : QTime();
                const int size = withTime ? std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d",
                                                          day.year(), day.month(), day.day(), time.hour(),
                                                          time.minute(), time.second())
                                          : std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year(),
                                                          day.month(), day.day());
                rc = sqlite3_bind_text(statement, index, text, size, SQLITE_TRANSIENT);
                break;
            }
        }
        QString text;
        if (value.type() == FieldValue::Type::Text) {
            // Short plain text, as most fields hold, is bound without building a UTF-8 copy first.
            text = value.toText();
            if (text.size() <= 256) {
                char bytes[256];
                qsizetype size = 0;
                for (const QChar c : std::as_const(text)) {
                    if (c.unicode() >= 0x80)
                        break;
                    bytes[size++] = char(c.unicode());
                }
                if (size == text.size()) {
                    rc = sqlite3_bind_text(statement, index, bytes, int(size), SQLITE_TRANSIENT);
                    break;
                }
            }
        }
        if (value.type() == FieldValue::Type::Date)
            text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (value.type() == FieldValue::Type::DateTime)
            text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
            text = value.toText();
        const QByteArray utf8 = text.toUtf8();
        rc = sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        db.fail(rc, QStringLiteral("bind"), sql);
}
