/*
 * Reads a query's result once by selecting just the requested fields from the translated host
 * query used as a subquery. Each row's values therefore sit in the order of fields, and column()
 * maps a name to that position.
 */
#include "tenant_join_rows.h"

#include "ledger/engine/access_sql.h"
#include "ledger/engine/database.h"

#include <stdexcept>

TenantJoinRows::TenantJoinRows(Database& db, const QString& accessSql, const QStringList& fields)
    : m_fields(fields)
{
    QStringList columns;
    for (const QString& field : fields)
        columns.append(sqlName(field));
    m_rows = db.query(QStringLiteral("SELECT %1 FROM (%2)")
                          .arg(columns.join(QStringLiteral(", ")), AccessSql::translate(accessSql).sql));
}

qsizetype TenantJoinRows::column(const QString& field) const
{
    const qsizetype column = m_fields.indexOf(field);
    // An unknown field throws rather than returning -1, so a misspelt name cannot index a row out
    // of range.
    if (column < 0)
        throw std::logic_error("field not read: " + field.toStdString());
    return column;
}
