/*
 * Keeps one table-type record set per table name for a run of postings, opened on first use,
 * together with the index it currently stands on and a cache of field positions. seek sets the
 * index only when it differs and leaves the set on the found row, and field and position then read
 * through that same set. forget drops the sets and indexes but keeps the positions, so the next
 * use opens the set again.
 */
#include "posting_lookups.h"

#include "ledger/engine/database.h"

int FieldPositions::of(const Recordset& set, const QString& name)
{
    const auto found = m_positions.constFind(name);
    if (found != m_positions.constEnd())
        return *found;
    const int position = set.fieldIndex(name);
    m_positions.insert(name, position);
    return position;
}

int FieldPositions::of(const Recordset& set, const char* name)
{
    // Both the address and the text must match: an address reused for other text misses here,
    // falls to the name lookup below and adds its own entry.
    for (const Literal& literal : m_literals)
        if (literal.address == name && literal.text == name)
            return literal.position;
    const int position = of(set, QString::fromLatin1(name));
    m_literals.push_back({name, name, position});
    return position;
}

PostingLookups::PostingLookups(Database& db) : m_db(db) {}

PostingLookups::TableSet& PostingLookups::entry(const QString& table)
{
    // operator[] makes an empty pointer for a table not seen before; the TableSet lives on the
    // heap, so references handed out stay at one address.
    std::unique_ptr<TableSet>& found = m_tables[table];
    if (!found)
        found = std::make_unique<TableSet>();
    return *found;
}

PostingLookups::TableSet& PostingLookups::tableSet(const QString& table)
{
    TableSet& found = entry(table);
    if (!found.set)
        found.set.emplace(m_db.openRecordset(table, RecordsetType::Table));
    return found;
}

Recordset* PostingLookups::seek(const QString& table, const QString& index, const FieldValue& key)
{
    TableSet& entry = tableSet(table);
    // A run that seeks one table on the same index line after line skips setIndex on every seek
    // but the first.
    if (entry.index != index) {
        entry.set->setIndex(index);
        entry.index = index;
    }
    entry.set->seek(QStringLiteral("="), key);
    return entry.set->noMatch() ? nullptr : &*entry.set;
}

FieldValue PostingLookups::field(const QString& table, const QString& name)
{
    TableSet& entry = tableSet(table);
    return entry.set->field(entry.positions.of(*entry.set, name));
}

int PostingLookups::position(const QString& table, const QString& name)
{
    TableSet& entry = tableSet(table);
    return entry.positions.of(*entry.set, name);
}

FieldPositions& PostingLookups::fields(const QString& table)
{
    return entry(table).positions;
}

void PostingLookups::forget()
{
    // Positions belong to the table's columns and stay; the sets are opened again when next used.
    for (auto& [table, entry] : m_tables) {
        entry->set.reset();
        entry->index.clear();
    }
}
