/*
 * Drives the Make Payments screen, the View Files screen and the main menu's payment buttons
 * through real Qt widgets, then checks what a user would see or get. The checks cover the running
 * total, the written batch bytes, the scripted message boxes, the cursor shape and the files left
 * on disk. Most Make Payments tests share a fixture that builds a fresh database and shows a new
 * window for each test. The other tests build their own fixture, folder or menu rig. Scripted
 * dialogs hand out queued answers in order, so each test queues its Yes or No before the click
 * that asks.
 */
#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "base/file_error.h"
#include "base/text_file.h"
#include "payments/make_payments_window.h"
#include "payments/view_files_window.h"
#include "payments_fixture.h"
#include "tests/support/alt_keys.h"
#include "tests/support/cursor_noting_dialogs.h"
#include "tests/support/menu_rig.h"
#include "tests/support/widget_app.h"
#include "ui/busy_progress.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Keeps only the boxes with the error title, in the order they were shown; an empty list means the
// action raised no error box.
QStringList errorsShown(const ScriptedDialogs& dialogs)
{
    QStringList texts;
    for (const ScriptedDialogs::Box& box : dialogs.messages())
        if (box.title == u"Paywick Error Message")
            texts.append(box.text);
    return texts;
}

// Each test gets a new PaymentsFixture and a shown window, so selections and written files never
// carry over between tests.
class MakePaymentsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called before any widget is built, since Qt needs its application object first.
        widgetApplication();
        // The settings are passed as a callable, so the window reads the fixture's settings
        // whenever it asks instead of keeping one snapshot from construction.
        window = std::make_unique<MakePaymentsWindow>(*f.db, f.dialogs, f.platform,
                                                      [this] { return f.settings(); });
        window->show();
        // Waits until the window is exposed, because clickRow's visualRect needs a laid-out grid;
        // an unshown grid gives an empty rectangle and the click misses.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        grid = window->findChild<DataGrid*>(QStringLiteral("gridMakePayments"));
        total = window->findChild<QLineEdit*>(QStringLiteral("txtTotalSelected"));
        // A fatal failure in SetUp skips the test body, so the tests never touch a null grid or
        // total.
        ASSERT_TRUE(grid && total);
    }

    // Clicks the centre of column 0 of the row; Ctrl adds the row to the selection and Shift
    // extends it from the current row, as in any Qt item view.
    void clickRow(int row, Qt::KeyboardModifiers modifiers)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // Returns null when no push button has that object name, so callers assert before they use the
    // result.
    QPushButton* button(const char* name)
    {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Declared before window, so the window is destroyed first and never outlives the database,
    // dialogs and platform it was built on.
    PaymentsFixture f;
    std::unique_ptr<MakePaymentsWindow> window;
    DataGrid* grid = nullptr;
    QLineEdit* total = nullptr;

    /// The failures the screen's guard reported.
    QStringList errors() const { return errorsShown(f.dialogs); }
};

// The ampersand in each caption marks that button's Alt key.
TEST_F(MakePaymentsWindowTest, ControlsCarryTheirNamesAndCaptions)
{
    EXPECT_EQ(window->windowTitle(), u"Make Payments - ACH batch");
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"cmdSelectAll", "&Select All"},
                   {"cmdDeSelectAll", "&De-Select All"},
                   {"cmdMakePaymentsNow", "&CREATE Payment File Now"},
                   {"cmdPostProcessed", "&Post Processed Payments"},
                   {"cmdExit", "&Exit"}};
    for (const auto& b : buttons) {
        ASSERT_TRUE(button(b.name)) << b.name;
        EXPECT_EQ(button(b.name)->text(), QString::fromLatin1(b.caption));
        // A default button would fire on Enter anywhere in the window, so none of them may be one.
        EXPECT_FALSE(button(b.name)->isDefault()) << "Enter must not write or post anything";
    }
    auto* sortBy = window->findChild<QComboBox*>(QStringLiteral("optSortBy"));
    ASSERT_TRUE(sortBy);
    EXPECT_EQ(sortBy->currentText(), u"Payee");
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), u"ID");
}

// Tab must not be swallowed by the grid for cell movement, or keyboard users could not reach the
// buttons.
TEST_F(MakePaymentsWindowTest, TheKeyboardStartsOnTheGridLeavesItAndReachesEveryButton)
{
    expectEveryButtonHasItsOwnAltKey(*window);
    // The window must be active before focusWidget reports anything inside it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the user starts by choosing rows";

    // Tab, Ctrl+Tab and their Shift forms leave the grid at once.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } leaving[] = {{Qt::Key_Tab, Qt::NoModifier},
                   {Qt::Key_Tab, Qt::ControlModifier},
                   {Qt::Key_Backtab, Qt::ShiftModifier},
                   {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const auto& l : leaving) {
        // Prints the modifier value on failure, so it is clear which of the four key forms kept
        // the focus.
        SCOPED_TRACE(int(l.modifiers));
        grid->setFocus();
        // Every case starts from the same state: the grid focused with row 0 current.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, l.key, l.modifiers);
        EXPECT_NE(QApplication::focusWidget(), grid);
    }

    // An Alt key on the sort list presses its button and never changes the sort.
    auto* sortBy = window->findChild<QComboBox*>(QStringLiteral("optSortBy"));
    // Selects everything first, so De-Select All has a visible effect: the total drops to "0".
    QTest::mouseClick(button("cmdSelectAll"), Qt::LeftButton);
    sortBy->setFocus();
    // The key goes to the window handle while the combo box has focus, so the shortcut is resolved
    // through the window just as a real key press would be.
    QTest::keyClick(window->windowHandle(), Qt::Key_D, Qt::AltModifier);
    QTest::qWait(250); // a button's Alt key presses it with a short animation
    EXPECT_EQ(sortBy->currentText(), u"Payee");
    EXPECT_EQ(total->text(), u"0") << "Alt+D is De-Select All";
    // No caption marks A, and the sort list holds an "Amount" entry, so this proves the combo box
    // does not treat Alt+A as a type-ahead jump to it.
    QTest::keyClick(sortBy, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(sortBy->currentText(), u"Payee") << "an Alt key no control carries does nothing";
}

// Ctrl adds a row without dropping the first one, so the total is -12.34 + 0.50 = -11.84, and
// negatives show in parentheses.
TEST_F(MakePaymentsWindowTest, CtrlClickTwoRowsTotalsThemAndWritesTheirBatch)
{
    // Rows in payee order: Ace Plumbing (0.50), Ann Lee (150.00), Cara Stone (-12.34).
    clickRow(2, Qt::NoModifier);
    EXPECT_EQ(total->text(), u"($12.34)");
    clickRow(0, Qt::ControlModifier);
    EXPECT_EQ(total->text(), u"($11.84)");
    QTest::mouseClick(button("cmdMakePaymentsNow"), Qt::LeftButton);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    // Each batch line ends with 14 empty fields, built here as 14 pipe characters.
    const QByteArray tail(14, '|');
    // Lines are numbered from 1 in grid order and end in CRLF; amounts are written without sign or
    // leading zero, so 0.50 becomes .50 and -12.34 becomes 12.34.
    EXPECT_EQ(readBytes(f.achFile()), "1|228731|(empty)|Ace Plumbing|||||USA||||V10B3|ACH|credit|.50|tokV|" +
                                          tail +
                                          "\r\n"
                                          "2|228731|Cara|Stone|9 Oak Rd|Normal "
                                          "Town|IL|61761|USA|217-555-0102|bobcara@example.com||O2B2|ACH|"
                                          "credit|12.34||" +
                                          tail + "\r\n");
}

TEST(MakePaymentsBoxesTest, EveryBoxOfTheScreenWaitsUnderTheArrowNotTheBusyCursor)
{
    // The handlers run under a busy cursor; a box that asks or tells the user something under it
    // looks like a window that hangs.
    widgetApplication();
    // The extra SplitChecks row is given to this fixture so the posting has a split to handle.
    PaymentsFixture f(QStringLiteral("INSERT INTO SplitChecks (CkNumber, CkAmount, CkType, CkAccountID, "
                                     "CkPostTo, CkPostToID) VALUES (1, 150, 'C', 6010, 'O', 1);"));
    // An answer file with one accepted line and one declined line, so posting both confirms a
    // payment and meets a refusal.
    writeBytes(
        f.folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")),
        "1|228731|12/01/2026|Y|ACCEPT|A1|O1B1|150.00\r\n2|228731|12/01/2026|N|DECLINE||O2B2|12.34\r\n");
    // Records the override cursor shape at the moment each box is shown.
    CursorNotingDialogs dialogs;
    MakePaymentsWindow window(*f.db, dialogs, f.platform, [&f] { return f.settings(); });
    window.findChild<QPushButton*>(QStringLiteral("cmdSelectAll"))->click();
    window.findChild<QPushButton*>(QStringLiteral("cmdMakePaymentsNow"))->click();
    // Queues the two Yes answers that posting's questions consume, in order.
    dialogs.answer(Dialogs::Answer::Yes).answer(Dialogs::Answer::Yes);
    window.findChild<QPushButton*>(QStringLiteral("cmdPostProcessed"))->click();
    // The batch's closing notice and the launcher's; the question before posting, the refusal
    // question and the closing notice.
    ASSERT_EQ(dialogs.cursors.size(), 5);
    EXPECT_EQ(dialogs.cursors, QList<Qt::CursorShape>(5, Qt::ArrowCursor));
    // Each busy step must restore the cursor on every path, including the ones that showed boxes.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no busy cursor is left behind";
}

// The note callback records the active BusyProgress label and adds " busy" when the override
// cursor is the wait cursor.
TEST(MakePaymentsBusyTest, SelectAllAndCreateRunUnderTheBusyCursorAndTheProgressDialog)
{
    widgetApplication();
    PaymentsFixture f;
    CursorNotingDialogs dialogs;
    MakePaymentsWindow window(*f.db, dialogs, f.platform, [&f] { return f.settings(); });
    QStringList steps;
    const auto note = [&steps] {
        const BusyProgress* step = BusyProgress::current();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        steps.append((step ? step->label() : QStringLiteral("no step")) +
                     (cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral(" busy") : QString()));
    };
    // The total changes inside Select All; the closing notice shows inside CREATE.
    const QMetaObject::Connection totals =
        QObject::connect(&window.model(), &MakePayments::totalChanged, note);
    window.findChild<QPushButton*>(QStringLiteral("cmdSelectAll"))->click();
    QObject::disconnect(totals);
    // From here on, notes are taken as each box is about to show.
    dialogs.before = note;
    window.findChild<QPushButton*>(QStringLiteral("cmdMakePaymentsNow"))->click();
    // The first entry comes from Select All and the last from a box inside CREATE; that last one
    // still has its step label but no " busy", because boxes lift the wait cursor.
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps.first(), u"Selecting the payments... busy");
    EXPECT_EQ(steps.last(), u"Writing the payment file...") << "a box shows the arrow, inside the step";
    EXPECT_EQ(BusyProgress::current(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Steps nest like a stack: the inner step becomes current, and when it is destroyed the outer one
// is current again.
TEST(BusyProgressTest, APastDueStepShowsItsDialogOverTheWindowAndLeavesNothingBehind)
{
    widgetApplication();
    QWidget window;
    window.show();
    {
        BusyProgress longStep(&window, QStringLiteral("Writing the payment file..."), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // After step(10, 40) the step's progress dialog exists, is visible, is parented to the
        // window and shows value 10.
        longStep.step(10, 40);
        ASSERT_TRUE(longStep.dialog());
        EXPECT_TRUE(longStep.dialog()->isVisible());
        EXPECT_EQ(longStep.dialog()->labelText(), u"Writing the payment file...");
        EXPECT_EQ(longStep.dialog()->parentWidget(), &window);
        EXPECT_EQ(longStep.dialog()->value(), 10);
        {
            BusyProgress quickStep(&window, QStringLiteral("Listing the payments..."));
            EXPECT_EQ(BusyProgress::current(), &quickStep);
        }
        EXPECT_EQ(BusyProgress::current(), &longStep);
    }
    EXPECT_EQ(BusyProgress::current(), nullptr);
    // Once the outer step ends, there is no current step and no override cursor left.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Worked totals: rows 0 and 1 give 0.50 + 150.00 = 150.50. Shift+Down adds row 2: 150.50 - 12.34 =
// 138.16. A plain Up moves to row 1 alone: 150.00.
TEST_F(MakePaymentsWindowTest, ShiftClickKeyboardAndTheButtonsKeepTheTotalInStep)
{
    clickRow(0, Qt::NoModifier);
    clickRow(1, Qt::ShiftModifier);
    EXPECT_EQ(total->text(), u"$150.50");
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(total->text(), u"$138.16");
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(total->text(), u"$150.00");
    QTest::mouseClick(button("cmdDeSelectAll"), Qt::LeftButton);
    EXPECT_EQ(total->text(), u"0");
    EXPECT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
    QTest::mouseClick(button("cmdSelectAll"), Qt::LeftButton);
    // Pressing Select All twice must not count rows twice, so it stays at three rows and 138.16.
    QTest::mouseClick(button("cmdSelectAll"), Qt::LeftButton);
    EXPECT_EQ(total->text(), u"$138.16");
    EXPECT_EQ(window->model().selectedRows().count(), 3);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 3);
}

TEST_F(MakePaymentsWindowTest, SortChangeAndRefreshListAgain)
{
    auto* sortBy = window->findChild<QComboBox*>(QStringLiteral("optSortBy"));
    sortBy->setCurrentText(QStringLiteral("Amount"));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), u"2");
    // Deletes a row behind the window's back through the probe connection; only refreshRows makes
    // the grid show two rows.
    f.probe->exec(QStringLiteral("DELETE FROM CheckEntered WHERE CkID = 2"));
    window->refreshRows();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(errors().isEmpty());
}

TEST(ViewFilesWindowTest, ListsNewestFirstShowsTextAndDeletesOnlyAfterYes)
{
    widgetApplication();
    TempFolder folder;
    // Holds 16 bytes in all: "caf" (3), byte E9 (1), CRLF (2), "line two" (8), CRLF (2).
    writeBytes(folder.file(QStringLiteral("old.txt")), "caf\xe9\r\nline two\r\n");
    writeBytes(folder.file(QStringLiteral("new.csv")), "\"a\",\"b\"\r\n");
    QFile old(folder.file(QStringLiteral("old.txt")));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Backdating old.txt by three days makes new.csv the newest file, so it lists first.
    old.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    old.close();
    ScriptedDialogs dialogs;
    FakePlatform platform;
    ViewFilesWindow window(folder.path(), {}, dialogs, platform);
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lstFiles"));
    auto* content = window.findChild<QPlainTextEdit*>(QStringLiteral("txtFileContents"));
    ASSERT_TRUE(list && content);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), u"new.csv");
    EXPECT_EQ(list->topLevelItem(1)->text(1), u"16 bytes");
    list->setCurrentItem(list->topLevelItem(1));
    // The viewer shows the single E9 byte as é and turns CRLF into plain newlines.
    EXPECT_EQ(content->toPlainText(), QStringLiteral("caf\u00e9\nline two\n"));
    EXPECT_TRUE(content->isReadOnly());

    window.findChild<QPushButton*>(QStringLiteral("cmdOpenFile"))->click();
    EXPECT_EQ(platform.opened, QStringList({folder.file(QStringLiteral("old.txt"))}));

    // A No answer must leave the file in place.
    dialogs.answer(Dialogs::Answer::No);
    window.findChild<QPushButton*>(QStringLiteral("cmdDeleteFile"))->click();
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("old.txt"))));
    // Selects old.txt again before the second delete, so the Yes is applied to it.
    list->setCurrentItem(list->topLevelItem(1));
    dialogs.answer(Dialogs::Answer::Yes);
    window.findChild<QPushButton*>(QStringLiteral("cmdDeleteFile"))->click();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("old.txt"))));
    EXPECT_EQ(dialogs.boxes().last().text,
              u"Delete the file old.txt from the working folder? This cannot be undone.");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    // The question's default button is No, so Enter cannot delete by accident.
    EXPECT_EQ(dialogs.boxes().last().buttons, Dialogs::Buttons::YesNoDefaultNo) << "Enter must keep the file";
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("new.csv"))), "\"a\",\"b\"\r\n");
    EXPECT_TRUE(errorsShown(dialogs).isEmpty());
}

// A file passed as an extra path is listed next to the working folder's files, and column 3 shows
// its own folder; other.txt in the same program folder stays unlisted.
TEST(ViewFilesWindowTest, ListsTheCardBatchOfTheProgramFolderBesideTheWorkingFolder)
{
    widgetApplication();
    TempFolder program;
    QDir(program.path()).mkpath(QStringLiteral("Corvane"));
    const QString work = program.file(QStringLiteral("Corvane"));
    writeBytes(program.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt")), "1|228731|\r\n");
    const QString card = program.file(QStringLiteral("RM_Corvane_CC_Payments.csv"));
    writeBytes(card, "\"C1\",\"\",\r\n");
    writeBytes(program.file(QStringLiteral("other.txt")), "not the program's");
    ScriptedDialogs dialogs;
    FakePlatform platform;
    ViewFilesWindow window(work, {card}, dialogs, platform);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lstFiles"));
    EXPECT_EQ(QApplication::focusWidget(), list) << "the user starts by choosing a file";
    expectEveryButtonHasItsOwnAltKey(window);

    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names.append(list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(3));
    // Sorted before comparing, because both files are written moments apart and their listed order
    // is not fixed.
    names.sort();
    EXPECT_EQ(names,
              QStringList({QStringLiteral("RM_Corvane_ACH_Payments.txt|") + QDir::toNativeSeparators(work),
                           QStringLiteral("RM_Corvane_CC_Payments.csv|") +
                               QDir::toNativeSeparators(program.path())}));
    const QList<QTreeWidgetItem*> cardItems =
        list->findItems(QStringLiteral("RM_Corvane_CC_Payments.csv"), Qt::MatchExactly);
    ASSERT_EQ(cardItems.size(), 1);
    list->setCurrentItem(cardItems.front());
    EXPECT_EQ(window.findChild<QPlainTextEdit*>(QStringLiteral("txtFileContents"))->toPlainText(),
              u"\"C1\",\"\",\n");
    dialogs.answer(Dialogs::Answer::Yes);
    // Deleting the card batch removes only that path; the unlisted file beside it survives.
    window.findChild<QPushButton*>(QStringLiteral("cmdDeleteFile"))->click();
    EXPECT_FALSE(QFile::exists(card));
    EXPECT_TRUE(QFile::exists(program.file(QStringLiteral("other.txt"))));
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

TEST(ViewFilesWindowTest, TheJournalOfPostedPaymentsIsNeverDeleted)
{
    // Without its journal the program could post an answer file's payments a second time.
    widgetApplication();
    TempFolder folder;
    // The sidecar suffixes and an all-caps spelling are covered too, so the guard must match the
    // journal's name without regard to case.
    const char* kept[] = {"Paywick_Journal.sqlite", "Paywick_Journal.sqlite-journal",
                          "Paywick_Journal.sqlite-wal", "PAYWICK_JOURNAL.SQLITE"};
    ScriptedDialogs dialogs;
    FakePlatform platform;
    for (const char* name : kept) {
        SCOPED_TRACE(name);
        const QString path = folder.file(QString::fromLatin1(name));
        // The length is given explicitly because the header ends in a NUL byte.
        writeBytes(path, QByteArray("SQLite format 3\0", 16));
        ViewFilesWindow window(folder.path(), {}, dialogs, platform);
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lstFiles"));
        ASSERT_EQ(list->topLevelItemCount(), 1);
        // Cleared each time round, so the box count covers only this name's refusal.
        dialogs.clear();
        dialogs.answer(Dialogs::Answer::Yes);
        window.findChild<QPushButton*>(QStringLiteral("cmdDeleteFile"))->click();
        EXPECT_TRUE(QFile::exists(path));
        ASSERT_EQ(dialogs.boxes().size(), 1);
        EXPECT_EQ(dialogs.boxes()[0].text,
                  QString::fromLatin1(name) +
                      QStringLiteral(" cannot be deleted here: it is Paywick's record of the payments it has "
                                     "posted, which keeps a payment from being posted twice."));
        // The folder helper refuses on its own as well, so the window is not the only guard.
        EXPECT_THROW(WorkFolderFiles(folder.path()).remove(QString::fromLatin1(name)), FileError);
        // The file is removed here, so the next name's window lists exactly one file.
        EXPECT_TRUE(QFile::remove(path));
    }
}

} // namespace

namespace {

TEST(PaymentMenuTest, BothMenuButtonsShareOneScreenAndTheMenusPostingRefreshesIt)
{
    MenuRig rig;
    ASSERT_TRUE(rig.menu.load());
    const TempFolder& folder = rig.folder;
    ScriptedDialogs& dialogs = rig.dialogs;
    const FakePlatform& platform = rig.platform;
    MainWindow& menu = rig.menu;
    const auto click = [&](const char* name) {
        auto* button = rig.button(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isEnabled()) << name;
        button->click();
    };

    // The ACH and card buttons open one shared screen; a second click switches its type, title and
    // label in place.
    click("cmdMakeACHPayments");
    EXPECT_EQ(menu.paymentType(), u"ACH");
    auto* screen = qobject_cast<MakePaymentsWindow*>(menu.openScreen(QStringLiteral("frmMakePayments")));
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isModal());
    EXPECT_EQ(screen->windowTitle(), u"Make Payments - ACH batch");
    auto* kind = screen->findChild<QLabel*>(QStringLiteral("labPaymentType"));
    ASSERT_TRUE(kind);
    EXPECT_TRUE(kind->text().startsWith(QStringLiteral("This screen makes an ACH payment file")));
    click("cmdMakePayments");
    EXPECT_EQ(menu.paymentType(), u"CC");
    EXPECT_EQ(screen->windowTitle(), u"Make Payments - Credit Card batch");
    EXPECT_TRUE(kind->text().startsWith(QStringLiteral("This screen makes a CREDIT CARD payment file")));
    EXPECT_EQ(menu.openScreen(QStringLiteral("frmMakePayments")), screen)
        << "the open screen is raised, not remade";

    // The menu's answer posting confirms each accepted payment; the open screen then lists them no more.
    const int listed = screen->model().rowCount();
    const QStringList answers =
        TextFile::read(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS"))).split(u'\n');
    // Counts the answer lines marked accepted; posting asks one question for each, so one Yes is
    // queued per line.
    const int accepted = int(answers.filter(QStringLiteral("|Y|ACCEPT|")).size());
    ASSERT_GT(accepted, 0);
    for (int i = 0; i < accepted; ++i)
        dialogs.answer(Dialogs::Answer::Yes);
    int listings = 0;
    QObject::connect(&screen->model(), &MakePayments::rowsReloaded, screen, [&listings] { ++listings; });
    click("cmdPostACHPaymentFile");
    // The screen lists its rows again once the menu's work is over, not in the middle of it.
    EXPECT_EQ(listings, 0);
    // Running the event loop lets the queued reload run exactly once.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->model().rowCount(), listed - accepted);
    EXPECT_EQ(listings, 1) << "one listing however many units the posting committed";

    click("cmdViewFiles");
    EXPECT_TRUE(qobject_cast<ViewFilesWindow*>(menu.openScreen(QStringLiteral("frmViewFiles"))));
    // The queued reply to the prompt is the address the platform is asked to open.
    dialogs.reply(QStringLiteral("https://vt.corvane.example"));
    click("cmdVirtualTerminal");
    EXPECT_EQ(platform.opened, QStringList({QStringLiteral("https://vt.corvane.example")}));
    menu.close();
}

// Creating an owner template from another screen must not switch the open card screen to ACH.
TEST(PaymentMenuTest, AnOwnerTemplateMadeMeanwhileLeavesTheOpenCardScreenACardScreen)
{
    MenuRig rig;
    ASSERT_TRUE(rig.menu.load());
    const auto shown = [&rig] {
        std::string texts;
        for (const ScriptedDialogs::Box& box : rig.dialogs.boxes())
            texts += box.text.toStdString() + '\n';
        return texts;
    };
    const QString achBatch = rig.folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt"));
    const QString cardBatch = rig.folder.file(BatchSettings::cardOutputFile());
    // Both batches are removed first, so the existence checks below reflect only this test's
    // CREATE.
    QFile::remove(achBatch);
    QFile::remove(cardBatch);

    rig.button(QStringLiteral("cmdMakePayments"))->click();
    auto* payments = rig.menu.openScreen(QStringLiteral("frmMakePayments"));
    ASSERT_TRUE(payments);
    rig.button(QStringLiteral("cmdActivateOwners"))->click();
    QWidget* owners = rig.menu.openScreen(QStringLiteral("frmActivateOwners"));
    ASSERT_TRUE(owners);
    owners->findChild<QPushButton*>(QStringLiteral("cmdCreateTemplate"))->click();
    ASSERT_TRUE(QFile::exists(rig.folder.file(QStringLiteral("Corvane/RM_Corvane_Owner_Template.csv"))))
        << shown();

    payments->findChild<QPushButton*>(QStringLiteral("cmdSelectAll"))->click();
    payments->findChild<QPushButton*>(QStringLiteral("cmdMakePaymentsNow"))->click();
    EXPECT_TRUE(QFile::exists(cardBatch)) << shown();
    EXPECT_FALSE(QFile::exists(achBatch)) << "the card screen wrote an ACH batch";
    rig.menu.close();
}

} // namespace
