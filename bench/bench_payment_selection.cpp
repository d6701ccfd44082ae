// Opens the payment screen's selection on a ledger file through the engine, the host's own text
// translated, once per sort option, and prints the rows and the time of each opening, with the
// translator's SQLite text of it (names all qualified, so no column kinds are needed to read it).
// Usage: bench_payment_selection LEDGER_FILE
#include "ledger/engine/access_sql.h"
#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"
#include "payments/selection_query.h"

#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_payment_selection LEDGER_FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (const QString& option : SelectionQuery::sortOptions()) {
        Database db(path);
        QElapsedTimer timer;
        timer.start();
        Recordset set = db.openRecordset(SelectionQuery::text(option));
        const qsizetype rows = set.recordCount();
        std::printf("%-12s %6lld rows in %8.3f s\n", qPrintable(option), static_cast<long long>(rows),
                    double(timer.nsecsElapsed()) / 1e9);
    }
    std::printf("SQLite text of \"Payee\": %s\n",
                qPrintable(AccessSql::translate(SelectionQuery::text(QStringLiteral("Payee"))).sql));
    return 0;
}
