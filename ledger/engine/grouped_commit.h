#pragma once

#include "ledger/engine/unit_of_work.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <optional>

class Database;

/// Runs many small units of work (one posted check each) inside a few larger ones, so that a long
/// run need not pay a durable commit per check, while the ledger file is never held locked for much
/// longer than the given time at once: the host program may be waiting to write too. Each small
/// unit still lands whole (it is a savepoint of the group). Call release() before anything that
/// waits for the user, so no lock is held while a box stands open.
///
/// Between two groups the file is left free for a twentieth of the time (10 ms of 200) before the
/// next group takes it again: a group that began at once after the last one's commit would take the
/// lock back within microseconds, before a program waiting for it (whose busy handler sleeps and
/// tries again) ever got it, and the run would hold the file from start to end in all but name.
///
/// The time counts from the group's BEGIN, when the lock is taken, to the end of its COMMIT, when
/// it is let go. A group is committed before the next unit would carry it past the time: what the
/// units and the commit cost is learned as they run (the longest recent unit, the last commit), so
/// that on a loaded machine or a slow disk the groups grow smaller rather than the hold longer.
class GroupedCommit {
public:
    /// Milliseconds on a steady clock, and a wait of so many milliseconds; by default the process's
    /// own clock and sleep.
    using Clock = std::function<std::int64_t()>;
    using Sleep = std::function<void(std::int64_t)>;

    GroupedCommit(Database& db, int lockMilliseconds, Clock clock = {}, Sleep sleep = {});

    /// Opens a group when none is open, once the file has been free for its moment since the last
    /// one; call before each small unit.
    void begin();
    /// Commits the group when the next unit and the commit would carry its hold past the given
    /// time; call after each small unit.
    void next();
    /// Commits the open group, if any.
    void release();

    /// The longest time a group of this run held the write lock, its commit included.
    std::int64_t longestHoldMilliseconds() const { return m_longestHold; }

private:
    std::int64_t now() const;

    Database& m_db;
    int m_lockMilliseconds;
    Clock m_clock;
    Sleep m_sleep;
    QElapsedTimer m_timer;
    std::optional<UnitOfWork> m_group;
    std::int64_t m_groupStart = 0;
    std::int64_t m_unitStart = 0;
    /// The longest unit of the open group and, halved at each commit, of the ones before it.
    std::int64_t m_longestUnit = 0;
    /// How long the last commit took; before the first, a quarter of the time.
    std::int64_t m_commitEstimate;
    std::int64_t m_longestHold = 0;
    /// When the last group let the lock go; none before the first.
    std::optional<std::int64_t> m_released;
};
