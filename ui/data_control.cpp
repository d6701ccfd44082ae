/*
 * Picks the ledger connection a grid's record source runs on and holds the record set opened from
 * it. refresh() must run before recordset() is used.
 */
#include "data_control.h"

#include "ledger/engine/engine_error.h"

#include <QFileInfo>

Database& DataControl::database()
{
    // An empty name means the shared file. Files are compared through QFileInfo, so two spellings
    // of one path match, and a private connection is reopened only when the path changes.
    const QString path = m_databaseName.isEmpty() && m_shared ? m_shared->path() : m_databaseName;
    if (m_shared && QFileInfo(path) == QFileInfo(m_shared->path()))
        return *m_shared;
    if (!m_own || QFileInfo(m_own->path()) != QFileInfo(path))
        m_own = std::make_unique<Database>(path);
    return *m_own;
}

void DataControl::refresh()
{
    m_recordset.reset();
    m_recordset.emplace(database().openRecordset(m_recordSource, m_type));
}

Recordset& DataControl::recordset()
{
    if (!m_recordset)
        throw EngineError(EngineError::ObjectClosed, QStringLiteral("Object invalid or no longer set."),
                          QStringLiteral("Recordset"), m_recordSource);
    return *m_recordset;
}
