#include "unit_of_work.h"

#include "database.h"

#include <QString>

#include <sqlite3.h>

namespace {

/// The unit's own statements are few and run for every check and line: each is prepared once for
/// the connection rather than parsed again every time.
void run(Database& db, const QString& sql)
{
    db.execute(db.prepared(sql), nullptr, 0);
}

} // namespace

UnitOfWork::UnitOfWork(Database& db) : m_db(db), m_level(db.unitDepth())
{
    // A read of the step still open ends here: the unit reads the file as it is once it holds the lock.
    if (m_level == 0 && !sqlite3_get_autocommit(m_db.handle()))
        run(m_db, QStringLiteral("COMMIT"));
    if (m_level == 0) {
        run(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        m_db.forgetWrites();
    } else
        run(m_db, QStringLiteral("SAVEPOINT pwcrv_unit_%1").arg(m_level));
    ++m_db.unitDepth();
}

UnitOfWork::~UnitOfWork()
{
    if (m_done)
        return;
    --m_db.unitDepth();
    try {
        if (m_level == 0) {
            m_db.forgetWrites();
            m_db.executeScript(QStringLiteral("ROLLBACK"));
        } else
            m_db.executeScript(
                QStringLiteral("ROLLBACK TO pwcrv_unit_%1; RELEASE pwcrv_unit_%1").arg(m_level));
    } catch (...) {
        // A failed rollback leaves SQLite to roll the open transaction back when the file closes.
    }
    m_db.noteRollback();
}

void UnitOfWork::commit()
{
    if (m_level == 0)
        run(m_db, QStringLiteral("COMMIT"));
    else
        run(m_db, QStringLiteral("RELEASE pwcrv_unit_%1").arg(m_level));
    --m_db.unitDepth();
    m_done = true;
    // Announced once the file holds the work, so whoever listens reads what was written.
    if (m_level == 0)
        m_db.announceCommit();
}
