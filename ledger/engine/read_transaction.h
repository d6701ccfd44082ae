#pragma once

class Database;

/// The reads of one step (a load, a burst of look-ups) under one shared lock of the ledger file,
/// rather than a lock taken and dropped for every read.
///
/// While it is open the host cannot commit (a rollback-journal file lets no writer finish while a
/// reader holds it), so it lasts no longer than the step: release() it before the program waits for
/// the user, begin() again after. A unit of work ends an open read first, so that what it reads
/// afresh inside its write lock is the file as it is then. Inside a unit of work it does nothing.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    void begin();
    void release();

private:
    Database& m_db;
    bool m_open = false;
};
