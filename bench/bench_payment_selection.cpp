// Opens the payment screen's selection on a ledger file twice: through the engine's translation of
// the host's text (a nested loop over checks and owners) and through the screen's registered plan.
// Usage: bench_payment_selection LEDGER_FILE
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
    const QString text = SelectionQuery::text(QStringLiteral("Payee"));
    for (const bool planned : {true, false}) {
        Database db(path);
        if (planned)
            db.setQueryPlan(text, SelectionQuery::plan(QStringLiteral("Payee")));
        QElapsedTimer timer;
        timer.start();
        Recordset set = db.openRecordset(text);
        const qsizetype rows = set.recordCount();
        std::printf("%-28s %6lld rows in %8.3f s\n",
                    planned ? "with the screen's plan:" : "host text, translated:",
                    static_cast<long long>(rows), double(timer.nsecsElapsed()) / 1e9);
    }
    return 0;
}
