#include "read_transaction.h"

#include "database.h"

#include <sqlite3.h>

ReadTransaction::ReadTransaction(Database& db) : m_db(db)
{
    begin();
}

ReadTransaction::~ReadTransaction()
{
    release();
}

void ReadTransaction::begin()
{
    if (m_open || m_db.unitDepth() > 0 || !sqlite3_get_autocommit(m_db.handle()))
        return;
    // Deferred: the shared lock is taken by the first read and kept until release().
    if (sqlite3_exec(m_db.handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        m_open = true;
}

void ReadTransaction::release()
{
    if (!m_open)
        return;
    m_open = false;
    // A unit of work that started meanwhile has ended the read already.
    if (m_db.unitDepth() == 0 && !sqlite3_get_autocommit(m_db.handle()))
        sqlite3_exec(m_db.handle(), "COMMIT", nullptr, nullptr, nullptr);
}
