#include "grouped_commit.h"

GroupedCommit::GroupedCommit(Database& db, int lockMilliseconds)
    : m_db(db), m_lockMilliseconds(lockMilliseconds)
{
}

void GroupedCommit::begin()
{
    if (m_group)
        return;
    m_group.emplace(m_db);
    m_held.start();
}

void GroupedCommit::next()
{
    if (m_group && m_held.elapsed() >= m_lockMilliseconds)
        release();
}

void GroupedCommit::release()
{
    if (!m_group)
        return;
    m_group->commit();
    m_group.reset();
}
