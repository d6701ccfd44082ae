#include "recordset.h"

#include "access_sql.h"
#include "base/vb_text.h"
#include "engine_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

constexpr std::int64_t noRow = std::numeric_limits<std::int64_t>::min();

bool isBareName(const QString& source)
{
    const auto tokens = AccessSql::tokenize(source.trimmed());
    return tokens.size() == 1 && (tokens[0].kind == AccessSql::Token::Kind::Word ||
                                  tokens[0].kind == AccessSql::Token::Kind::Identifier);
}

/// What a find compares: the number Val reads from the field, or the field's text.
struct LookupKey {
    bool valid = false;
    double number = 0;
    QString text;
};

LookupKey lookupKey(const FieldValue& value, bool numeric)
{
    if (value.isNull())
        return {};
    // Text is found without regard to case, as the host's engine compares it.
    if (!numeric)
        return {true, 0, value.toText().toCaseFolded()};
    switch (value.type()) {
    case FieldValue::Type::Long:
        return {true, double(value.toLong()), {}};
    case FieldValue::Type::Currency:
    case FieldValue::Type::Double:
        return {true, value.toDouble(), {}};
    default:
        return {true, Vb::val(value.toText()), {}};
    }
}

bool sameKey(const LookupKey& a, const LookupKey& b, bool numeric)
{
    return a.valid && b.valid && (numeric ? a.number == b.number : a.text == b.text);
}

[[noreturn]] void throwReadOnly(const QString& refusal, const QString& operation, const QString& source)
{
    throw EngineError(EngineError::ReadOnly, refusal + QStringLiteral(" Database or object is read-only."),
                      operation, source);
}

} // namespace

struct ResultColumn {
    QString name;
    QString table;        ///< the base table the column comes from, empty when computed
    int slot = -1;        ///< the base table's place among the set's rowids, -1 when kept as read
    int tableColumn = -1; ///< the column's place in its base table
    int stored = -1;      ///< the column's place among the values kept as read
    FieldKind kind = FieldKind::Unknown;
};

struct BaseTable {
    const TableInfo* info = nullptr;
    /// Which of its columns the set's callers have read; a row is fetched with those alone.
    std::vector<char> wanted;
    std::vector<int> fetchColumns;
    QString fetchSql;
    // Statements of the connection, looked up once per record set rather than by text per row.
    Database::PreparedStatement* fetch = nullptr;
    Database::PreparedStatement* exists = nullptr;
    std::vector<Database::PreparedStatement*> fieldFetch;
    /// Which of its columns callers have read, when finds keep its rows from their result.
    std::vector<char> asked;
};

struct Lookup {
    bool numeric = false;
    std::unordered_map<double, std::vector<qsizetype>> byNumber;
    QHash<QString, std::vector<qsizetype>> byText;

    void add(const LookupKey& key, qsizetype row)
    {
        if (!key.valid)
            return;
        if (numeric)
            byNumber[key.number].push_back(row);
        else
            byText[key.text].push_back(row);
    }
    const std::vector<qsizetype>* rows(const LookupKey& key) const
    {
        if (numeric) {
            auto found = byNumber.find(key.number);
            return found == byNumber.end() ? nullptr : &found->second;
        }
        auto found = byText.find(key.text);
        return found == byText.end() ? nullptr : &*found;
    }
};

struct Recordset::Keyset {
    RecordsetType type = RecordsetType::Dynaset;
    QString source;
    std::vector<ResultColumn> columns;
    std::vector<BaseTable> tables;
    int storedCount = 0;
    bool updatable = false;
    /// Dynasets: the query sorts its rows, so the first match of a find is the first in that order,
    /// not the one with the lowest key.
    bool sorted = false;

    bool loaded = false;
    QString orderColumn; ///< table sets: the current index's column, empty for rowid order
    QString seekSql;     ///< table sets: the query that seeks a key on the current index
    std::vector<std::int64_t> rowids;
    QList<FieldValue> stored;
    /// Text kept as read is kept as its bytes, decoded only when a caller reads it: a grid or a
    /// printer reads a few of a wide query's columns. Per value of `stored`, where its bytes are in
    /// storedText, or a negative start for a value kept in `stored` itself.
    struct TextSpan {
        std::int64_t start = -1;
        std::int64_t size = 0;
    };
    QList<TextSpan> storedSpans;
    std::string storedText;
    std::vector<char> deleted;
    qsizetype rows = 0;
    qsizetype deletedCount = 0;

    std::map<std::pair<int, bool>, Lookup> lookups;

    /// Dynasets: the query whose rows the set holds, read when the set is first walked.
    QString rowsSql;
    int resultColumns = 0;
    /// Dynasets: per column, the statements that find rows by that column through an index of its
    /// base table (the base rows' rowids, then the set's rows over each of them), or nulls when the
    /// column has no index to seek through.
    struct Seek {
        Database::PreparedStatement* keys = nullptr;
        Database::PreparedStatement* rows = nullptr;
        /// The set's rows with that column's value, in one statement, when the column's name
        /// names it alone among the set's columns.
        Database::PreparedStatement* rowsByValue = nullptr;
        int slot = -1;
    };
    std::map<int, Seek> seeks;
    /// Dynasets: per base table, the result column of each of its columns, or empty when the set
    /// does not show the whole row; a found row's base rows are then taken from the find's result.
    std::vector<std::vector<int>> wholeRows;
    bool wholeRowsKnown = false;
    /// Dynasets: each base table's largest rowid when the set was opened. A row above it was added
    /// since, and the set does not hold it, unless the set added it itself (addedRowids).
    std::vector<std::int64_t> openMax;
    std::vector<std::int64_t> addedRowids;

    bool heldAtOpening(const std::vector<std::int64_t>& ids) const
    {
        for (std::size_t s = 0; s < ids.size(); ++s)
            if (ids[s] != noRow && ids[s] > openMax[s])
                return false;
        return true;
    }
    bool addedBySet(const std::vector<std::int64_t>& ids) const
    {
        return ids.size() == 1 &&
               std::find(addedRowids.begin(), addedRowids.end(), ids[0]) != addedRowids.end();
    }

    /// Case-folded field names ("Field" and "Table.Field") to their column, built on first use.
    QHash<QString, int> columnByName;
    QHash<QString, int> columnByAsked; ///< names as callers spelled them
    /// The writes of this set, one per base table and set of columns.
    std::map<std::pair<int, std::vector<int>>, Database::PreparedStatement*> updates;
    std::map<std::vector<int>, Database::PreparedStatement*> inserts;
    int orderIndex = -1; ///< table sets: the current index's column in the table

    std::int64_t rowid(qsizetype row, int slot) const
    {
        return rowids[std::size_t(row) * tables.size() + slot];
    }
    bool isDeleted(qsizetype row) const { return deleted[std::size_t(row)] != 0; }

    /// The values are moved into the set: a load reads every row into the same buffer, and
    /// refills each of its values before the next row.
    void appendRow(const std::vector<std::int64_t>& ids, std::vector<FieldValue>&& values,
                   const std::vector<TextSpan>& spans = {})
    {
        rowids.insert(rowids.end(), ids.begin(), ids.end());
        for (FieldValue& value : values)
            stored.append(std::move(value));
        if (spans.empty())
            storedSpans.resize(storedSpans.size() + qsizetype(values.size()));
        else
            for (const TextSpan& span : spans)
                storedSpans.append(span);
        deleted.push_back(0);
        ++rows;
    }

    FieldValue storedAt(qsizetype row, int index) const
    {
        const qsizetype at = row * storedCount + index;
        const TextSpan& span = storedSpans[at];
        if (span.start < 0)
            return stored[at];
        return FieldValue(QString::fromUtf8(QByteArrayView(storedText.data() + span.start, span.size)));
    }
};

namespace {

BaseTable makeBaseTable(Database& db, const QString& name)
{
    const TableInfo& info = db.tableInfo(name);
    BaseTable table;
    table.info = &info;
    table.wanted.assign(info.columns.size(), 0);
    return table;
}

void openTableSet(Database& db, Recordset::Keyset& k)
{
    k.tables.push_back(makeBaseTable(db, k.source.trimmed()));
    const TableInfo& info = *k.tables.front().info;
    for (std::size_t i = 0; i < info.columns.size(); ++i)
        k.columns.push_back({info.columns[i].name, info.name, 0, int(i), -1, info.columns[i].kind});
    k.updatable = true;
}

/// Whether the query text ends in an ORDER BY of its own (one inside parentheses sorts a subquery).
bool sortsItsRows(const QString& source)
{
    int depth = 0;
    for (const AccessSql::Token& token : AccessSql::tokenize(source)) {
        if (token.kind == AccessSql::Token::Kind::Symbol)
            depth += token.text == u"(" ? 1 : token.text == u")" ? -1 : 0;
        else if (depth == 0 && token.kind == AccessSql::Token::Kind::Word &&
                 token.text.compare(u"ORDER", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void describeDynaset(Database& db, Recordset::Keyset& k)
{
    AccessSql::Translation translation;
    if (isBareName(k.source)) {
        const QString name = AccessSql::tokenize(k.source.trimmed()).front().text;
        const TableInfo& info = db.tableInfo(name);
        translation.sql = QStringLiteral("SELECT * FROM %1").arg(sqlName(info.name));
        translation.keyedSql = QStringLiteral("SELECT *, rowid AS __rowid_0 FROM %1").arg(sqlName(info.name));
        translation.tables = {{info.name, {}}};
    } else {
        translation = AccessSql::translate(k.source, [&db](const QString& table, const QString& column) {
            try {
                const TableInfo& info = db.tableInfo(table);
                const int index = info.columnIndex(column);
                return index < 0 ? FieldKind::Unknown : info.columns[std::size_t(index)].kind;
            } catch (const EngineError&) {
                return FieldKind::Unknown;
            }
        });
    }
    const bool keyed = !translation.keyedSql.isEmpty();
    const QString sql = keyed ? translation.keyedSql : translation.sql;
    if (keyed)
        for (const auto& table : translation.tables)
            k.tables.push_back(makeBaseTable(db, table.name));

    StatementLease lease = db.statement(sql);
    sqlite3_stmt* st = lease.get();
    const int slotCount = int(k.tables.size());
    const int resultColumns = sqlite3_column_count(st) - slotCount;
    for (int c = 0; c < resultColumns; ++c) {
        ResultColumn column;
        column.name = QString::fromUtf8(sqlite3_column_name(st, c));
        const char* table = sqlite3_column_table_name(st, c);
        const char* origin = sqlite3_column_origin_name(st, c);
        if (keyed && table && origin) {
            const QString tableName = QString::fromUtf8(table);
            int match = -1;
            int matches = 0;
            for (int s = 0; s < slotCount; ++s)
                if (k.tables[s].info->name.compare(tableName, Qt::CaseInsensitive) == 0) {
                    match = s;
                    ++matches;
                }
            if (matches == 1) {
                column.slot = match;
                column.table = k.tables[match].info->name;
                column.tableColumn = k.tables[match].info->columnIndex(QString::fromUtf8(origin));
                column.kind = k.tables[match].info->columns[column.tableColumn].kind;
            }
        }
        if (column.slot < 0) {
            column.stored = k.storedCount++;
            if (table)
                column.table = QString::fromUtf8(table);
            const char* declared = sqlite3_column_decltype(st, c);
            column.kind = declared ? kindOfDeclaredType(QString::fromUtf8(declared)) : FieldKind::Unknown;
        }
        k.columns.push_back(column);
    }
    k.updatable = keyed;
    k.sorted = sortsItsRows(k.source);
    // The rows are read when the set is first walked, counted or bookmarked: a set that is only
    // searched through an index never pays for a join over the whole ledger.
    k.loaded = false;
    k.rowsSql = sql;
    k.resultColumns = resultColumns;
    k.openMax.clear();
    for (const BaseTable& table : k.tables)
        k.openMax.push_back(table.info->name.isEmpty()
                                ? std::numeric_limits<std::int64_t>::max()
                                : db.query(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1")
                                               .arg(sqlName(table.info->name)))
                                      .front()
                                      .at(0)
                                      .toLong());
}

/// The rowids of a result row's base tables, and the values kept as read, from the current row of
/// a statement whose columns are those of the set followed by one rowid per base table. With
/// spans, text other than dates is appended to the set's bytes instead, to be decoded when read.
void readResultRow(sqlite3_stmt* st, Recordset::Keyset& k, std::vector<std::int64_t>& ids,
                   std::vector<FieldValue>& values, std::vector<Recordset::Keyset::TextSpan>* spans = nullptr)
{
    ids.resize(k.tables.size());
    values.resize(std::size_t(k.storedCount));
    if (spans)
        spans->resize(std::size_t(k.storedCount));
    for (std::size_t s = 0; s < k.tables.size(); ++s) {
        const int c = k.resultColumns + int(s);
        ids[s] = sqlite3_column_type(st, c) == SQLITE_NULL ? noRow : sqlite3_column_int64(st, c);
    }
    for (int c = 0; c < k.resultColumns; ++c) {
        const ResultColumn& column = k.columns[std::size_t(c)];
        if (column.stored < 0)
            continue;
        const auto at = std::size_t(column.stored);
        if (spans) {
            if (column.kind != FieldKind::Date && sqlite3_column_type(st, c) == SQLITE_TEXT) {
                // Read up to the first NUL, as the text is read when decoded at once.
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const std::size_t size = std::strlen(text);
                (*spans)[at] = {std::int64_t(k.storedText.size()), std::int64_t(size)};
                k.storedText.append(text, size);
                values[at] = FieldValue();
                continue;
            }
            (*spans)[at] = {};
        }
        values[at] = readValue(st, c, column.kind);
    }
}

void loadDynasetRows(Database& db, Recordset::Keyset& k)
{
    StatementLease lease = db.statement(k.rowsSql);
    std::vector<std::int64_t> ids;
    std::vector<FieldValue> values;
    std::vector<Recordset::Keyset::TextSpan> spans;
    int rc;
    while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW) {
        const std::size_t textBefore = k.storedText.size();
        readResultRow(lease.get(), k, ids, values, &spans);
        if (k.heldAtOpening(ids))
            k.appendRow(ids, std::move(values), spans);
        else
            k.storedText.resize(textBefore);
    }
    if (rc != SQLITE_DONE)
        db.fail(rc, QStringLiteral("OpenRecordset"), k.rowsSql);
    // Rows the set added before it was first walked stand after the others, whether or not they
    // are still there: one gone since reads as deleted.
    for (const std::int64_t rowid : k.addedRowids)
        if (rowid > k.openMax.front())
            k.appendRow({rowid}, std::vector<FieldValue>(std::size_t(k.storedCount)));
    k.loaded = true;
}

void openDynaset(Database& db, Recordset::Keyset& k)
{
    describeDynaset(db, k);
    // A set whose rows cannot be tied to base rows is never sought through an index: it is read
    // whole at once, and a file that cannot be read says so when the set is opened.
    if (!k.updatable)
        loadDynasetRows(db, k);
}

/// Whether a column of a table leads one of its indexes (or is its rowid), so that an equality on
/// it is a seek rather than a scan.
bool leadsIndex(Database& db, const TableInfo& info, int column)
{
    if (column == info.keyColumn)
        return true;
    const QString name = info.columns[std::size_t(column)].name;
    const auto indexes =
        db.query(QStringLiteral("SELECT 1 FROM pragma_index_list(?1) AS l, pragma_index_info(l.name) AS i "
                                "WHERE i.seqno = 0 AND i.name = ?2 COLLATE NOCASE LIMIT 1"),
                 {FieldValue(info.name), FieldValue(name)});
    return !indexes.empty();
}

} // namespace

std::optional<Recordset> seekTable(Database& db, const QString& table, const QString& index,
                                   const FieldValue& key)
{
    Recordset set = db.openRecordset(table, RecordsetType::Table);
    set.setIndex(index);
    set.seek(QStringLiteral("="), key);
    if (set.noMatch())
        return std::nullopt;
    return set;
}

Recordset::Recordset(Database& db, const QString& source, RecordsetType type)
    : m_db(&db), m_keys(std::make_shared<Keyset>())
{
    m_keys->type = type;
    m_keys->source = source;
    if (type == RecordsetType::Table) {
        if (!isBareName(source))
            throw EngineError(EngineError::InvalidOperation,
                              QStringLiteral("A table-type record set needs a table name, not a query."),
                              QStringLiteral("OpenRecordset"), source);
        openTableSet(db, *m_keys);
    } else {
        openDynaset(db, *m_keys);
    }
    m_cache.resize(m_keys->tables.size());
    if (m_keys->loaded)
        skipDeletedForward();
}

Recordset::Recordset(Database& db, std::shared_ptr<Keyset> keys) : m_db(&db), m_keys(std::move(keys))
{
    m_cache.resize(m_keys->tables.size());
}

Recordset::Recordset(Recordset&& other) noexcept = default;
Recordset& Recordset::operator=(Recordset&& other) noexcept = default;
Recordset::~Recordset() = default;

void Recordset::close()
{
    m_keys.reset();
    m_cache.clear();
    m_pending.clear();
    m_mode = EditMode::None;
}

void Recordset::requery()
{
    Keyset& old = keys();
    auto fresh = std::make_shared<Keyset>();
    fresh->type = old.type;
    fresh->source = old.source;
    if (old.type == RecordsetType::Table) {
        fresh->tables = old.tables;
        fresh->columns = old.columns;
        fresh->updatable = old.updatable;
        fresh->orderColumn = old.orderColumn;
        fresh->orderIndex = old.orderIndex;
        fresh->seekSql = old.seekSql;
    } else {
        openDynaset(*m_db, *fresh);
    }
    m_keys = std::move(fresh);
    m_cache.assign(m_keys->tables.size(), CachedRow());
    m_pending.clear();
    m_mode = EditMode::None;
    m_sought.reset();
    m_noMatch = false;
    m_pos = 0;
    if (m_keys->loaded)
        skipDeletedForward();
}

Recordset::Keyset& Recordset::keys() const
{
    if (!m_keys)
        throw EngineError(EngineError::ObjectClosed, QStringLiteral("Object invalid or no longer set."),
                          QStringLiteral("Recordset"));
    return *m_keys;
}

RecordsetType Recordset::type() const
{
    return keys().type;
}

void Recordset::requireType(RecordsetType type, const QString& operation) const
{
    if (keys().type != type)
        throw EngineError(EngineError::InvalidOperation,
                          QStringLiteral("Operation is not supported for this type of object."), operation,
                          keys().source);
}

void Recordset::ensureLoaded() const
{
    Keyset& k = keys();
    if (k.loaded)
        return;
    if (k.type == RecordsetType::Dynaset) {
        loadDynasetRows(*m_db, k);
        return;
    }
    const TableInfo& info = *k.tables.front().info;
    const QString sql = k.orderColumn.isEmpty()
                            ? QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(sqlName(info.name))
                            : QStringLiteral("SELECT rowid FROM %1 ORDER BY %2, rowid")
                                  .arg(sqlName(info.name), sqlName(k.orderColumn));
    StatementLease lease = m_db->statement(sql);
    k.rowids.clear();
    k.deleted.clear();
    k.stored.clear();
    k.storedSpans.clear();
    k.storedText.clear();
    k.rows = 0;
    k.deletedCount = 0;
    int rc;
    while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW) {
        k.rowids.push_back(sqlite3_column_int64(lease.get(), 0));
        k.deleted.push_back(0);
        ++k.rows;
    }
    if (rc != SQLITE_DONE)
        m_db->fail(rc, QStringLiteral("MoveFirst"), sql);
    k.lookups.clear();
    k.loaded = true;
}

void Recordset::skipDeletedForward()
{
    const Keyset& k = keys();
    while (m_pos >= 0 && m_pos < k.rows && k.isDeleted(m_pos))
        ++m_pos;
}

bool Recordset::eof()
{
    if (m_sought)
        return false;
    ensureLoaded();
    return m_pos >= keys().rows;
}

void Recordset::moveFirst()
{
    ensureLoaded();
    m_sought.reset();
    m_pos = 0;
    skipDeletedForward();
}

void Recordset::moveNext()
{
    const qsizetype from = currentPosition();
    if (from >= keys().rows)
        throw EngineError(EngineError::NoCurrentRecord, QStringLiteral("No current record."),
                          QStringLiteral("MoveNext"), keys().source);
    m_pos = from + 1;
    skipDeletedForward();
}

qsizetype Recordset::recordCount()
{
    ensureLoaded();
    return keys().rows - keys().deletedCount;
}

qsizetype Recordset::currentPosition()
{
    ensureLoaded();
    if (!m_sought)
        return m_pos;
    // The row a seek found, placed in the walk order the first time a walk needs it.
    const Keyset& k = keys();
    const auto isSought = [&](qsizetype row) {
        if (m_soughtIds.empty())
            return k.rowid(row, 0) == *m_sought;
        for (std::size_t s = 0; s < m_soughtIds.size(); ++s)
            if (k.rowid(row, int(s)) != m_soughtIds[s])
                return false;
        return true;
    };
    for (qsizetype row = 0; row < k.rows; ++row)
        if (isSought(row)) {
            m_pos = row;
            m_sought.reset();
            return row;
        }
    throw EngineError(EngineError::RecordDeleted, QStringLiteral("Record is deleted."),
                      QStringLiteral("Move"), k.source);
}

void Recordset::setIndex(const QString& index)
{
    requireType(RecordsetType::Table, QStringLiteral("Index"));
    Keyset& k = keys();
    const QString column = m_db->indexColumn(k.tables.front().info->name, index);
    if (column.compare(k.orderColumn, Qt::CaseInsensitive) != 0) {
        k.orderColumn = column;
        k.orderIndex = k.tables.front().info->columnIndex(column);
        k.seekSql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                        .arg(sqlName(k.tables.front().info->name), sqlName(column));
        k.loaded = false;
    }
    m_sought.reset();
    m_pos = 0;
}

void Recordset::seek(const QString& comparison, const FieldValue& key)
{
    requireType(RecordsetType::Table, QStringLiteral("Seek"));
    Keyset& k = keys();
    if (k.orderColumn.isEmpty())
        throw EngineError(EngineError::InvalidOperation,
                          QStringLiteral("Operation is not supported without a current index."),
                          QStringLiteral("Seek"), k.source);
    if (comparison.trimmed() != u"=")
        throw EngineError(EngineError::InvalidOperation,
                          QStringLiteral("Seek supports the comparison \"=\" only."), QStringLiteral("Seek"),
                          k.source);
    const TableInfo& info = *k.tables.front().info;
    const QString& sql = k.seekSql;
    StatementLease lease = m_db->statement(sql);
    bindValue(*m_db, lease.get(), 1,
              coerceValue(key, info.columns[std::size_t(k.orderIndex)].kind, k.orderColumn), sql);
    const int rc = sqlite3_step(lease.get());
    if (rc == SQLITE_ROW) {
        m_sought = sqlite3_column_int64(lease.get(), 0);
        m_noMatch = false;
    } else if (rc == SQLITE_DONE) {
        m_noMatch = true;
    } else {
        m_db->fail(rc, QStringLiteral("Seek"), sql);
    }
}

int Recordset::columnIndex(const QString& name) const
{
    Keyset& k = keys();
    if (k.columnByName.isEmpty()) {
        // The first column that answers to a name wins, whether by its own name or as Table.Field.
        const auto add = [&k](const QString& name, int column) {
            const QString key = name.toCaseFolded();
            if (!k.columnByName.contains(key))
                k.columnByName.insert(key, column);
        };
        for (std::size_t i = 0; i < k.columns.size(); ++i) {
            const ResultColumn& c = k.columns[i];
            add(c.name, int(i));
            if (!c.table.isEmpty() && c.slot >= 0 && c.tableColumn >= 0)
                add(c.table + u'.' +
                        k.tables[std::size_t(c.slot)].info->columns[std::size_t(c.tableColumn)].name,
                    int(i));
        }
    }
    // A name asked once is asked again for every row: it is found as spelled, without folding it.
    if (const auto asked = k.columnByAsked.constFind(name); asked != k.columnByAsked.constEnd())
        return *asked;
    const auto found = k.columnByName.constFind(name.toCaseFolded());
    if (found != k.columnByName.constEnd()) {
        k.columnByAsked.insert(name, *found);
        return *found;
    }
    throw EngineError(EngineError::ItemNotFound, QStringLiteral("Item not found in this collection."),
                      QStringLiteral("Fields(%1)").arg(name), k.source);
}

int Recordset::fieldIndex(const QString& name) const
{
    return columnIndex(name);
}

void Recordset::requireColumn(int position, const QString& operation) const
{
    if (position < 0 || std::size_t(position) >= keys().columns.size())
        throw EngineError(EngineError::ItemNotFound, QStringLiteral("Item not found in this collection."),
                          operation, keys().source);
}

qsizetype Recordset::requireRow() const
{
    ensureLoaded();
    const Keyset& k = keys();
    if (m_pos < 0 || m_pos >= k.rows)
        throw EngineError(EngineError::NoCurrentRecord, QStringLiteral("No current record."),
                          QStringLiteral("Fields"), k.source);
    if (k.isDeleted(m_pos))
        throw EngineError(EngineError::RecordDeleted, QStringLiteral("Record is deleted."),
                          QStringLiteral("Fields"), k.source);
    return m_pos;
}

std::int64_t Recordset::currentRowid(int slot) const
{
    if (m_sought)
        return m_soughtIds.empty() ? *m_sought : m_soughtIds[std::size_t(slot)];
    return keys().rowid(requireRow(), slot);
}

const std::vector<FieldValue>& Recordset::baseRow(int slot, std::int64_t rowid, bool fresh, int column) const
{
    CachedRow& cached = m_cache[std::size_t(slot)];
    if (!fresh && cached.valid && cached.rowid == rowid && cached.generation == m_db->generation() &&
        (cached.present.empty() || (column >= 0 && cached.present[std::size_t(column)])))
        return cached.values;
    BaseTable& table = keys().tables[std::size_t(slot)];
    // Only the columns the set has been asked for are read: a posting reads two or three fields of a
    // property or tenant row of fifty, and decoding the others was most of what a look-up cost. A
    // column asked for the first time widens the fetch from then on.
    if (column >= 0 && !table.wanted[std::size_t(column)]) {
        table.wanted[std::size_t(column)] = 1;
        table.fetch = nullptr;
    }
    const auto& columns = table.info->columns;
    if (!table.fetch) {
        table.fetchColumns.clear();
        QStringList names;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (table.wanted[c]) {
                table.fetchColumns.push_back(int(c));
                names.append(sqlName(columns[c].name));
            }
        // With nothing asked yet, the fetch only tells whether the row is still there.
        table.fetchSql =
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                .arg(names.isEmpty() ? QStringLiteral("1") : names.join(u','), sqlName(table.info->name));
        table.fetch = &m_db->prepared(table.fetchSql);
    }
    StatementLease lease = m_db->statement(*table.fetch);
    sqlite3_bind_int64(lease.get(), 1, rowid);
    const int rc = sqlite3_step(lease.get());
    if (rc == SQLITE_DONE)
        rowGone(slot);
    if (rc != SQLITE_ROW)
        m_db->fail(rc, QStringLiteral("Fields"), table.fetchSql);
    cached.values.assign(columns.size(), FieldValue());
    for (std::size_t i = 0; i < table.fetchColumns.size(); ++i) {
        const int c = table.fetchColumns[i];
        cached.values[std::size_t(c)] = readValue(lease.get(), int(i), columns[std::size_t(c)].kind);
    }
    cached.present = table.wanted;
    cached.rowid = rowid;
    cached.generation = m_db->generation();
    cached.valid = true;
    return cached.values;
}

void Recordset::rowGone(int slot) const
{
    m_cache[std::size_t(slot)].valid = false;
    // Gone since the set was opened: deleted elsewhere, or added by work that was rolled back.
    if (!m_sought)
        const_cast<Recordset*>(this)->markDeleted(m_pos);
    throw EngineError(EngineError::RecordDeleted, QStringLiteral("Record is deleted."),
                      QStringLiteral("Fields"), keys().source);
}

FieldValue Recordset::freshField(int column) const
{
    Keyset& k = keys();
    const ResultColumn& c = k.columns[std::size_t(column)];
    if (c.slot < 0)
        return storedValue(column);
    const std::int64_t rowid = currentRowid(c.slot);
    if (rowid == noRow)
        return {};
    BaseTable& table = k.tables[std::size_t(c.slot)];
    const auto& columns = table.info->columns;
    if (table.fieldFetch.empty())
        table.fieldFetch.resize(columns.size());
    Database::PreparedStatement*& fetch = table.fieldFetch[std::size_t(c.tableColumn)];
    if (!fetch)
        fetch = &m_db->prepared(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                .arg(sqlName(columns[std::size_t(c.tableColumn)].name), sqlName(table.info->name)));
    StatementLease lease = m_db->statement(*fetch);
    sqlite3_bind_int64(lease.get(), 1, rowid);
    const int rc = sqlite3_step(lease.get());
    if (rc == SQLITE_DONE)
        rowGone(c.slot);
    if (rc != SQLITE_ROW)
        m_db->fail(rc, QStringLiteral("Fields"), fetch->sql);
    return readValue(lease.get(), 0, columns[std::size_t(c.tableColumn)].kind);
}

FieldValue Recordset::storedValue(int column) const
{
    const Keyset& k = keys();
    const ResultColumn& c = k.columns[std::size_t(column)];
    if (m_sought && !m_soughtIds.empty())
        return m_soughtStored[std::size_t(c.stored)];
    return k.storedAt(requireRow(), c.stored);
}

FieldValue Recordset::currentValue(int column, bool fresh) const
{
    Keyset& k = keys();
    const ResultColumn& c = k.columns[std::size_t(column)];
    if (c.slot < 0)
        return storedValue(column);
    const std::int64_t rowid = currentRowid(c.slot);
    if (rowid == noRow)
        return {};
    if (std::vector<char>& asked = k.tables[std::size_t(c.slot)].asked; !asked.empty())
        asked[std::size_t(c.tableColumn)] = 1;
    return baseRow(c.slot, rowid, fresh, c.tableColumn)[std::size_t(c.tableColumn)];
}

FieldValue Recordset::field(const QString& name)
{
    return field(columnIndex(name));
}

FieldValue Recordset::field(int column)
{
    requireColumn(column, QStringLiteral("Fields"));
    if (m_mode != EditMode::None) {
        if (auto pending = m_pending.find(column); pending != m_pending.end())
            return pending->second;
        if (m_mode == EditMode::AddNew) {
            const ResultColumn& c = keys().columns[std::size_t(column)];
            const TableInfo& info = *keys().tables.front().info;
            if (c.slot == 0 && c.tableColumn == info.keyColumn)
                return FieldValue(newKey());
            return {};
        }
        // Under Edit each field is read as the file holds it now, the one field and not its row.
        return freshField(column);
    }
    return currentValue(column, false);
}

void Recordset::setField(const QString& name, const FieldValue& value)
{
    setField(columnIndex(name), value);
}

void Recordset::setField(int column, const FieldValue& value)
{
    requireColumn(column, QStringLiteral("Fields"));
    const ResultColumn& c = keys().columns[std::size_t(column)];
    if (m_mode == EditMode::None)
        throw EngineError(EngineError::UpdateWithoutEdit,
                          QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                          QStringLiteral("Fields(%1)").arg(c.name), keys().source);
    if (c.slot < 0)
        throw EngineError(EngineError::NotUpdatable,
                          QStringLiteral("Field '%1' can't be updated.").arg(c.name),
                          QStringLiteral("Fields(%1)").arg(c.name), keys().source);
    m_pending[column] = coerceValue(value, c.kind, c.name);
}

std::int64_t Recordset::newKey()
{
    if (!m_newKey)
        m_newKey = m_db->nextKey(*keys().tables.front().info);
    return *m_newKey;
}

void Recordset::edit()
{
    Keyset& k = keys();
    if (!k.updatable)
        throwReadOnly(QStringLiteral("Cannot update."), QStringLiteral("Edit"), k.source);
    // Edit makes sure the rows are still there; the fields read under it are read afresh, so an
    // update never builds on a value read earlier, and a balance change reads one field, not a row.
    for (std::size_t slot = 0; slot < k.tables.size(); ++slot) {
        const std::int64_t rowid = currentRowid(int(slot));
        if (rowid == noRow)
            continue;
        BaseTable& table = k.tables[slot];
        if (!table.exists)
            table.exists = &m_db->prepared(
                QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(sqlName(table.info->name)));
        StatementLease lease = m_db->statement(*table.exists);
        sqlite3_bind_int64(lease.get(), 1, rowid);
        const int rc = sqlite3_step(lease.get());
        if (rc == SQLITE_DONE)
            rowGone(int(slot));
        if (rc != SQLITE_ROW)
            m_db->fail(rc, QStringLiteral("Edit"), table.exists->sql);
        m_cache[slot].valid = false;
    }
    m_pending.clear();
    m_mode = EditMode::Edit;
}

void Recordset::addNew()
{
    Keyset& k = keys();
    if (!k.updatable || k.tables.size() != 1)
        throwReadOnly(QStringLiteral("Cannot add a record."), QStringLiteral("AddNew"), k.source);
    m_newKey.reset();
    m_pending.clear();
    m_mode = EditMode::AddNew;
}

void Recordset::cancelUpdate()
{
    m_newKey.reset();
    m_pending.clear();
    m_mode = EditMode::None;
}

void Recordset::update()
{
    if (m_mode == EditMode::None)
        throw EngineError(EngineError::UpdateWithoutEdit,
                          QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                          QStringLiteral("Update"), keys().source);
    if (m_mode == EditMode::Edit)
        writeEdit();
    else
        writeNew();
    m_pending.clear();
    m_newKey.reset();
    m_mode = EditMode::None;
}

void Recordset::writeEdit()
{
    Keyset& k = keys();
    std::vector<int> columns;
    std::vector<FieldValue> values;
    std::vector<int> tables;
    for (const auto& entry : m_pending)
        tables.push_back(k.columns[std::size_t(entry.first)].slot);
    std::sort(tables.begin(), tables.end());
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
    for (const int slot : tables) {
        columns.clear();
        values.clear();
        for (const auto& [column, value] : m_pending)
            if (k.columns[std::size_t(column)].slot == slot) {
                columns.push_back(k.columns[std::size_t(column)].tableColumn);
                values.push_back(value);
            }
        const std::int64_t rowid = currentRowid(slot);
        if (rowid == noRow)
            throw EngineError(EngineError::NoCurrentRecord, QStringLiteral("No current record."),
                              QStringLiteral("Update"), k.source);
        values.push_back(FieldValue(rowid));
        Database::PreparedStatement*& write = k.updates[{slot, columns}];
        if (!write) {
            const TableInfo& info = *k.tables[std::size_t(slot)].info;
            QStringList sets;
            for (const int tableColumn : columns)
                sets.append(sqlName(info.columns[std::size_t(tableColumn)].name) + QStringLiteral(" = ?"));
            write = &m_db->prepared(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                        .arg(sqlName(info.name), sets.join(QStringLiteral(", "))));
        }
        if (m_db->execute(*write, values.data(), values.size()) != 1)
            throw EngineError(EngineError::RecordDeleted, QStringLiteral("Record is deleted."),
                              QStringLiteral("Update"), k.source);
    }
    // A lookup over an edited field no longer tells where its keys are; it is built again when needed.
    for (const auto& entry : m_pending)
        for (bool numeric : {false, true})
            k.lookups.erase({entry.first, numeric});
}

void Recordset::writeNew()
{
    Keyset& k = keys();
    const TableInfo& info = *k.tables.front().info;
    std::vector<int> columns;
    std::vector<FieldValue> values;
    columns.reserve(m_pending.size() + 1);
    values.reserve(m_pending.size() + 1);
    bool keySet = false;
    for (const auto& [column, value] : m_pending) {
        const int tableColumn = k.columns[std::size_t(column)].tableColumn;
        keySet = keySet || tableColumn == info.keyColumn;
        columns.push_back(tableColumn);
        values.push_back(value);
    }
    // A key already handed out before Update is the row's key; otherwise the database assigns it.
    if (info.keyColumn >= 0 && !keySet && (m_newKey || !info.rowidKey)) {
        columns.push_back(info.keyColumn);
        values.push_back(FieldValue(newKey()));
    }
    Database::PreparedStatement*& write = k.inserts[columns];
    if (!write) {
        QStringList names;
        QStringList marks;
        for (const int tableColumn : columns) {
            names.append(sqlName(info.columns[std::size_t(tableColumn)].name));
            marks.append(QStringLiteral("?"));
        }
        write = &m_db->prepared(names.isEmpty()
                                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlName(info.name))
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(sqlName(info.name), names.join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", "))));
    }
    m_db->execute(*write, values.data(), values.size());
    const std::int64_t rowid = m_db->lastInsertRowid();
    if (!k.loaded) {
        if (k.type == RecordsetType::Dynaset)
            k.addedRowids.push_back(rowid);
        return;
    }
    k.appendRow({rowid}, std::vector<FieldValue>(std::size_t(k.storedCount)));
    const qsizetype row = k.rows - 1;
    for (auto& [key, lookup] : k.lookups) {
        const int column = key.first;
        FieldValue value;
        if (auto pending = m_pending.find(column); pending != m_pending.end())
            value = pending->second;
        else if (k.columns[std::size_t(column)].tableColumn == info.keyColumn)
            value = FieldValue(m_newKey ? *m_newKey : rowid);
        lookup.add(lookupKey(value, lookup.numeric), row);
    }
}

void Recordset::markDeleted(qsizetype row)
{
    Keyset& k = keys();
    if (row >= 0 && row < k.rows && !k.isDeleted(row)) {
        k.deleted[std::size_t(row)] = 1;
        ++k.deletedCount;
    }
}

void Recordset::deleteRecord()
{
    Keyset& k = keys();
    if (!k.updatable || k.tables.size() != 1)
        throwReadOnly(QStringLiteral("Cannot delete."), QStringLiteral("Delete"), k.source);
    if (m_mode != EditMode::None)
        cancelUpdate();
    const qsizetype row = currentPosition();
    const std::int64_t rowid = currentRowid(0);
    const TableInfo& info = *k.tables.front().info;
    m_db->execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sqlName(info.name)),
                  {FieldValue(rowid)});
    markDeleted(row);
}

Recordset::Bookmark Recordset::bookmark()
{
    const qsizetype row = currentPosition();
    if (row < 0 || row >= keys().rows)
        throw EngineError(EngineError::NoCurrentRecord, QStringLiteral("No current record."),
                          QStringLiteral("Bookmark"), keys().source);
    return {m_keys.get(), row};
}

void Recordset::setBookmark(const Bookmark& bookmark)
{
    const Keyset& k = keys();
    if (bookmark.keyset != m_keys.get() || bookmark.row < 0 || bookmark.row >= k.rows)
        throw EngineError(EngineError::InvalidBookmark, QStringLiteral("Not a valid bookmark."),
                          QStringLiteral("Bookmark"), k.source);
    m_sought.reset();
    m_pos = bookmark.row;
}

Recordset Recordset::clone()
{
    ensureLoaded();
    Recordset copy(*m_db, m_keys);
    copy.m_pos = 0;
    copy.skipDeletedForward();
    return copy;
}

void Recordset::findFirst(const QString& criteria)
{
    find(criteria, 0);
}

void Recordset::findNext(const QString& criteria)
{
    find(criteria, currentPosition() + 1);
}

bool Recordset::seekFind(int column, const QString& value)
{
    Keyset& k = keys();
    const ResultColumn& c = k.columns[std::size_t(column)];
    auto seek = k.seeks.find(column);
    if (seek == k.seeks.end()) {
        Keyset::Seek statements;
        // Val of a whole-number column is the column's number, so an equality on it can be sought
        // through the column's index; rows the join drops are dropped by the same query. The keys
        // are read first and the rows then by each key: a list of keys inside the query would
        // build a temporary table on every find.
        if (k.updatable && !k.sorted && c.slot >= 0 && c.kind == FieldKind::Long) {
            const TableInfo& info = *k.tables[std::size_t(c.slot)].info;
            if (leadsIndex(*m_db, info, c.tableColumn)) {
                statements.keys = &m_db->prepared(
                    QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?")
                        .arg(sqlName(info.name), sqlName(info.columns[std::size_t(c.tableColumn)].name)));
                statements.rows = &m_db->prepared(QStringLiteral("SELECT * FROM (%1) WHERE __rowid_%2 = ?")
                                                      .arg(k.rowsSql, QString::number(c.slot)));
                statements.slot = c.slot;
                // A column its name alone picks out is compared in the set's own query, which
                // SQLite seeks through the same index: one statement a find instead of two, the
                // rows in the order of their base rows as the keys would give them.
                const auto sameName = [&c](const ResultColumn& other) {
                    return other.name.compare(c.name, Qt::CaseInsensitive) == 0;
                };
                if (std::count_if(k.columns.begin(), k.columns.begin() + k.resultColumns, sameName) == 1 &&
                    !c.name.startsWith(QStringLiteral("__rowid_"), Qt::CaseInsensitive))
                    statements.rowsByValue =
                        &m_db->prepared(QStringLiteral("SELECT * FROM (%1) WHERE %2 = ? ORDER BY __rowid_%3")
                                            .arg(k.rowsSql, sqlName(c.name), QString::number(c.slot)));
            }
        }
        seek = k.seeks.emplace(column, statements).first;
    }
    const Keyset::Seek& statements = seek->second;
    if (!statements.keys)
        return false;

    const double number = Vb::val(value);
    const auto bindNumber = [number](sqlite3_stmt* statement) {
        if (number == std::floor(number) && std::abs(number) < 9.0e15)
            sqlite3_bind_int64(statement, 1, std::int64_t(number));
        else
            sqlite3_bind_double(statement, 1, number);
    };
    // The rows come from the file as it is now, which is the check every hit needs; a row added
    // since the set opened is not one of its rows.
    std::vector<std::int64_t> ids;
    std::vector<FieldValue> values;
    const auto take = [&](sqlite3_stmt* statement) {
        readResultRow(statement, k, ids, values);
        if (!k.heldAtOpening(ids) && !k.addedBySet(ids))
            return false;
        keepBaseRows(statement, ids);
        m_soughtIds = std::move(ids);
        m_soughtStored = std::move(values);
        m_sought = m_soughtIds.front();
        m_noMatch = false;
        return true;
    };
    if (statements.rowsByValue) {
        StatementLease lease = m_db->statement(*statements.rowsByValue);
        bindNumber(lease.get());
        int rc;
        while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW)
            if (take(lease.get()))
                return true;
        if (rc != SQLITE_DONE)
            m_db->fail(rc, QStringLiteral("FindFirst"), statements.rowsByValue->sql);
        m_noMatch = true;
        return true;
    }

    std::vector<std::int64_t> candidates;
    {
        StatementLease lease = m_db->statement(*statements.keys);
        bindNumber(lease.get());
        int rc;
        while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW)
            candidates.push_back(sqlite3_column_int64(lease.get(), 0));
        if (rc != SQLITE_DONE)
            m_db->fail(rc, QStringLiteral("FindFirst"), statements.keys->sql);
    }
    for (const std::int64_t candidate : candidates) {
        StatementLease lease = m_db->statement(*statements.rows);
        sqlite3_bind_int64(lease.get(), 1, candidate);
        int rc;
        while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW)
            if (take(lease.get()))
                return true;
        if (rc != SQLITE_DONE)
            m_db->fail(rc, QStringLiteral("FindFirst"), statements.rows->sql);
    }
    m_noMatch = true;
    return true;
}

void Recordset::keepBaseRows(sqlite3_stmt* statement, const std::vector<std::int64_t>& ids) const
{
    Keyset& k = keys();
    if (!k.wholeRowsKnown) {
        k.wholeRows.assign(k.tables.size(), {});
        for (std::size_t slot = 0; slot < k.tables.size(); ++slot) {
            std::vector<int> where(k.tables[slot].info->columns.size(), -1);
            for (int c = 0; c < k.resultColumns; ++c) {
                const ResultColumn& column = k.columns[std::size_t(c)];
                if (column.slot == int(slot) && column.tableColumn >= 0 &&
                    where[std::size_t(column.tableColumn)] < 0)
                    where[std::size_t(column.tableColumn)] = c;
            }
            if (std::find(where.begin(), where.end(), -1) == where.end()) {
                k.wholeRows[slot] = std::move(where);
                k.tables[slot].asked.assign(k.tables[slot].info->columns.size(), 0);
            }
        }
        k.wholeRowsKnown = true;
    }
    // The row was just read from the file, so the fields read after the find need not read it
    // again. Only the fields read after earlier finds are kept: a caller reads the same few fields
    // of every row it finds, and any other is read from the file when asked for.
    for (std::size_t slot = 0; slot < k.tables.size(); ++slot) {
        const std::vector<int>& where = k.wholeRows[slot];
        const std::vector<char>& asked = k.tables[slot].asked;
        CachedRow& cached = m_cache[slot];
        cached.valid = false;
        if (where.empty() || ids[slot] == noRow || std::find(asked.begin(), asked.end(), 1) == asked.end())
            continue;
        const auto& columns = k.tables[slot].info->columns;
        cached.values.assign(columns.size(), FieldValue());
        cached.present = asked;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (asked[c])
                cached.values[c] = readValue(statement, where[c], columns[c].kind);
        cached.rowid = ids[slot];
        cached.generation = m_db->generation();
        cached.valid = true;
    }
}

namespace {

/// "Val(Field) = 'digits'", the form a find by key is written in, read without the tokenizer; any
/// other text is left to it.
std::optional<AccessSql::Criterion> keyCriterion(QStringView text)
{
    static constexpr QStringView open = u"Val(";
    static constexpr QStringView middle = u") = '";
    if (!text.startsWith(open) || !text.endsWith(u'\''))
        return std::nullopt;
    const qsizetype nameEnd = text.indexOf(middle, open.size());
    if (nameEnd <= open.size())
        return std::nullopt;
    const QStringView name = text.sliced(open.size(), nameEnd - open.size());
    const QStringView value = text.sliced(nameEnd + middle.size(), text.size() - 1 - nameEnd - middle.size());
    const auto letter = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (!letter(name.front()) || value.isEmpty())
        return std::nullopt;
    for (const QChar c : name)
        if (!letter(c) && !digit(c))
            return std::nullopt;
    for (const QChar c : value)
        if (!digit(c))
            return std::nullopt;
    return AccessSql::Criterion{name.toString(), true, value.toString()};
}

} // namespace

void Recordset::find(const QString& criteria, qsizetype start)
{
    requireType(RecordsetType::Dynaset, QStringLiteral("FindFirst"));
    const std::optional<AccessSql::Criterion> key = keyCriterion(criteria);
    const AccessSql::Criterion criterion = key ? *key : AccessSql::parseCriterion(criteria);
    const int column = columnIndex(criterion.field);
    Keyset& k = keys();
    if (start == 0 && !k.loaded && criterion.numeric && seekFind(column, criterion.value))
        return;
    ensureLoaded();
    const auto lookupId = std::make_pair(column, criterion.numeric);
    auto found = k.lookups.find(lookupId);
    if (found == k.lookups.end()) {
        Lookup lookup;
        lookup.numeric = criterion.numeric;
        const ResultColumn& c = k.columns[std::size_t(column)];
        if (c.slot < 0) {
            for (qsizetype row = 0; row < k.rows; ++row)
                lookup.add(lookupKey(k.storedAt(row, c.stored), criterion.numeric), row);
        } else {
            // One pass over the base table gives every row's value at once.
            const TableInfo& info = *k.tables[std::size_t(c.slot)].info;
            const QString sql =
                QStringLiteral("SELECT rowid, %1 FROM %2")
                    .arg(sqlName(info.columns[std::size_t(c.tableColumn)].name), sqlName(info.name));
            std::unordered_map<std::int64_t, FieldValue> values;
            StatementLease lease = m_db->statement(sql);
            int rc;
            while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW)
                values.emplace(sqlite3_column_int64(lease.get(), 0), readValue(lease.get(), 1, c.kind));
            if (rc != SQLITE_DONE)
                m_db->fail(rc, QStringLiteral("FindFirst"), sql);
            for (qsizetype row = 0; row < k.rows; ++row) {
                auto value = values.find(k.rowid(row, c.slot));
                if (value != values.end())
                    lookup.add(lookupKey(value->second, criterion.numeric), row);
            }
        }
        found = k.lookups.emplace(lookupId, std::move(lookup)).first;
    }

    const LookupKey wanted = criterion.numeric ? LookupKey{true, Vb::val(criterion.value), {}}
                                               : LookupKey{true, 0, criterion.value.toCaseFolded()};
    m_noMatch = true;
    const std::vector<qsizetype>* rows = found->second.rows(wanted);
    if (!rows)
        return;
    const qsizetype savedPos = m_pos;
    const auto savedSought = m_sought;
    for (auto it = std::lower_bound(rows->begin(), rows->end(), start); it != rows->end(); ++it) {
        if (k.isDeleted(*it))
            continue;
        m_sought.reset();
        m_pos = *it;
        // The lookup tells where the key was; the row is read afresh to tell whether it still is.
        // Another program may have deleted or changed it without this connection writing anything.
        try {
            if (sameKey(lookupKey(currentValue(column, true), criterion.numeric), wanted,
                        criterion.numeric)) {
                // A row of a join is there only while each of its base rows is; they are read
                // afresh here, so the fields read after the find are the file's, not a stale copy.
                // The row the key came from was read afresh just now.
                const int keySlot = k.columns[std::size_t(column)].slot;
                for (std::size_t slot = 0; slot < k.tables.size(); ++slot)
                    if (const std::int64_t rowid = k.rowid(*it, int(slot));
                        rowid != noRow && int(slot) != keySlot)
                        baseRow(int(slot), rowid, true);
                m_noMatch = false;
                return;
            }
        } catch (const EngineError& error) {
            if (error.number() != EngineError::RecordDeleted)
                throw;
        }
    }
    m_pos = savedPos;
    m_sought = savedSought;
}
