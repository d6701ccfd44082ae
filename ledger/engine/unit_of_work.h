#pragma once

class Database;

/// A piece of work on the ledger file that lands whole or not at all.
///
/// The outermost unit takes the file's write lock at once (waiting out a host that holds it, up to
/// the busy timeout), so that it never fails half way for want of the lock; inner units are
/// savepoints. Leaving the scope without commit() rolls the unit back, whatever the reason.
class UnitOfWork {
public:
    explicit UnitOfWork(Database& db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void commit();

private:
    Database& m_db;
    int m_level;
    bool m_done = false;
};
