/*
 * Drives the Paywick download review window, FrmDownload, through its real widgets, keys and
 * mouse, and checks its captions, row deletion and undo, the posting question, the printed report
 * and the ledger rows a posting writes. Each DownloadScreen test writes a report into its
 * DownloadRig, queues that path as the reply to the screen's file prompt, loads the screen and
 * shows it. Answers to later questions are queued on rig.dialogs before the click that asks them.
 * Menus and modal dialogs block the call that opens them, so a zero-delay timer queued before that
 * call drives them from inside their own event loop. Printing is checked through PrintScreen's
 * returned rows and page count, and through the words pdftotext reads back from the PDF.
 */
#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "download/download_print.h"
#include "download/frm_download.h"
#include "download/review_column.h"
#include "download_rig.h"
#include "tests/support/menu_rig.h"
#include "tests/support/widget_app.h"
#include "tools/fake_platform.h"
#include "ui/busy_progress.h"
#include "ui/data_grid.h"
#include "ui/qt_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets its own rig, fake platform and screen. The screen is declared last, so it is
// destroyed before the rig and platform it was built with. It stays empty until open, or the test
// itself, builds it.
class DownloadScreen : public ::testing::Test {
protected:
    // The order is fixed: the report must be on disk, and its path queued as the dialogs' reply,
    // before load asks for the file. A failed ASSERT_EQ returns only from this helper, not from
    // the calling test.
    void open(const QByteArray& report)
    {
        widgetApplication();
        writeBytes(rig.reportPath(), report);
        screen = std::make_unique<FrmDownload>(rig.settings, rig.dialogs, platform);
        // load takes this queued path as the answer to its file prompt.
        rig.dialogs.reply(rig.reportPath());
        ASSERT_EQ(screen->load(), DownloadReview::LoadOutcome::Loaded);
        screen->show();
        // Lets the shown window lay itself out and handle pending events before a test reads
        // sizes, focus or labels.
        QCoreApplication::processEvents();
    }
    // Looks a child up by objectName. It returns null when no child of type T has that name, so
    // tests that go on to use the result assert it first.
    template <typename T> T* find(const char* name)
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    // Sends a synthetic focus-out to the deposit box without moving real focus. This runs the
    // screen's leave handling, as the message checks after it show, as if the user had tabbed
    // away.
    void leaveDepositBox()
    {
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(find<QLineEdit>("txtCreateDeposit"), &left);
    }

    DownloadRig rig;
    FakePlatform platform;
    std::unique_ptr<FrmDownload> screen;
};

// Builds payments g1 to gN. Odd i goes to tenant T1 and even i to T2, and the amount is 100+i. For
// 3 lines that gives 101, 102 and 103, totalling the $306.00 the tests expect.
QByteArray report(int lines)
{
    QStringList payments;
    for (int i = 1; i <= lines; ++i)
        payments.append(DownloadRig::line(QStringLiteral("g%1").arg(i),
                                          i % 2 ? QStringLiteral("T1") : QStringLiteral("T2"),
                                          QStringLiteral("%1.00").arg(100 + i)));
    return DownloadRig::report(payments);
}

// On a three-payment report, checks every button caption and state, the group and label texts and
// the grid's header and first amount. It then checks that choosing the third remark option enables
// the free-text remark box.
TEST_F(DownloadScreen, ShowsEveryControlWithItsCaption)
{
    open(report(3));
    EXPECT_EQ(screen->windowTitle(), u"Paywick Payment Download");
    const QList<std::pair<const char*, const char*>> buttons{{"cmdUpdate", "&Update Rentmoor Ledgers NOW"},
                                                             {"cmdPrintScreen", "&Print Screen"},
                                                             {"cmdDeleteAll", "&Delete ALL"},
                                                             {"cmdExit", "&Exit"}};
    for (const auto& [name, caption] : buttons) {
        SCOPED_TRACE(name);
        QPushButton* b = find<QPushButton>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromLatin1(caption));
        EXPECT_TRUE(b->isEnabled());
        // A default or autoDefault button would fire on Enter anywhere in the window. Neither is
        // allowed here, so Enter can never post.
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << "Enter never posts";
    }
    EXPECT_EQ(find<QGroupBox>("fraPostMgmtFees")->title(), u"Post Management Fees");
    EXPECT_EQ(find<QCheckBox>("chkPostMgmtFees")->text(),
              u"Post a managment fee on each rent income transaction.");
    EXPECT_EQ(find<QGroupBox>("frmCreateDeposit")->title(), u"Create Deposit:");
    EXPECT_TRUE(find<QCheckBox>("chkCreateDeposit")->isChecked());
    EXPECT_EQ(find<QGroupBox>("optRemark")->title(), u"Transaction Remark Choices:");
    EXPECT_TRUE(find<QRadioButton>("optRemark0")->isChecked());
    EXPECT_FALSE(find<QLineEdit>("txtRemark")->isEnabled());
    EXPECT_EQ(find<QLabel>("labTotal")->text(), u"Total of Paywick Payments:");
    // 101 + 102 + 103 = 306.
    EXPECT_EQ(find<QLabel>("labTransTotal")->text(), u"$306.00");
    EXPECT_EQ(find<QLabel>("labPaywickPayments")->text(), u"Number of Paywick Payments: 3");
    EXPECT_TRUE(find<QLabel>("labDelete")->text().startsWith(u"Note: To delete a single row"));
    EXPECT_TRUE(find<QLabel>("labDeposits")->text().startsWith(u"The tenant rent payments below"));
    DataGrid* grid = find<DataGrid>("gridACHDownload");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // Header section 4 and column 6 are zero-based model indexes.
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), u"Rental Unit Address");
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), u"$101.00");

    find<QRadioButton>("optRemark2")->click();
    EXPECT_TRUE(find<QLineEdit>("txtRemark")->isEnabled());
    EXPECT_EQ(screen->review().remarkChoice(), 2);

    // Runs only when PWCRV_SCREENSHOT names an output file. It waits for painting, then captures
    // the whole screen with ImageMagick's import. When the variable is unset, nothing happens.
    if (const QByteArray shot = qgetenv("PWCRV_SCREENSHOT"); !shot.isEmpty()) {
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(shot)});
    }
}

// Deleting the middle row of three leaves g1 and g3, so the total is 101 + 103 = 204. The deposit
// box rejects "12A" when left, and Enter in it posts nothing. Leaving it with "  808 " trims the
// value to 808.
TEST_F(DownloadScreen, DeleteKeyThenPostWritesTheLedgerAndCloses)
{
    open(report(3));
    DataGrid* grid = find<DataGrid>("gridACHDownload");
    grid->setFocus();
    grid->selectRow(1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(find<QLabel>("labPaywickPayments")->text(), u"Number of Paywick Payments: 2");
    EXPECT_EQ(find<QLabel>("labTransTotal")->text(), u"$204.00");

    QLineEdit* deposit = find<QLineEdit>("txtCreateDeposit");
    QTest::keyClicks(deposit, QStringLiteral("12A"));
    leaveDepositBox();
    EXPECT_EQ(rig.dialogs.messages().back().text, u"Please enter a number only for the Deposit Number");
    deposit->clear();
    QTest::keyClicks(deposit, QStringLiteral("  808 "));
    QTest::keyClick(deposit, Qt::Key_Return);
    EXPECT_TRUE(screen->isVisible()) << "Enter after the deposit number posts nothing";
    EXPECT_EQ(rig.sql("SELECT count(*) FROM Transactions"), u"0");
    leaveDepositBox();
    EXPECT_EQ(deposit->text(), u"808");
    // Turns management fees on, which adds an expense line for each posted income line.
    find<QCheckBox>("chkPostMgmtFees")->click();

    // Queued before the click, because the Update button asks its question synchronously and takes
    // this answer.
    rig.dialogs.answer(Dialogs::Answer::Yes);
    QTest::mouseClick(find<QPushButton>("cmdUpdate"), Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible()) << "a posted screen closes without asking";
    SqlProbe probe(rig.ledger);
    // Two income rows and two fee expenses at 8 percent: 101 × 0.08 = 8.08 and 103 × 0.08 = 8.24.
    // Every row carries deposit 808. g1 and g3 are both odd, so both belong to tenant T1, which
    // gives TransTID 1 on every row.
    EXPECT_EQ(
        probe.rows(
            "SELECT TransTID, TransAmount, TransType, TransCheckNumber FROM Transactions ORDER BY TransID"),
        (QList<QStringList>{{"1", "101", "I", "808"},
                            {"1", "103", "I", "808"},
                            {"1", "-8.08", "E", "808"},
                            {"1", "-8.24", "E", "808"}}));
    // The deposit record totals only the income rows, 101 + 103 = 204, not the fees.
    EXPECT_EQ(probe.value("SELECT CkNumber || ' ' || CkAmount FROM CheckDepPrinted"), u"808 204");
}

// Deletes rows through the context-menu action and by a right click. It checks that Exit asks
// while rows remain, then that Delete ALL empties the list and lets Exit close without asking.
TEST_F(DownloadScreen, ContextMenuDeleteAllAndTheLeaveQuestion)
{
    open(report(3));
    DataGrid* grid = find<DataGrid>("gridACHDownload");
    grid->selectRow(0);
    // Deletes the highlighted row g1 through the action, so g2 becomes the first row.
    screen->findChild<QAction*>(QStringLiteral("actDeleteRow"))->trigger();
    EXPECT_EQ(screen->review().count(), 2);
    EXPECT_EQ(grid->model()->index(0, DownloadColumnGatewayID - 1).data().toString(), u"g2");

    // A right click on a row offers "Delete row" for that row, whichever row was highlighted before.
    QString offered;
    // Queued before the right click, because the menu's exec blocks until it closes. The timer
    // fires inside that loop, records the first item's text, then moves to the first item with
    // Down and chooses it with Return.
    QTimer::singleShot(0, screen.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        offered = menu->actions().value(0)->text();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // At this point row 1 holds g3, so the right click removes g3 and leaves only g2.
    const QPoint onSecondRow = grid->visualRect(grid->model()->index(1, 4)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onSecondRow,
                                 grid->viewport()->mapToGlobal(onSecondRow));
    QApplication::sendEvent(grid->viewport(), &rightClick);
    EXPECT_EQ(offered, u"Delete row");
    EXPECT_EQ(screen->review().count(), 1);
    EXPECT_EQ(grid->model()->index(0, DownloadColumnGatewayID - 1).data().toString(), u"g2");

    // With rows left, Exit asks the leave question, and No keeps the screen open.
    rig.dialogs.answer(Dialogs::Answer::No);
    find<QPushButton>("cmdExit")->click();
    EXPECT_TRUE(screen->isVisible()) << "No keeps the screen open";
    EXPECT_EQ(rig.dialogs.boxes().back().title, u"Paywick Transaction Posting");

    rig.dialogs.answer(Dialogs::Answer::Yes);
    // Delete ALL, once confirmed, empties the grid and disables the three buttons that need rows.
    // The total label then reads a bare 0 rather than a dollar amount.
    find<QPushButton>("cmdDeleteAll")->click();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    for (const char* name : {"cmdUpdate", "cmdPrintScreen", "cmdDeleteAll"})
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
    EXPECT_EQ(find<QLabel>("labTransTotal")->text(), u"0");
    // The box count is saved, so the check after Exit proves that leaving an empty list asked
    // nothing.
    const auto asked = rig.dialogs.boxes().size();
    find<QPushButton>("cmdExit")->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(rig.dialogs.boxes().size(), asked);
}

// Ninety rows do not fit on one landscape Letter page, so the print needs more than one page. The
// last progress call must report 90 of 90 so the window's progress dialog can end.
TEST_F(DownloadScreen, ThePrintWritesOneLinePerRowOverAsManyPagesAsNeeded)
{
    open(report(90));
    screen->review().setDepositText(QStringLiteral("4242"));
    const QString pdf = rig.folder.file(QStringLiteral("review.pdf"));
    PrintedReview printed;
    QList<std::pair<int, int>> progress;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Landscape);
        printed = PrintScreen(writer, screen->review(), QDateTime(QDate(2026, 12, 1), QTime(9, 30)),
                              [&](int done, int total) {
                                  progress.append({done, total});
                              });
    }
    ASSERT_EQ(printed.rows.size(), 90);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.back(), std::make_pair(90, 90))
        << "the window's progress dialog is told the print ended";
    // A printed row is pipe-separated. Field 7 (zero-based) is the gateway ID, which the check on
    // the last row reads.
    EXPECT_EQ(printed.rows[0], u"1|O1|1|Lee, Ann|1 Elm St|$101.00|12/01/2026 09:15:00|g1|ACH|SALE");
    EXPECT_EQ(printed.rows[89].section(u'|', 7, 7), u"g90");
    EXPECT_GT(printed.pages, 1);
    const QByteArray bytes = readBytes(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counts page objects by "/Type /Page" followed by a newline, a carriage return or a space.
    // This excludes "/Type /Pages", so the total should equal the pages drawn.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              printed.pages)
        << "every page drawn is in the file";
}

/// The words of a PDF as a reader finds them, with their left and right edges in points.
struct PdfWord {
    QString text;
    // Left and right edges in points, as pdftotext reports them. Vertical positions are not kept,
    // so only horizontal margins can be checked.
    double left = 0;
    double right = 0;
};

// Runs pdftotext -bbox, which writes an HTML-like page of word elements with their boxes to
// standard output ("-"). A missing tool, more than a minute's run or a non-zero exit adds a test
// failure and returns no words, leaving pageWidth unchanged.
QList<PdfWord> pdfWords(const QString& pdf, double* pageWidth)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << pdf.toStdString();
        return {};
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    *pageWidth = page.match(html).captured(1).toDouble();
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<PdfWord> words;
    // Only &amp; is turned back into &. Any other entity stays as written in the word's text.
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        words.append({m.captured(3).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                      m.captured(1).toDouble(), m.captured(2).toDouble()});
    return words;
}

// Prints three payable rows plus one for tenant T77, which the report marks SKIPPED. It then reads
// the PDF back to check the margins and that neighbouring cells print as separate words.
TEST_F(DownloadScreen, ThePrintedReportReadsAsColumnsWithinTheMargins)
{
    // Keeps the lines of report(3) without its first line, adds g4 for T77, and has
    // DownloadRig::report build the whole report again.
    QStringList lines = QString::fromUtf8(report(3)).split(u'\n', Qt::SkipEmptyParts).mid(1);
    lines.append(DownloadRig::line(QStringLiteral("g4"), QStringLiteral("T77")));
    open(DownloadRig::report(lines));
    screen->review().setDepositText(QStringLiteral("4242"));
    const QString pdf = rig.folder.file(QStringLiteral("readable.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Landscape);
        PrintScreen(writer, screen->review(), QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    }
    double pageWidth = 0;
    const QList<PdfWord> words = pdfWords(pdf, &pageWidth);
    ASSERT_FALSE(words.isEmpty());
    QStringList texts;
    for (const PdfWord& w : words) {
        texts.append(w.text);
        // Half an inch is 36 points; nothing is printed against the edge of the paper.
        EXPECT_GE(w.left, 35.0) << w.text.toStdString();
        EXPECT_LE(w.right, pageWidth - 35.0) << w.text.toStdString();
    }
    // Neighbouring cells stay apart: a run-together "AmountDate" or "$101.0012/01/2026" is not read.
    for (const char* expected : {"#", "OID", "Amount", "Date", "Gateway", "Type", "$101.00", "$102.00",
                                 "12/01/2026", "O1", "O2", "g3", "Number", "$306.00", "4242"}) {
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected)))
            << expected << " in: " << texts.join(u' ').toStdString();
    }
    EXPECT_EQ(texts.count(QStringLiteral("SKIPPED")), 2) << "a skipped row reads whole in OID and Method";
}

TEST_F(DownloadScreen, EveryCellReadsWholeInItsColumnAndAllColumnsFitTheScreen)
{
    // The three rows cover a normal payment, a skipped tenant and a five-digit amount, the widest
    // texts the columns must hold.
    open(DownloadRig::report({DownloadRig::line("g1", "T1"), DownloadRig::line("g2", "T77"),
                              DownloadRig::line("g3", "T3", "21234.56")}));
    // Gives the shown grid time to size its columns before widths are measured.
    QTest::qWait(50);
    DataGrid* grid = find<DataGrid>("gridACHDownload");
    const QFontMetrics metrics(grid->font());
    // A cell fits when its text plus 8 pixels of padding is no wider than its column. For example,
    // text 60 pixels wide needs a column of at least 68.
    const auto fits = [&](const QString& text, int column) {
        return metrics.horizontalAdvance(text) + 8 <= grid->columnWidth(column);
    };
    // Starts from the row-number header's width, so the sum is the full width the rows take in the
    // viewport.
    int allColumns = grid->verticalHeader()->width();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        allColumns += grid->columnWidth(c);
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QString text = grid->model()->index(r, c).data().toString();
            EXPECT_TRUE(fits(text, c)) << text.toStdString() << " in column " << c;
        }
    }
    // None of these rows shows POSTED BEFORE, but the Method column must still have room for it.
    EXPECT_TRUE(fits(QStringLiteral("POSTED BEFORE"), DownloadColumnMethod - 1));
    // A long list adds the vertical scroll bar; the columns still fit beside it.
    EXPECT_LE(allColumns + grid->verticalScrollBar()->sizeHint().width(), grid->viewport()->width())
        << "no column is out of sight when the screen opens";
    // The whole window frame must fit a 1280 by 1024 screen.
    EXPECT_LE(screen->frameGeometry().width(), 1280);
    EXPECT_LE(screen->frameGeometry().height(), 1024);
}

// Update first checks the deposit number and only then asks a Yes/No question whose default is No.
// It also checks that the question names the count, the total and any deposit, and that unticking
// Create Deposit drops the deposit from the question.
TEST_F(DownloadScreen, PostingAsksFirstAndEnterAnswersNo)
{
    open(report(3));
    QPushButton* update = find<QPushButton>("cmdUpdate");
    QTest::mouseClick(update, Qt::LeftButton);
    // Only the first 36 characters are compared. The loop after it proves no question was asked
    // while the deposit number was missing.
    EXPECT_EQ(rig.dialogs.boxes().back().text.left(36), u"You MUST enter a Deposit Number if y")
        << "the deposit number is checked before the question";
    for (const auto& box : rig.dialogs.boxes())
        EXPECT_NE(box.kind, ScriptedDialogs::Kind::Question);

    // A number typed but not yet left is what the question names.
    QTest::keyClicks(find<QLineEdit>("txtCreateDeposit"), QStringLiteral("555"));
    // No is queued for the question that follows the click.
    rig.dialogs.answer(Dialogs::Answer::No);
    QTest::mouseClick(update, Qt::LeftButton);
    const ScriptedDialogs::Box asked = rig.dialogs.boxes().back();
    EXPECT_EQ(asked.text, u"Post 3 payments totalling $306.00 to the Rentmoor ledgers, with deposit 555?");
    EXPECT_EQ(asked.title, u"Paywick");
    EXPECT_EQ(asked.buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_TRUE(screen->isVisible()) << "No posts nothing and keeps the screen";
    EXPECT_EQ(rig.sql("SELECT count(*) FROM Transactions"), u"0");

    // Unticking Create Deposit removes both the deposit check and the deposit clause from the
    // question. Yes then posts all 3 rows and closes the screen.
    find<QCheckBox>("chkCreateDeposit")->click();
    rig.dialogs.answer(Dialogs::Answer::Yes);
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_EQ(rig.dialogs.boxes()[rig.dialogs.boxes().size() - 2].text.isEmpty(), false);
    bool askedWithoutDeposit = false;
    // Searches every box, not just the last, for the question without a deposit.
    for (const auto& box : rig.dialogs.boxes())
        askedWithoutDeposit =
            askedWithoutDeposit || box.text == u"Post 3 payments totalling $306.00 to the Rentmoor ledgers?";
    EXPECT_TRUE(askedWithoutDeposit);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(rig.sql("SELECT count(*) FROM Transactions"), u"3");
}

TEST_F(DownloadScreen, NothingPostableAsksNothing)
{
    // One payment for tenant T77 and one whose amount is "$" leave nothing that can be posted.
    open(DownloadRig::report({DownloadRig::line("g1", "T77"), DownloadRig::line("g2", "T1", "$")}));
    QTest::keyClicks(find<QLineEdit>("txtCreateDeposit"), QStringLiteral("9"));
    // Drops the boxes recorded during the load, so only boxes from the click are counted.
    rig.dialogs.clear();
    QTest::mouseClick(find<QPushButton>("cmdUpdate"), Qt::LeftButton);
    ASSERT_EQ(rig.dialogs.boxes().size(), 1);
    EXPECT_EQ(rig.dialogs.boxes()[0].kind, ScriptedDialogs::Kind::Message);
    EXPECT_TRUE(rig.dialogs.boxes()[0].text.startsWith(u"No payment in the list can be posted"));
}

// Delete ALL and Exit must both ask with No as the default. The real QtDialogs box is then checked
// to show that Enter picks that default.
TEST_F(DownloadScreen, DestructiveQuestionsDefaultToNoAndEnterAnswersNo)
{
    open(report(2));
    rig.dialogs.answer(Dialogs::Answer::No);
    find<QPushButton>("cmdDeleteAll")->click();
    EXPECT_EQ(rig.dialogs.boxes().back().buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_EQ(screen->review().count(), 2);
    rig.dialogs.answer(Dialogs::Answer::No);
    find<QPushButton>("cmdExit")->click();
    EXPECT_EQ(rig.dialogs.boxes().back().title, u"Paywick Transaction Posting");
    EXPECT_EQ(rig.dialogs.boxes().back().buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_TRUE(screen->isVisible());

    // The real box: Enter takes the default button.
    QtDialogs boxes(screen.get());
    // Enter must give No when the buttons default to No, and Yes for plain YesNo.
    for (const auto& [buttons, expected] : {std::pair{Dialogs::Buttons::YesNoDefaultNo, Dialogs::Answer::No},
                                            std::pair{Dialogs::Buttons::YesNo, Dialogs::Answer::Yes}}) {
        // ask blocks in the modal box's own loop. This timer, queued first, presses Return on
        // whichever modal widget is active.
        QTimer::singleShot(0, screen.get(), [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(boxes.ask(QStringLiteral("Erase?"), QStringLiteral("Paywick"), buttons), expected);
    }
}

// Tests Delete, Ctrl+Z and the Undo Delete button. Undo restores rows at their old places, in the
// reverse order of deletion, until nothing is left to restore. Every restored row is then posted.
TEST_F(DownloadScreen, CtrlZAndUndoDeleteBringRowsBackInOrderUntilThePosting)
{
    open(report(3));
    DataGrid* grid = find<DataGrid>("gridACHDownload");
    QPushButton* undo = find<QPushButton>("cmdUndoDelete");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled()) << "nothing to bring back yet";
    // Reads the gateway IDs of the grid's rows, top to bottom.
    const auto gateways = [&] {
        QStringList ids;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            ids.append(grid->model()->index(r, DownloadColumnGatewayID - 1).data().toString());
        return ids;
    };
    grid->setFocus();
    grid->selectRow(1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(gateways(), (QStringList{"g1", "g3"}));
    EXPECT_TRUE(undo->isEnabled());
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gateways(), (QStringList{"g1", "g2", "g3"})) << "the row comes back at its place";
    EXPECT_EQ(find<QLabel>("labPaywickPayments")->text(), u"Number of Paywick Payments: 3");
    EXPECT_EQ(find<QLabel>("labTransTotal")->text(), u"$306.00");

    // Emptying the list by its last deletion puts the working copy aside; undo takes it back.
    for (int row : {2, 0, 0}) {
        grid->selectRow(row);
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    EXPECT_EQ(screen->review().count(), 0);
    EXPECT_FALSE(find<QPushButton>("cmdUpdate")->isEnabled());
    // Once the list is empty, the working copy RM_Corvane_Tenant_Payments.csv is gone and a
    // LastDownload file exists in its place. Undo swaps them back.
    EXPECT_TRUE(QFileInfo::exists(rig.workFile("RM_Corvane_PaymentFile_LastDownload.csv")));
    EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
    undo->click();
    EXPECT_EQ(gateways(), (QStringList{"g2"}));
    EXPECT_TRUE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
    EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_PaymentFile_LastDownload.csv")));
    for (const char* name : {"cmdUpdate", "cmdPrintScreen", "cmdDeleteAll"})
        EXPECT_TRUE(find<QPushButton>(name)->isEnabled()) << name;
    // The two remaining undos bring back g1, then g3, each at its old place. With nothing left to
    // restore, the button is disabled.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gateways(), (QStringList{"g1", "g2", "g3"}));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(find<QLabel>("labTransTotal")->text(), u"$306.00");

    // Posting after the undos writes all three restored rows.
    QTest::keyClicks(find<QLineEdit>("txtCreateDeposit"), QStringLiteral("12"));
    rig.dialogs.answer(Dialogs::Answer::Yes);
    QTest::mouseClick(find<QPushButton>("cmdUpdate"), Qt::LeftButton);
    EXPECT_EQ(rig.sql("SELECT count(*) FROM Transactions"), u"3") << "every row brought back is posted";
}

TEST_F(DownloadScreen, EveryButtonHasItsOwnAltKeyAndFocusStartsOnTheDepositNumber)
{
    open(report(2));
    QSet<QChar> keys;
    for (QAbstractButton* button : screen->findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        // The character after the first & is the button's Alt key. A button with no & or a
        // trailing & has none, which is allowed for check boxes and radio buttons but not for push
        // buttons.
        const qsizetype amp = text.indexOf(u'&');
        if (amp < 0 || amp + 1 >= text.size()) {
            EXPECT_FALSE(qobject_cast<QPushButton*>(button)) << "no Alt key: " << text.toStdString();
            continue;
        }
        // Lower-cased, so "&U" and "&u" count as the same key.
        const QChar key = text[amp + 1].toLower();
        EXPECT_FALSE(keys.contains(key)) << "Alt+" << QString(key).toStdString() << " twice";
        keys.insert(key);
    }
    EXPECT_EQ(screen->focusWidget(), find<QLineEdit>("txtCreateDeposit"));
}

TEST_F(DownloadScreen, LongStepsRunUnderTheBusyCursorWithAProgressDialog)
{
    widgetApplication();
    // Each time a step tells how far it is, the cursor is noted.
    QList<bool> busyInStep;
    // Set before the load, so each progress report during load and posting records whether the
    // wait-cursor override is active at that moment.
    BusyProgress::setStepObserver([&](const BusyProgress&) {
        const QCursor* cursor = QApplication::overrideCursor();
        busyInStep.append(cursor && cursor->shape() == Qt::WaitCursor);
    });
    // Six hundred rows make the load and the posting report progress steps.
    writeBytes(rig.reportPath(), report(600));
    screen = std::make_unique<FrmDownload>(rig.settings, rig.dialogs, platform);
    rig.dialogs.reply(rig.reportPath());
    ASSERT_EQ(screen->load(), DownloadReview::LoadOutcome::Loaded);
    ASSERT_FALSE(busyInStep.isEmpty()) << "the load ran as no step";
    EXPECT_FALSE(busyInStep.contains(false)) << "the load";
    // After each long step, no BusyProgress is current and every cursor override has been removed.
    EXPECT_EQ(BusyProgress::current(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    screen->show();
    find<QLineEdit>("txtCreateDeposit")->setText(QStringLiteral("3"));
    busyInStep.clear();
    rig.dialogs.answer(Dialogs::Answer::Yes);
    find<QPushButton>("cmdUpdate")->click();
    // Cleared right after the posting, because the observer captures busyInStep by reference and
    // must not run once this test has ended.
    BusyProgress::setStepObserver({});
    ASSERT_FALSE(busyInStep.isEmpty()) << "the posting ran as no step";
    EXPECT_FALSE(busyInStep.contains(false)) << "the posting";
    EXPECT_EQ(BusyProgress::current(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Checks that the deposit number typed into the box appears in a print made through the print
// dialog. It then checks that a 10000-row print keeps every row number whole.
TEST_F(DownloadScreen, ThePrintShowsTheDepositNumberInTheBoxAndRowNumbersWhole)
{
    open(report(3));
    QTest::keyClicks(find<QLineEdit>("txtCreateDeposit"), QStringLiteral("555"));
    const QString pdf = rig.folder.file(QStringLiteral("box.pdf"));
    // Print Screen opens a modal QPrintDialog. This timer redirects that dialog's printer to a PDF
    // file before closing it as accepted.
    QTimer::singleShot(0, screen.get(), [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        // Accepting through its buttons would take the dialog's own printer choice.
        dialog->done(QDialog::Accepted);
    });
    QTest::mouseClick(find<QPushButton>("cmdPrintScreen"), Qt::LeftButton);
    double pageWidth = 0;
    QStringList texts;
    for (const PdfWord& w : pdfWords(pdf, &pageWidth))
        texts.append(w.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("555"))) << texts.join(u' ').toStdString();

    // Ten thousand rows: the row number's column holds "10000" on the last page as on the first.
    DownloadRig big;
    // A second rig loads its report directly, without a window, so PrintScreen can run on ten
    // thousand rows.
    auto review = big.load(report(10000));
    ASSERT_EQ(review->count(), 10000);
    QPdfWriter writer(big.folder.file(QStringLiteral("long.pdf")));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Landscape);
    const PrintedReview printed = PrintScreen(writer, *review);
    EXPECT_EQ(printed.rows.size(), 10000);
    // Zero means no row number was cut off in its column on any page.
    EXPECT_EQ(printed.clippedNumbers, 0);
}

TEST_F(DownloadScreen, BoxesShowTheArrowNotTheBusyCursorOfTheStepBehindThem)
{
    widgetApplication();
    // Notes at each message or question whether the wait-cursor override is active, then behaves
    // as ScriptedDialogs.
    struct CursorDialogs : ScriptedDialogs {
        QList<bool> busy;
        void note()
        {
            busy.append(QApplication::overrideCursor() &&
                        QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        }
        void message(const QString& text, const QString& title, Icon icon) override
        {
            note();
            ScriptedDialogs::message(text, title, icon);
        }
        Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override
        {
            note();
            return ScriptedDialogs::ask(text, title, buttons, icon);
        }
    } dialogs;
    // The X1 line is passed over during the load and reported in a message box. The posting then
    // asks a question, giving two boxes, neither of which may show the busy cursor.
    writeBytes(rig.reportPath(),
               DownloadRig::report({DownloadRig::line("g1", "X1"), DownloadRig::line("g2", "T1")}));
    FrmDownload window(rig.settings, dialogs, platform);
    dialogs.reply(rig.reportPath());
    ASSERT_EQ(window.load(), DownloadReview::LoadOutcome::Loaded); // lists the line passed over
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("txtCreateDeposit"))->setText(QStringLiteral("4"));
    dialogs.answer(Dialogs::Answer::No);
    window.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click(); // the posting question
    EXPECT_EQ(dialogs.busy, (QList<bool>{false, false}));
    EXPECT_EQ(dialogs.boxes().back().kind, ScriptedDialogs::Kind::Question);
}

// Clicking the menu's download button must ask for the report, load it, show the review modally,
// ask before leaving, and post nothing when Exit is chosen.
TEST(DownloadMenu, TheMenuButtonOpensTheReviewScreen)
{
    MenuRig rig(10, 2);
    ASSERT_TRUE(rig.menu.load());
    auto* button = rig.button(QStringLiteral("cmdDownloadPayment"));
    ASSERT_TRUE(button->isEnabled());
    const TempFolder& folder = rig.folder;
    ScriptedDialogs& dialogs = rig.dialogs;
    MainWindow& window = rig.menu;

    // The button asks for the report, loads it and shows the review modally; leaving asks first.
    dialogs.reply(folder.file(QStringLiteral("Corvane/export.csv")));
    // Yes is queued for the leave question asked when the timer clicks Exit.
    dialogs.answer(Dialogs::Answer::Yes);
    QString seen;
    // The button blocks while the modal review runs. The timer fires inside that loop, records the
    // title, modality and row count, then clicks Exit.
    QTimer::singleShot(0, &window, [&] {
        auto* screen = qobject_cast<FrmDownload*>(window.openScreen(QStringLiteral("frmDownload")));
        ASSERT_NE(screen, nullptr);
        seen = screen->windowTitle() + u'|' + (screen->isModal() ? QStringLiteral("modal") : QString()) +
               u'|' + QString::number(screen->review().count());
        screen->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    const QString lines = QString::fromUtf8(readBytes(folder.file(QStringLiteral("Corvane/export.csv"))));
    // The expected row count is the number of newlines minus one for the heading. For example, a
    // heading and 40 lines, each ending in a newline, give 41 newlines and 40 rows.
    EXPECT_EQ(seen, QStringLiteral("Paywick Payment Download|modal|%1").arg(lines.count(u'\n') - 1));
    EXPECT_EQ(dialogs.boxes().back().title, u"Paywick Transaction Posting");
    EXPECT_EQ(
        SqlProbe(folder.file(QStringLiteral("rmdatafl.mdb"))).value("SELECT count(*) FROM Transactions"),
        u"0");
}

} // namespace

// Renumbers tenant 1 to 4123456 in both Tenants and Units, so the report line for T4123456 matches
// a tenant. The TID column must then be wider than those seven digits' text.
TEST_F(DownloadScreen, RecordNumberColumnsShowLargeNumbersWhole)
{
    SqlProbe(rig.ledger).exec("UPDATE Tenants SET TenantID = 4123456 WHERE TenantID = 1;"
                              "UPDATE Units SET UTenantID = 4123456 WHERE UTenantID = 1");
    open(DownloadRig::report({DownloadRig::line("g1", "T4123456")}));
    auto* grid = find<DataGrid>("gridACHDownload");
    ASSERT_EQ(grid->model()->index(0, DownloadColumnTID - 1).data().toString(), u"4123456");
    EXPECT_GT(grid->columnWidth(DownloadColumnTID - 1),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("4123456")))
        << "a tenant number shows whole";
}
