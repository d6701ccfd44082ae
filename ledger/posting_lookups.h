#pragma once

#include "ledger/engine/recordset.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Database;

/// The positions of a record set's fields by name, each looked up once: a run that reads and
/// writes the same fields on thousands of rows finds a field by its exact name in a hash rather
/// than by the engine's case-blind search every time. Positions stay valid for the set's life.
class FieldPositions {
public:
    int of(const Recordset& set, const QString& name);
    /// The same for a name given as a literal: found by its address, without making or hashing a
    /// string, for the fields a posting reads and writes on every row.
    int of(const Recordset& set, const char* name);

private:
    QHash<QString, int> m_positions;
    struct Literal {
        const char* address;
        std::string text; ///< what the address held, so that an address used again for other text misses
        int position;
    };
    std::vector<Literal> m_literals;
};

/// The table sets a run of postings seeks its balance rows and post-to ids in, each opened once
/// with its index set, instead of a new record set for every seek of every line. A seek finds the
/// row as the file holds it now; a balance is read afresh under Edit.
class PostingLookups {
public:
    explicit PostingLookups(Database& db);
    PostingLookups(const PostingLookups&) = delete;
    PostingLookups& operator=(const PostingLookups&) = delete;

    /// The table set standing on the row whose key on the named index equals key, or nullptr when
    /// there is none. The same set is returned for the same table and index, so the caller uses
    /// it before seeking that table again.
    Recordset* seek(const QString& table, const QString& index, const FieldValue& key);
    /// A field of the row the table's set stands on.
    FieldValue field(const QString& table, const QString& name);
    /// The position of a field in the table's set (or in any set over that table).
    int position(const QString& table, const QString& name);
    /// The field positions kept for a table, for a set over it that the caller holds.
    FieldPositions& fields(const QString& table);

    /// Another program has committed to the file: rows read before are not trusted any more.
    void forget();

private:
    struct TableSet {
        std::optional<Recordset> set;
        QString index;
        FieldPositions positions;
    };
    TableSet& entry(const QString& table);
    TableSet& tableSet(const QString& table);

    Database& m_db;
    std::map<QString, std::unique_ptr<TableSet>> m_tables;
};
