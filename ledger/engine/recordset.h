#pragma once

#include "database.h"
#include "field_value.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

/// A record set over the host file, with the operations of the host's own engine.
///
/// A table set (RecordsetType::Table) walks one table in the order of its current index and finds
/// rows with setIndex + seek. A dynaset (RecordsetType::Dynaset) holds the rows of a table or a query
/// as they were when it opened, keeps for each row the rowid of every base table it came from, and
/// reads field values from those base rows when asked: an edit made through it is written to the
/// row of the table the field came from, and a value changed by another record set is seen. Columns
/// that no base table holds (computed values, the arms of a UNION) are kept as read at opening and
/// cannot be edited.
///
/// A dynaset reads its rows when it is first walked, counted, bookmarked or cloned. Until then,
/// findFirst with a numeric criterion on a whole-number column that leads an index of its base
/// table seeks the matching rows through that index, so a find costs the same whatever the size of
/// the set. Otherwise findFirst builds a lookup of its field once per record set (shared with
/// clones) and reuses it, so finding each of many keys does not scan the set each time. Every hit is checked
/// against the row as the file holds it now, whoever wrote since, so a row whose key was changed or that was
/// deleted (by this program or by another) is not found. A row added, or changed to a key it did not
/// have, by another program while the set is open is not seen until requery() or a new set, as with
/// the rows themselves.
class Recordset {
public:
    /// Positions are kept as bookmarks; a bookmark taken on a clone is valid on its source.
    struct Bookmark {
        const void* keyset = nullptr;
        qsizetype row = -1;
        bool operator==(const Bookmark&) const = default;
    };

    Recordset(Database& db, const QString& source, RecordsetType type);
    Recordset(Recordset&& other) noexcept;
    Recordset& operator=(Recordset&& other) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset();

    RecordsetType type() const;
    void close();
    /// Requery: reads the set's rows again from the file, as a new set on the same source would,
    /// and stands on the first. Clones made before keep the rows they had.
    void requery();

    bool eof();
    void moveFirst();
    void moveNext();
    /// The rows of the set that have not been deleted.
    qsizetype recordCount();

    /// Table sets: the named index of the table that seek and the walk order use.
    void setIndex(const QString& index);
    /// Table sets: comparison "=" on the current index's single key.
    void seek(const QString& comparison, const FieldValue& key);
    /// Dynasets: "Val(<field>) = '<n>'" or "<field> = <value>".
    void findFirst(const QString& criteria);
    void findNext(const QString& criteria);
    bool noMatch() const { return m_noMatch; }

    /// Fields(name): a field by its name, or "Table.Field"; EngineError 3265 when there is none.
    FieldValue field(const QString& name);
    void setField(const QString& name, const FieldValue& value);
    /// The position of a field among the set's columns, for loops that read or write the same
    /// fields on many rows; EngineError 3265 when there is none. Positions stay valid for the set's
    /// life, across requery.
    int fieldIndex(const QString& name) const;
    FieldValue field(int position);
    void setField(int position, const FieldValue& value);

    void edit();
    void addNew();
    void update();
    void cancelUpdate();
    /// Deletes the current row; the position stays on it, so moveNext goes on to the next row.
    void deleteRecord();

    Bookmark bookmark();
    void setBookmark(const Bookmark& bookmark);
    /// A second record set over the same rows, with a position of its own.
    Recordset clone();

    struct Keyset;

private:
    enum class EditMode { None, Edit, AddNew };

    Recordset(Database& db, std::shared_ptr<Keyset> keys);

    Keyset& keys() const;
    void ensureLoaded() const;
    void requireType(RecordsetType type, const QString& operation) const;
    int columnIndex(const QString& name) const;
    void requireColumn(int position, const QString& operation) const;
    FieldValue freshField(int column) const;
    [[noreturn]] void rowGone(int slot) const;
    std::int64_t newKey();
    std::int64_t currentRowid(int slot) const;
    qsizetype currentPosition();
    /// The base row of a slot; with a column, a row kept with that column's value will do.
    const std::vector<FieldValue>& baseRow(int slot, std::int64_t rowid, bool fresh, int column = -1) const;
    qsizetype requireRow() const;
    FieldValue currentValue(int column, bool fresh) const;
    void skipDeletedForward();
    void find(const QString& criteria, qsizetype start);
    bool seekFind(int column, const QString& value);
    /// Keeps the base rows of a found row, as the find's result holds them, for the fields read next.
    void keepBaseRows(sqlite3_stmt* statement, const std::vector<std::int64_t>& ids) const;
    FieldValue storedValue(int column) const;
    void writeEdit();
    void writeNew();
    void markDeleted(qsizetype row);

    Database* m_db = nullptr;
    std::shared_ptr<Keyset> m_keys;
    qsizetype m_pos = 0;
    /// A row found outside the walk order (a table seek, or a dynaset find through an index before
    /// the set was walked), placed in the walk order only when a walk needs it.
    std::optional<std::int64_t> m_sought;
    /// Dynasets: the found row's rowid of every base table, and its values kept as read.
    std::vector<std::int64_t> m_soughtIds;
    std::vector<FieldValue> m_soughtStored;
    bool m_noMatch = false;
    EditMode m_mode = EditMode::None;
    std::map<int, FieldValue> m_pending;
    /// The key of the row being added, once something has asked for it before Update.
    std::optional<std::int64_t> m_newKey;

    struct CachedRow {
        std::int64_t rowid = 0;
        quint64 generation = 0;
        bool valid = false;
        std::vector<FieldValue> values;
        /// Which of the values were read, when not all of them were; empty for a whole row.
        std::vector<char> present;
    };
    mutable std::vector<CachedRow> m_cache;
};

/// A table set on the row whose key on the named index equals key, or nothing when there is none.
std::optional<Recordset> seekTable(Database& db, const QString& table, const QString& index,
                                   const FieldValue& key);
