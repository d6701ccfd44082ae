/*
 * Tests the History screen over a sample ledger in which the command line has already posted one
 * rent run. HistoryRig writes the sample, runs the posting, then opens a Database and a FrmHistory
 * over the same folder, with ScriptedDialogs answering and recording the questions. The tests
 * check the run and payment lists and which reverse buttons are enabled, reversal of a whole run
 * or one payment after a question, the rollback when a reversal fails part way, CSV saving and
 * printing of the selected run, and paging of a long run list.
 */
#include "history/frm_history.h"
#include "history/history_models.h"
#include "ledger/engine/database.h"
#include "tests/support/alt_keys.h"
#include "tests/support/test_support.h"
#include "tests/support/widget_app.h"
#include "ui/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

/// A sample whose report was posted once by the command line, and the History screen over it.
struct HistoryRig {
    // The database and screen are opened only after the posting, so the screen lists the posted
    // run from the start.
    HistoryRig()
    {
        widgetApplication();
        writeSample(folder.path(), 40, 11);
        const CliRun posted =
            runCliOn(folder.path(), {"--yes", "post-rent", folder.file("Corvane/export.csv"), "--deposit",
                                     "1001", "--mgmt-fees"});
        // The command's output is printed on failure, so a broken posting is visible in the test
        // log.
        EXPECT_EQ(posted.status, 0) << posted.out.toStdString();
        db = std::make_unique<Database>(folder.file(QStringLiteral("rmdatafl.mdb")));
        screen = std::make_unique<FrmHistory>(*db, dialogs, folder.path());
    }
    QPushButton* button(const char* name) const
    {
        return screen->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QString cell(QTableView& view, int row, int column) const
    {
        return view.model()->index(row, column).data().toString();
    }
    // Opens a fresh probe for each query, so it reads what is stored at that moment.
    QString sql(const QString& query) const
    {
        return SqlProbe(folder.file(QStringLiteral("rmdatafl.mdb"))).value(query);
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<Database> db;
    // Declared last, so the screen is destroyed before the database it uses.
    std::unique_ptr<FrmHistory> screen;
};

// Lists the one run and its payments with the newest run selected; reversing the run under No
// writes nothing, while reversing one payment under Yes adds a reversal run at the top and marks
// that payment so it cannot be offered again.
TEST(HistoryWindow, ListsTheRunAndItsPaymentsAndReversesOnePaymentAfterAQuestionWhoseDefaultIsNo)
{
    HistoryRig rig;
    FrmHistory& screen = *rig.screen;
    screen.show();
    const int posted = rig.sql(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments")).toInt();
    ASSERT_EQ(screen.runs().rowCount(), 1);
    EXPECT_EQ(rig.cell(screen.runView(), 0, 2), u"RENT");
    EXPECT_EQ(rig.cell(screen.runView(), 0, 4).toInt(), posted);
    EXPECT_TRUE(rig.cell(screen.runView(), 0, 5).startsWith(u'$'));
    EXPECT_EQ(screen.payments().rowCount(), posted) << "the newest run is selected when the screen opens";
    EXPECT_TRUE(rig.button("cmdReverseRun")->isEnabled());
    EXPECT_FALSE(rig.button("cmdReversePayment")->isEnabled()) << "no payment is selected yet";
    expectEveryButtonHasItsOwnAltKey(screen);

    // No: nothing is written.
    rig.dialogs.answer(Dialogs::Answer::No);
    rig.button("cmdReverseRun")->click();
    ASSERT_EQ(rig.dialogs.boxes().size(), 1);
    EXPECT_EQ(rig.dialogs.boxes()[0].buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_EQ(rig.sql(QStringLiteral("SELECT count(*) FROM PaywickRuns")), u"1");

    screen.paymentView().selectRow(0);
    ASSERT_TRUE(rig.button("cmdReversePayment")->isEnabled());
    const QString reference = rig.cell(screen.paymentView(), 0, 0);
    rig.dialogs.answer(Dialogs::Answer::Yes);
    rig.button("cmdReversePayment")->click();
    EXPECT_TRUE(rig.dialogs.boxes().last().text.contains(reference));
    ASSERT_EQ(screen.runs().rowCount(), 2);
    EXPECT_EQ(rig.cell(screen.runView(), 0, 2), u"REVERSAL of run 1");
    EXPECT_EQ(rig.cell(screen.runView(), 1, 7), u"2");
    EXPECT_EQ(screen.runView().currentIndex().row(), 1) << "the reversed run stays selected";
    EXPECT_EQ(rig.cell(screen.paymentView(), 0, 6), u"2");
    screen.paymentView().selectRow(0);
    EXPECT_FALSE(rig.button("cmdReversePayment")->isEnabled()) << "a reversed payment is not offered again";

    // The reversal's own run lists the payment it took back, and cannot itself be reversed.
    screen.runView().selectRow(0);
    EXPECT_EQ(screen.payments().rowCount(), 1);
    EXPECT_FALSE(rig.button("cmdReverseRun")->isEnabled());
}

// Pushes one payee's balance close to the currency lower limit so reversing that payment
// overflows; the error must be reported and the counts and totals must match the snapshot taken
// before, showing the whole reversal was undone.
TEST(HistoryWindow, AReversalThatFailsInItsUnitIsReportedAndChangesNothing)
{
    HistoryRig rig;
    // The reversal would take this tenant's balance beyond the range of a currency value.
    SqlProbe(rig.folder.file(QStringLiteral("rmdatafl.mdb")))
        .exec(QStringLiteral("UPDATE Tenants SET TCurrBal = -922337203685000 WHERE 'T' || TenantID = (SELECT "
                             "Payee FROM PaywickPostedPayments ORDER BY rowid LIMIT 1)"));
    // The snapshot joins the transaction count, the tenant and unit balance totals and the run
    // count into one string, so any partial write changes it.
    const QString before = rig.sql(
        QStringLiteral("SELECT (SELECT count(*) FROM Transactions) || '/' || (SELECT total(TCurrBal) FROM "
                       "Tenants) || '/' || "
                       "(SELECT total(UCurrBal) FROM Units) || '/' || (SELECT count(*) FROM PaywickRuns)"));
    rig.dialogs.answer(Dialogs::Answer::Yes);
    rig.button("cmdReverseRun")->click();
    ASSERT_EQ(rig.dialogs.boxes().size(), 2);
    EXPECT_TRUE(rig.dialogs.boxes()[1].text.startsWith(u"Nothing was reversed: ") &&
                rig.dialogs.boxes()[1].text.contains(u"TCurrBal"))
        << rig.dialogs.boxes()[1].text.toStdString();
    EXPECT_EQ(rig.sql(QStringLiteral(
                  "SELECT (SELECT count(*) FROM Transactions) || '/' || (SELECT total(TCurrBal) FROM "
                  "Tenants) || '/' || "
                  "(SELECT total(UCurrBal) FROM Units) || '/' || (SELECT count(*) FROM PaywickRuns)")),
              before);
    EXPECT_EQ(rig.screen->runs().rowCount(), 1);
}

TEST(HistoryWindow, PrintsAndSavesTheSelectedRunsReport)
{
    HistoryRig rig;
    FrmHistory& screen = *rig.screen;
    const QString total = rig.sql(QStringLiteral("SELECT Total FROM PaywickRuns"));
    // The run total in US English currency format with two decimals, as both the CSV and the
    // printed report are expected to show it.
    const QString dollars =
        QStringLiteral("$") +
        QLocale(QLocale::English, QLocale::UnitedStates).toString(total.toDouble(), 'f', 2);

    const QString csv = rig.folder.file(QStringLiteral("saved.csv"));
    QString suggested;
    // Replaces the file chooser: records the suggested name and returns a fixed path, so no dialog
    // opens.
    screen.setSavePath([&](const QString& offered) {
        suggested = offered;
        return csv;
    });
    rig.button("cmdSaveCsv")->click();
    EXPECT_TRUE(suggested.endsWith(u"Paywick_Run_1.csv"));
    EXPECT_TRUE(QString::fromUtf8(readBytes(csv)).contains(dollars)) << dollars.toStdString();

    const QString pdf = rig.folder.file(QStringLiteral("printed.pdf"));
    {
        // The writer goes out of scope before the PDF is read, which finishes and closes the file.
        QPdfWriter writer(pdf);
        screen.printTo(writer);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Waits up to 30000 ms for the external text extractor.
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(dollars));

    // A folder that takes no file: the user is told, nothing is left half written.
    screen.setSavePath(
        [&](const QString&) { return rig.folder.file(QStringLiteral("no-such-folder/run.csv")); });
    // A path inside a folder that does not exist cannot be written, so the user must get a
    // message.
    rig.button("cmdSaveCsv")->click();
    ASSERT_FALSE(rig.dialogs.boxes().isEmpty());
    EXPECT_TRUE(rig.dialogs.boxes().last().text.contains(u"The report could not be written"));
}

// Adds 364 runs to make 365 and opens a new screen, which loads fewer than all of them; fetching
// until canFetchMore is false brings in every row, and the posted run, being the oldest, ends up
// last.
TEST(HistoryWindow, AYearOfRunsIsReadAPageAtATime)
{
    HistoryRig rig;
    SqlProbe(rig.folder.file(QStringLiteral("rmdatafl.mdb")))
        .exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 364) "
                             "INSERT INTO PaywickRuns (Kind, StartedAt, Payments, Total) SELECT 'RENT', "
                             "'2026-01-01T08:00:00', 0, '0' FROM n"));
    FrmHistory screen(*rig.db, rig.dialogs, rig.folder.path());
    RunListModel& runs = screen.runs();
    EXPECT_LT(runs.rowCount(), 365);
    EXPECT_TRUE(runs.canFetchMore({}));
    while (runs.canFetchMore({}))
        runs.fetchMore({});
    EXPECT_EQ(runs.rowCount(), 365);
    EXPECT_EQ(runs.runAt(364)->runId, 1) << "newest first: the posted run is the oldest";
}

} // namespace
