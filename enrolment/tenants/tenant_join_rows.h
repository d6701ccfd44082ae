#pragma once

#include "ledger/engine/field_value.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

/// The rows of a query over the tenant join, read once and straight through, with only the fields a
/// file writer needs. A dynaset reads each row's base tables one row at a time when a field is asked
/// for; a writer that goes through every tenant once has no use for that and reads the whole result
/// in one pass instead, in the query's own order.
class TenantJoinRows {
public:
    /// accessSql: the host's query text as it stands; fields: field names of its tables.
    TenantJoinRows(Database& db, const QString& accessSql, const QStringList& fields);

    qsizetype size() const { return m_rows.size(); }
    /// Where a field stands in every row, to be looked up once before going through the rows.
    /// Throws std::logic_error for a field that was not read.
    qsizetype column(const QString& field) const;
    const FieldValue& value(qsizetype row, qsizetype column) const { return m_rows.at(row).at(column); }
    QString text(qsizetype row, qsizetype column) const { return value(row, column).toText(); }

private:
    QStringList m_fields;
    QList<QList<FieldValue>> m_rows;
};
