#pragma once

#include "ledger/engine/unit_of_work.h"

#include <QElapsedTimer>

#include <optional>

class Database;

/// Runs many small units of work (one posted check each) inside a few larger ones, so that a long
/// run need not pay a durable commit per check, while the ledger file is never held locked for much
/// longer than the given time at once: the host program may be waiting to write too. Each small
/// unit still lands whole (it is a savepoint of the group). Call release() before anything that
/// waits for the user, so no lock is held while a box stands open.
class GroupedCommit {
public:
    GroupedCommit(Database& db, int lockMilliseconds);

    /// Opens a group when none is open; call before each small unit.
    void begin();
    /// Commits the group once it has held the file for the given time; call after each small unit.
    void next();
    /// Commits the open group, if any.
    void release();

private:
    Database& m_db;
    int m_lockMilliseconds;
    std::optional<UnitOfWork> m_group;
    QElapsedTimer m_held;
};
