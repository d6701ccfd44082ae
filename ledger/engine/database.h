#pragma once

#include "field_value.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Recordset;

enum class RecordsetType { Table = 1, Dynaset = 2 };

/// One column of a host table, as the file declares it.
struct TableColumn {
    QString name;
    FieldKind kind;
    bool primaryKey = false;
};

/// What the engine knows of one host table: its columns in file order, its integer key (the
/// autonumber that the database assigns), and its named indexes.
struct TableInfo {
    QString name;
    std::vector<TableColumn> columns;
    int keyColumn = -1;         ///< index of the INTEGER PRIMARY KEY column, or -1
    bool autoIncrement = false; ///< the key is AUTOINCREMENT: ids are never reused
    /// The key is the table's rowid (declared exactly INTEGER), so a row added without it gets the
    /// next key from the database itself.
    bool rowidKey = false;
    int columnIndex(QStringView column) const;
};

/// A prepared statement lent out of the connection's cache and reset when the lease ends.
class StatementLease {
public:
    StatementLease(sqlite3_stmt* statement, bool* busy, bool owned);
    StatementLease(StatementLease&& other) noexcept;
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    StatementLease& operator=(StatementLease&&) = delete;
    ~StatementLease();
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
    bool* m_busy;
    bool m_owned;
};

/// The host's ledger file, opened shared for reading and writing.
///
/// The only place in the program that runs SQL. Record sets, seeks and finds work over it the way the
/// host's own engine does; the custom functions of the host's SQL (Val, Left) are registered here
/// right after the file is opened. The file's persistent settings (journal mode, page size, user
/// version, schema) are never changed.
///
/// Every unit of work that commits on this connection is announced once, by ledgerChanged(), with
/// the tables its statements wrote, and so is a write run outside any unit (its own commit); a screen
/// that shows those tables lists its rows again.
class Database : public QObject {
    Q_OBJECT
public:
    /// Opens an existing ledger file. Throws EngineError 3024 when the file is not there, 3343 when
    /// it is not a database.
    explicit Database(const QString& path, int busyTimeoutMs = 5000);
    /// The connection's page cache: large enough for a posting's working set (SQLite's default of
    /// 2 MB makes a large posting read the same pages again and write changed ones out before the
    /// commit).
    static constexpr int pageCacheKibibytes = 16384;
    /// Sets the connection's page cache (a setting of this connection only; the file's own settings
    /// stay as the host made them).
    void setPageCacheKibibytes(int kibibytes);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Creates a new, empty database file and runs a script of SQLite statements in it. Used by the
    /// sample installation and the tests' fixtures, never on a host's file.
    static void createFile(const QString& path, const QString& script);

    const QString& path() const { return m_path; }

    /// A record set on a table name or an Access SQL text: Table where the caller will Seek,
    /// Dynaset where it will FindFirst or walk.
    Recordset openRecordset(const QString& source, RecordsetType type = RecordsetType::Dynaset);

    /// Runs a script of SQLite statements as they stand (schema, bulk loading of a sample).
    void executeScript(const QString& script);
    /// Runs one SQLite statement with bound values, for bulk loading; returns the rows changed.
    int execute(const QString& sql, const QList<FieldValue>& values = {});
    /// Changes whenever another connection (the host program, another run) has committed a change
    /// to the ledger file since this connection last looked; this connection's own writes leave it
    /// as it is. Read inside a unit of work, it tells whether rows read before the unit may be stale.
    std::int64_t dataVersion();
    /// Whether the file (or the attached schema) holds a table of that name, in any case.
    bool hasTable(const QString& table, const QString& schema = QStringLiteral("main"));
    /// The rowid of the row that the last INSERT on this connection added.
    std::int64_t lastInsertRowid() const;
    /// Runs one SQLite query with bound values and returns its rows (for small reads and tests).
    QList<QList<FieldValue>> query(const QString& sql, const QList<FieldValue>& values = {});

    const TableInfo& tableInfo(const QString& table);
    /// The column an index of the table is built on; EngineError 3800 when there is no such index.
    QString indexColumn(const QString& table, const QString& index);

    // Internal to the engine: statements and error reporting for record sets and units of work.
    StatementLease statement(const QString& sql);
    /// A statement prepared once and kept for the connection's life; a record set holds on to it so
    /// that a write repeated for every row neither builds nor looks up its text again.
    struct PreparedStatement {
        QString sql;
        sqlite3_stmt* statement = nullptr;
        bool busy = false;
        /// The tables the statement writes, read from its plan when it is prepared.
        QStringList writes;
        /// Its tables are already among those the open unit of work will announce.
        bool noted = false;
    };
    PreparedStatement& prepared(const QString& sql);
    StatementLease statement(PreparedStatement& prepared);
    /// Runs a prepared write with its values bound in order; returns the rows changed.
    int execute(PreparedStatement& prepared, const FieldValue* values, std::size_t count);
    [[noreturn]] void fail(int rc, const QString& operation, const QString& sql) const;
    sqlite3* handle() const { return m_db; }
    /// The id that the next row added to the table will receive.
    std::int64_t nextKey(const TableInfo& table);
    /// Counts the writes made through this connection, so record sets know when a row they read
    /// may have changed.
    quint64 generation() const { return m_generation; }
    void noteChange() { ++m_generation; }
    /// How many units of work have rolled back on this connection: what a unit made (a table, a
    /// row) may be gone since, and whoever remembers having made it asks again.
    quint64 rollbacks() const { return m_rollbacks; }
    void noteRollback()
    {
        ++m_rollbacks;
        noteChange();
    }
    /// How many units of work are open; the outermost one holds the file's write lock.
    int& unitDepth() { return m_unitDepth; }
    /// The outermost unit of work has committed: announces the tables written since it began.
    void announceCommit();
    /// The outermost unit of work has begun or rolled back: nothing written so far is announced.
    void forgetWrites();

signals:
    /// A unit of work committed; tables are the names of the tables it wrote, sorted, each once.
    void ledgerChanged(const QStringList& tables);

private:
    void noteWrites(PreparedStatement& prepared);
    void announceIfCommitted();

    QString m_path;
    sqlite3* m_db = nullptr;
    QHash<QString, PreparedStatement*> m_statements;
    std::vector<std::unique_ptr<PreparedStatement>> m_statementStore;
    QHash<QString, std::shared_ptr<TableInfo>> m_tables;
    QHash<QString, QString> m_indexColumns;
    quint64 m_generation = 0;
    quint64 m_rollbacks = 0;
    int m_unitDepth = 0;
    /// Where the statement being prepared records the tables it writes; null between preparations.
    QStringList* m_preparingWrites = nullptr;
    QSet<QString> m_writtenTables;
    std::vector<PreparedStatement*> m_notedStatements;
};

/// A table or column name quoted for SQLite.
QString sqlName(const QString& name);
/// Binds a value to a statement parameter (1-based) as the column kind stores it.
void bindValue(Database& db, sqlite3_stmt* statement, int index, const FieldValue& value, const QString& sql);
/// Reads a result column as a value of the given kind.
FieldValue readValue(sqlite3_stmt* statement, int column, FieldKind kind);
/// Converts a value for a field of the given kind, as the host engine does on assignment.
/// Throws EngineError 3421 when the value cannot be taken by that kind.
FieldValue coerceValue(const FieldValue& value, FieldKind kind, const QString& field);
FieldKind kindOfDeclaredType(const QString& declared);
