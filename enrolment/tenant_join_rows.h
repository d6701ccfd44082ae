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
    const FieldValue& value(qsizetype row, const QString& field) const;
    QString text(qsizetype row, const QString& field) const { return value(row, field).toText(); }

private:
    QStringList m_fields;
    QList<QList<FieldValue>> m_rows;
};
