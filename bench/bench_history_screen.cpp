// Opens the posting history screen over a ledger file and prints how long it took until the runs
// and the newest run's payments were listed, and how long reading every run page by page takes.
#include "history/frm_history.h"
#include "history/history_models.h"
#include "ledger/engine/database.h"
#include "ui/console_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 3) {
        out << "usage: bench_history_screen LEDGER WORKFOLDER" << Qt::endl;
        return 2;
    }
    Database db(QString::fromLocal8Bit(argv[1]));
    ConsoleDialogs dialogs(out);
    QElapsedTimer timer;
    timer.start();
    FrmHistory screen(db, dialogs, QString::fromLocal8Bit(argv[2]));
    screen.show();
    QApplication::processEvents();
    const qint64 opened = timer.elapsed();
    out << "screen open, " << screen.runs().rowCount() << " runs listed, " << screen.payments().rowCount()
        << " payments shown: " << opened << " ms" << Qt::endl;
    timer.restart();
    while (screen.runs().canFetchMore({}))
        screen.runs().fetchMore({});
    out << "every run read (" << screen.runs().rowCount() << "): " << timer.elapsed() << " ms" << Qt::endl;
    return 0;
}
