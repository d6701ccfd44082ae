/*
 * Checks a ledger file for what postings rely on beyond its tables: four named single-column
 * indexes, and five keys the database fills in. missing walks the indexes, then the keys, and
 * gives one phrase for each lack. An absent table is reported alone, without checking its index or
 * key.
 */
#include "host_schema_check.h"

#include "ledger/engine/database.h"

namespace HostSchemaCheck {

namespace {

struct NamedIndex {
    const char* name;
    const char* table;
    const char* column;
};

// Names are compared without regard to case, and each index must cover exactly the one column
// given.
constexpr NamedIndex namedIndexes[] = {
    {"TenantIDIndex", "Tenants", "TenantID"},
    {"UTenantIDIndex", "Units", "UTenantID"},
    {"PropIDIndex", "Properties", "PropID"},
    {"OwnerIDIndex", "Owners", "OwnerID"},
};

struct AssignedKey {
    const char* table;
    const char* column;
};

// Each column must be its table's lone INTEGER PRIMARY KEY in a rowid table.
constexpr AssignedKey assignedKeys[] = {
    {"CheckEntered", "CkID"},       {"CheckDepPrinted", "CkID"}, {"SplitChecks", "CkID"},
    {"SplitPrintedChecks", "CkID"}, {"Transactions", "TransID"},
};

bool sameName(const FieldValue& value, const char* name)
{
    return value.toText().compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

bool hasIndex(Database& db, const NamedIndex& wanted)
{
    // Only the table's first index with the wanted name is judged. A two-column index whose first
    // column is right still fails the size test.
    for (const auto& index :
         db.query(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {FieldValue(wanted.table)})) {
        if (!sameName(index.at(0), wanted.name))
            continue;
        const auto columns =
            db.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index.at(0)});
        return columns.size() == 1 && sameName(columns.front().at(0), wanted.column);
    }
    return false;
}

/// Only a lone INTEGER PRIMARY KEY of a table with rowids is filled in by the database itself.
bool assignsKey(Database& db, const AssignedKey& wanted)
{
    const auto keys =
        db.query(QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?) WHERE pk > 0"),
                 {FieldValue(wanted.table)});
    // The declared type is upper-cased and must be exactly INTEGER. So a key declared INT or
    // BIGINT fails, and so does a key of two columns.
    if (keys.size() != 1 || !sameName(keys.front().at(0), wanted.column) ||
        keys.front().at(1).toText() != QLatin1StringView("INTEGER"))
        return false;
    // WITHOUT ROWID is found by searching the table's CREATE text, and the table name is matched
    // without case.
    return db.query(QStringLiteral(
                        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE "
                        "AND upper(sql) NOT LIKE '%WITHOUT ROWID%'"),
                    {FieldValue(wanted.table)})
               .size() == 1;
}

} // namespace

QStringList missing(Database& db)
{
    QStringList lacks;
    for (const NamedIndex& index : namedIndexes)
        if (!db.hasTable(QString::fromLatin1(index.table)))
            lacks.append(QStringLiteral("the table %1").arg(QLatin1StringView(index.table)));
        else if (!hasIndex(db, index))
            lacks.append(QStringLiteral("the index %1 on %2 (%3)")
                             .arg(QLatin1StringView(index.name), QLatin1StringView(index.table),
                                  QLatin1StringView(index.column)));
    for (const AssignedKey& key : assignedKeys) {
        if (!db.hasTable(QString::fromLatin1(key.table)))
            lacks.append(QStringLiteral("the table %1").arg(QLatin1StringView(key.table)));
        else if (!assignsKey(db, key))
            lacks.append(QStringLiteral("%1 as the key that the database assigns in %2")
                             .arg(QLatin1StringView(key.column), QLatin1StringView(key.table)));
    }
    return lacks;
}

} // namespace HostSchemaCheck
