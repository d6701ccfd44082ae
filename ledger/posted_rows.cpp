#include "posted_rows.h"

#include "ledger/engine/database.h"
#include "ledger/engine/grouped_commit.h"
#include "ledger/engine/recordset.h"

int removePostedRows(Database& db, const QString& table, int lockMilliseconds)
{
    Recordset marked = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE CkType = 'X'").arg(table),
                                        RecordsetType::Dynaset);
    if (marked.recordCount() < 1)
        return 0;
    GroupedCommit group(db, lockMilliseconds);
    int removed = 0;
    for (marked.moveFirst(); !marked.eof(); marked.moveNext()) {
        // The query ignores case as the host's engine does; only this program's own mark counts.
        if (marked.field(QStringLiteral("CkType")).toText() != u"X")
            continue;
        group.begin();
        marked.deleteRecord();
        ++removed;
        group.next();
    }
    group.release();
    return removed;
}
