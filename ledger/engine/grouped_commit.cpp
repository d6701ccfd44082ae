#include "grouped_commit.h"

#include <QThread>

#include <algorithm>

GroupedCommit::GroupedCommit(Database& db, int lockMilliseconds, Clock clock, Sleep sleep)
    : m_db(db), m_lockMilliseconds(lockMilliseconds), m_clock(std::move(clock)), m_sleep(std::move(sleep)),
      m_commitEstimate(lockMilliseconds / 4)
{
    if (!m_clock)
        m_timer.start();
    if (!m_sleep)
        m_sleep = [](std::int64_t ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

std::int64_t GroupedCommit::now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

void GroupedCommit::begin()
{
    if (!m_group) {
        const std::int64_t free = m_released ? now() - *m_released : m_lockMilliseconds;
        if (const std::int64_t wait = m_lockMilliseconds / 20 - free; wait > 0)
            m_sleep(wait);
        m_group.emplace(m_db);
        // The lock is held from here: BEGIN IMMEDIATE has taken it, after any wait for the host.
        m_groupStart = now();
    }
    m_unitStart = now();
}

void GroupedCommit::next()
{
    if (!m_group)
        return;
    const std::int64_t at = now();
    m_longestUnit = std::max(m_longestUnit, at - m_unitStart);
    if (at - m_groupStart + m_longestUnit + m_commitEstimate >= m_lockMilliseconds)
        release();
}

void GroupedCommit::release()
{
    if (!m_group)
        return;
    const std::int64_t committing = now();
    m_group->commit();
    m_group.reset();
    const std::int64_t done = now();
    m_released = done;
    m_commitEstimate = done - committing;
    m_longestHold = std::max(m_longestHold, done - m_groupStart);
    // A unit slowed once (the machine busy for a moment) shrinks the next groups, not all of them.
    m_longestUnit /= 2;
}
