// Times the tenant participation screen's heavy steps on a program folder, as the windowed program
// does them: opening the screen, each sort change, select-all, and writing the upload file on close;
// then scrolls the real grid through every row. With --sql it prints instead the SQLite texts that
// the screen's queries become, one a line, so the sqlite3 shell can run the very same queries.
//
//   bench_tenant_enrolment FOLDER
//   bench_tenant_enrolment --sql
#include "enrolment/tenants/tenant_update.h"
#include "enrolment/tenants/tenant_update_dialog.h"
#include "ledger/engine/access_sql.h"
#include "ledger/engine/database.h"
#include "ledger/host_queries.h"
#include "ui/data_grid.h"
#include "ui/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>

#include <sys/resource.h>

#include <cstdio>

namespace {

const QString uploadName = QStringLiteral("RM_Corvane_Tenant_Recurring_Upload.csv");

void report(const char* what, qint64 ms)
{
    std::printf("%-40s %8lld ms\n", what, static_cast<long long>(ms));
}

int printSql()
{
    // The screen's queries: the order of each sort option, and the upload's join without one.
    const char* const orders[] = {
        " ORDER BY UAddress, UNumber",
        " ORDER BY Owners.OLastName1, Owners.OFirstName1, Properties.PropName, Units.UAddress",
        " ORDER BY PropName, UAddress",
        " ORDER BY TLastName1, TFirstName1",
        " ORDER BY TACH, TLastName1, TFirstName1",
        "",
    };
    for (const char* order : orders)
        std::printf(
            "%s\n",
            qPrintable(AccessSql::translate(HostQueries::tenantJoin() + QLatin1String(order)).keyedSql));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--sql")
        return printSql();
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_tenant_enrolment FOLDER | --sql\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    Database db(folder.filePath(QStringLiteral("rmdatafl.mdb")));
    ScriptedDialogs dialogs;
    QElapsedTimer timer;

    {
        timer.start();
        TenantUpdate screen(db, folder.filePath(QStringLiteral("Corvane")), uploadName, dialogs);
        screen.load();
        report("open the screen (Rental Unit Address)", timer.elapsed());
        std::printf("rows listed: %d\n", screen.listedCount());
        const int sorts[] = {TenantUpdate::OwnerName, TenantUpdate::PropertyBuildingName,
                             TenantUpdate::TenantName, TenantUpdate::PaywickSort};
        for (int sort : sorts) {
            timer.start();
            screen.setSortOption(sort);
            report(qPrintable(QStringLiteral("sort by %1").arg(TenantUpdate::sortOptions().at(sort))),
                   timer.elapsed());
        }
        screen.setSortOption(TenantUpdate::RentalUnitAddressSort);
        dialogs.answer(Dialogs::Answer::Yes);
        timer.start();
        screen.selectAll(true);
        report("select all (Yes), one unit of work", timer.elapsed());
        timer.start();
        const auto outcome = screen.close();
        report("Save and Exit: the upload file", timer.elapsed());
        if (outcome != TenantUploadOutcome::Written)
            std::printf("the upload was not written: %s\n", qPrintable(dialogs.boxes().last().text));
    }

    {
        // The real window: scrolling to the end a page at a time reads only the rows it shows.
        TenantUpdateDialog window(db, folder.filePath(QStringLiteral("Corvane")), uploadName, dialogs, {});
        window.resize(960, 720);
        window.show();
        QApplication::processEvents();
        const qsizetype widgetsBefore = window.findChildren<QWidget*>().size();
        QScrollBar* bar = window.grid()->verticalScrollBar();
        timer.start();
        int pages = 0;
        for (int value = 0; value < bar->maximum(); value += bar->pageStep(), ++pages) {
            bar->setValue(value);
            window.grid()->viewport()->repaint();
        }
        bar->setValue(bar->maximum());
        window.grid()->viewport()->repaint();
        report(qPrintable(QStringLiteral("scroll through every row (%1 pages)").arg(pages)), timer.elapsed());
        std::printf("widgets in the window: %lld before scrolling, %lld after\n",
                    static_cast<long long>(widgetsBefore),
                    static_cast<long long>(window.findChildren<QWidget*>().size()));
        window.screen().close();
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
