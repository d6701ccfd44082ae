#include "posted_rows.h"

#include "ledger/engine/database.h"
#include "ledger/engine/grouped_commit.h"
#include "ledger/engine/unit_of_work.h"

namespace {

/// Rows deleted by one statement: a few milliseconds of work, so that a group of them stays within
/// its time.
constexpr int rowsPerStatement = 500;

} // namespace

QString postedMarkCondition()
{
    return QStringLiteral("CkType = 'X' COLLATE BINARY");
}

int removePostedRows(Database& db, const QString& table, int lockMilliseconds)
{
    const QString marked = postedMarkCondition();
    if (db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(sqlName(table), marked)).isEmpty())
        return 0;
    // A statement removes a slice of the marked rows, each slice a small unit of the grouped commit:
    // no statement per row, and the file is never held locked for longer than the time at once.
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2 LIMIT %3)")
            .arg(sqlName(table), marked)
            .arg(rowsPerStatement);
    GroupedCommit group(db, lockMilliseconds);
    int removed = 0;
    for (;;) {
        group.begin();
        UnitOfWork unit(db);
        const int changed = db.execute(sql);
        unit.commit();
        removed += changed;
        if (changed < rowsPerStatement)
            break;
        group.next();
    }
    group.release();
    return removed;
}
