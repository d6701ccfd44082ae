/*
 * Drives the main menu window with gtest and QtTest. Each test builds the window over a sample
 * program folder, calls load(), then clicks or keys its buttons and checks the settings, the
 * dialog boxes that were shown and the data file read through SqlProbe. Replies and answers are
 * queued on the scripted dialogs before the click or load that shows their boxes. The fixture owns
 * the folder, settings, dialogs and fake platform that the window refers to. Tests that need a
 * broken or locked start build a second window with its own settings and dialogs, so the fixture's
 * window is untouched.
 */
#include "app/main_window.h"
#include "app/menu_commands.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/startup.h"
#include "base/text_file.h"
#include "tests/support/alt_keys.h"
#include "tests/support/broken_installation.h"
#include "tests/support/cursor_noting_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/widget_app.h"
#include "tools/fake_platform.h"
#include "ui/scripted_dialogs.h"
#include "ui/window_guard.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A screen for the menu to open in these tests; it counts how often one was made.
class CountedScreen : public QWidget {
public:
    // Built as a top-level window owned by the menu; every construction bumps the shared count, so
    // a test can tell a reused screen from a new one.
    explicit CountedScreen(QWidget* owner) : QWidget(owner, Qt::Window) { ++made; }
    // Shared by all instances and by every test, so a test must reset it to 0 before it counts.
    static inline int made = 0;
};

/// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& paints) : m_paints(paints) {}
    // Returns false so the paint still reaches the watched widget; the filter only observes.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    // Refers to the caller's counter, which must outlive the filter; the test keeps both as locals
    // in one scope.
    int& m_paints;
};

class MainWindowTest : public ::testing::Test {
protected:
    // Creates the application object before any widget, then writes the sample into the folder
    // before the window is built, so the folder the window gets already holds the data file.
    void SetUp() override
    {
        widgetApplication();
        writeSample(folder.path(), 10, 2);
        settings.ProgramFolder = folder.path();
        // The window takes the settings, dialogs and platform members by reference, so these must
        // be set up before it.
        window = std::make_unique<MainWindow>(settings, dialogs, platform);
    }

    // Looks up by object name and yields nullptr when no button has that name, which the checks
    // below rely on.
    QPushButton* button(const char* name)
    {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    TempFolder folder;
    Settings settings;
    ScriptedDialogs dialogs;
    FakePlatform platform;
    // Declared last so it is destroyed first, before the members it refers to.
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, ShowsEveryControlInOrderWithItsCaption)
{
    ASSERT_TRUE(window->load());
    window->show();
    EXPECT_EQ(window->objectName(), u"frmPaywickMain");
    EXPECT_EQ(window->windowTitle(), u"Paywick Main Menu - Corvane");
    const QList<std::pair<const char*, const char*>> expected = {
        {"cmdVirtualTerminal", "Open online Corvane Virtual &Terminal"},
        {"cmdPostACHPaymentFile", "Post Processed Owner/Vendor Payments to &Rentmoor"},
        {"cmdDownloadPayment", "&Post Rent Payments to Rentmoor ledgers"},
        {"cmdMakeACHPayments", "Create &ACH Payment File for Owners and Vendors"},
        {"cmdTenantUpdate", "&Create file to set up TENANT Recurring Payments"},
        {"cmdActivateVendors", "Activate your &Vendors to use ACH Processing"},
        {"cmdActivateOwners", "Activate your &Owners to use ACH Processing"},
        {"cmdPostingHistory", "Posting &History"},
        {"cmdMakePayments", "Create CREDIT CAR&D Payment file for Owners and Vendors"},
        {"cmdViewFiles", "View &Files in Directory"},
        {"cmdSiteID", "Reset Company &SiteID"},
        {"cmdExit", "&Exit"},
    };
    // Matching the count as well as each name proves the window has no buttons beyond the listed
    // ones.
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), expected.size());
    // Starts below any real position, so a first button at y 0 still passes the check.
    int lastTop = -1;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QPushButton* b = button(expected[i].first);
        ASSERT_TRUE(b) << expected[i].first;
        EXPECT_EQ(b->text(), QString::fromLatin1(expected[i].second));
        // Mapping to the window gives each button's top in one coordinate system; strictly rising
        // tops mean the list order is the on-screen order.
        const int top = b->mapTo(window.get(), QPoint(0, 0)).y();
        EXPECT_GT(top, lastTop) << expected[i].first << " is not below the control before it";
        lastTop = top;
    }
    EXPECT_EQ(window->findChild<QGroupBox*>(QStringLiteral("fraPostPayments"))->title(), u"Post Payments");
    EXPECT_EQ(window->findChild<QGroupBox*>(QStringLiteral("fraOneTimeSetup"))->title(),
              u"One-time Setup Actions");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("labVersion"))->text(), u"1.0.75");
    // The group box shares a name pattern with buttons but must not be a button.
    EXPECT_TRUE(button("fraPostPayments") == nullptr);
    expectEveryButtonHasItsOwnAltKey(*window);
    EXPECT_EQ(button("cmdExit")->shortcut(), QKeySequence(QStringLiteral("Alt+E")));
    EXPECT_EQ(button("cmdDownloadPayment")->shortcut(), QKeySequence(QStringLiteral("Alt+P")));
    EXPECT_TRUE(button("cmdSiteID")->isEnabled());
    // This test registers no screens, so a button whose screen cannot be opened is expected to be
    // turned off.
    EXPECT_FALSE(button("cmdMakeACHPayments")->isEnabled()) << "its screen is not there to open";
}

TEST_F(MainWindowTest, PaymentButtonsShareOneSelectionScreen)
{
    ASSERT_TRUE(window->load());
    // The factory replaces the real screen so the test can count how many were made.
    window->registerScreen(QStringLiteral("frmMakePayments"),
                           [](QWidget* owner) { return new CountedScreen(owner); });
    CountedScreen::made = 0;
    QTest::mouseClick(button("cmdMakeACHPayments"), Qt::LeftButton);
    // The ACH button records the payment type and opens the screen; the card button below reuses
    // that same window.
    EXPECT_EQ(window->paymentType(), u"ACH");
    QWidget* screen = window->openScreen(QStringLiteral("frmMakePayments"));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    QTest::mouseClick(button("cmdMakePayments"), Qt::LeftButton);
    EXPECT_EQ(window->paymentType(), u"CC");
    // A second open returns the same pointer while the first is still open, so the count stays at
    // 1.
    EXPECT_EQ(window->openScreen(QStringLiteral("frmMakePayments")), screen);
    EXPECT_EQ(CountedScreen::made, 1);

    screen->close();
    // Lets the close be processed before the next click, so the closed screen is not handed back
    // again.
    QApplication::processEvents();
    QTest::mouseClick(button("cmdMakeACHPayments"), Qt::LeftButton);
    EXPECT_EQ(CountedScreen::made, 2) << "a closed screen is made afresh";
    EXPECT_EQ(window->paymentType(), u"ACH");

    window->close();
    // Checked before processEvents: the ledger handle is already released by the close call
    // itself.
    EXPECT_FALSE(settings.HostDatabase) << "closing the menu releases the ledger file";
    QApplication::processEvents();
    EXPECT_EQ(window->openScreen(QStringLiteral("frmMakePayments")), nullptr) << "and closes its screens";
}

TEST_F(MainWindowTest, ResetSiteIdWithCancelKeepsTheStoredOne)
{
    ASSERT_TRUE(window->load());
    // An empty reply stands for Cancel on the input box; both the setting and the stored value
    // must stay as they were.
    dialogs.reply(std::nullopt);
    QTest::mouseClick(button("cmdSiteID"), Qt::LeftButton);
    EXPECT_TRUE(settings.SiteID.isEmpty());
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT CACHID FROM Company")), u"228731");

    // The typed value keeps its spaces in the settings, while the stored value is trimmed: " 5150
    // " is kept as typed, "5150" goes to the table.
    dialogs.reply(QStringLiteral(" 5150 "));
    button("cmdSiteID")->setFocus();
    // Focus is set first so the Return key press reaches this button.
    QTest::keyClick(button("cmdSiteID"), Qt::Key_Return);
    EXPECT_EQ(settings.SiteID, u" 5150 ") << "Enter presses the focused button";
    EXPECT_EQ(probe.value(QStringLiteral("SELECT CACHID FROM Company")), u"5150");
}

TEST_F(MainWindowTest, AStartUpThatCouldNotMakeTheSettingsTurnsOffTheLedgerButtonsAndSaysWhy)
{
    // Only cases that apply to the windowed front end are run; the others are skipped.
    for (const BrokenInstallationCase& c : brokenInstallationCases()) {
        if (!(c.frontEnds & FrontEnds::Window))
            continue;
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, settings and dialogs, so one case's failure box cannot be
        // counted in another's.
        BrokenInstallation other(c);
        Settings otherSettings;
        otherSettings.ProgramFolder = other.programFolder();
        ScriptedDialogs otherDialogs;
        MainWindow menu(otherSettings, otherDialogs, platform);
        registerScreens(menu, otherSettings, otherDialogs, platform);
        menu.registerScreen(QStringLiteral("frmMakePayments"),
                            [](QWidget* owner) { return new CountedScreen(owner); });
        const bool loaded = menu.load();
        EXPECT_EQ(otherDialogs.boxes().size(), 1) << "the failure is shown once";
        // Guards front() when no box came, so a failing count does not also crash the test.
        const QString shown = otherDialogs.boxes().isEmpty() ? QString() : otherDialogs.boxes().front().text;
        // Some cases expect the exact message, others only its opening part followed by further
        // detail.
        EXPECT_TRUE(c.wholeMessage ? shown == other.message() : shown.startsWith(other.message()))
            << shown.toStdString();
        // The ledger handle exists only in the Open state; a Closed or degraded start leaves it
        // empty.
        EXPECT_EQ(bool(otherSettings.HostDatabase), c.menu == MenuState::Open);
        // In the Closed state load() returns false and the program ends, so nothing else is
        // checked.
        if (c.menu == MenuState::Closed) {
            EXPECT_FALSE(loaded) << "the windowed program ends";
            continue;
        }
        ASSERT_TRUE(loaded) << "the menu stays open";
        menu.show();
        // An Open case has working buttons, so the checks for turned-off buttons do not apply.
        if (c.menu == MenuState::Open)
            continue;
        // Nothing acts on the folder the program was started from: not the file viewer, not the
        // virtual terminal's address kept there.
        for (const char* name :
             {"cmdPostACHPaymentFile", "cmdMakeACHPayments", "cmdMakePayments", "cmdSiteID", "cmdViewFiles",
              "cmdVirtualTerminal", "cmdDownloadPayment", "cmdTenantUpdate"})
            EXPECT_FALSE(menu.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled()) << name;
        // Exit must stay usable so the user can leave a degraded menu.
        EXPECT_TRUE(menu.findChild<QPushButton*>(QStringLiteral("cmdExit"))->isEnabled());
        const QLabel* label = menu.findChild<QLabel*>(QStringLiteral("labLedgerProblem"));
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible());
        // The label starts with the case's reason, then explains which buttons are off.
        EXPECT_TRUE(label->text().startsWith(other.reason())) << label->text().toStdString();
        EXPECT_TRUE(label->text().contains(
            u". The buttons that need the Rentmoor data file and its folder are turned off"));
    }
}

TEST_F(MainWindowTest, NoStrayEnterStartsAPosting)
{
    registerScreens(*window, settings, dialogs, platform);
    ASSERT_TRUE(window->load());
    window->show();
    // Activating the window makes the simulated keys go to its focus widget, as with a real user.
    QApplication::setActiveWindow(window.get());
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        // With no default or auto-default button, Enter on the window cannot press any button.
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    // Falls back to the window's own focus widget when the application reports none, as when the
    // window is not active.
    const auto focused = [&] {
        return QApplication::focusWidget() ? QApplication::focusWidget() : window->focusWidget();
    };
    EXPECT_FALSE(qobject_cast<QPushButton*>(focused())) << "at start the focus rests on no button";
    // An Enter with no button focused must show no box at all.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(dialogs.boxes().isEmpty());

    // A run started from the keyboard leaves the focus off its button: the Enter after it posts nothing.
    for (int i = 0; i < 20; ++i)
        dialogs.answer(Dialogs::Answer::No);
    button("cmdPostACHPaymentFile")->setFocus();
    QTest::keyClick(button("cmdPostACHPaymentFile"), Qt::Key_Return);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().back().title, u"Payment Distribution Notice");
    // After a keyboard-started run the focus has moved off the button, so a further Enter cannot
    // start it again.
    EXPECT_NE(focused(), button("cmdPostACHPaymentFile"));
    EXPECT_FALSE(qobject_cast<QPushButton*>(focused()));
    const qsizetype boxes = dialogs.boxes().size();
    // Sends the Enter to whatever now holds the focus, or to the window if nothing does.
    QTest::keyClick(focused() ? focused() : window.get(), Qt::Key_Return);
    EXPECT_EQ(dialogs.boxes().size(), boxes) << "a second Enter started nothing";
}

TEST_F(MainWindowTest, ShowsTheCompanyAndTheProgramFolderUnderTheButtons)
{
    // The name contains an ampersand so the test shows it appears in the label as written.
    SqlProbe(folder.file(QStringLiteral("rmdatafl.mdb")))
        .exec(QStringLiteral("UPDATE Company SET CName1 = 'Harbor & Pine Rentals'"));
    ASSERT_TRUE(window->load());
    window->show();
    const QLabel* label = window->findChild<QLabel*>(QStringLiteral("labCompany"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Company: Harbor & Pine Rentals\nProgram folder: ") +
                                 QDir::toNativeSeparators(folder.path()));
    // The label's top lies below the Exit button's top, so it sits under the buttons.
    EXPECT_GT(label->mapTo(window.get(), QPoint(0, 0)).y(),
              button("cmdExit")->mapTo(window.get(), QPoint(0, 0)).y());
    // A good start leaves the problem label hidden.
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("labLedgerProblem"))->isVisible());
}

TEST_F(MainWindowTest, ALedgerLockedAtStartIsWaitedForWithABusyCursorThenRetriedOrGivenUp)
{
    // Runs twice: Yes stands for Retry after the lock is freed, Cancel gives up while the lock is
    // still held.
    for (const Dialogs::Answer answer : {Dialogs::Answer::Yes, Dialogs::Answer::Cancel}) {
        SqlProbe host(folder.file(QStringLiteral("rmdatafl.mdb")));
        // An exclusive transaction on a separate connection holds the lock while the window
        // starts.
        host.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        bool held = true;
        CursorNotingDialogs boxes;
        boxes.answer(answer);
        // Runs before each box; on the Retry pass it frees the lock once, so the retry then finds
        // the file open.
        boxes.before = [&] {
            // While the window waits, the cursor says so; once a box asks, the user gets the arrow.
            EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                        : Qt::ArrowCursor,
                      Qt::ArrowCursor);
            if (answer == Dialogs::Answer::Yes && held) {
                host.exec(QStringLiteral("ROLLBACK"));
                held = false;
            }
        };
        Settings fresh;
        fresh.ProgramFolder = folder.path();
        MainWindow menu(fresh, boxes, platform);
        registerScreens(menu, fresh, boxes, platform);
        // The window is drawn before the wait, not left blank until the box.
        int paints = 0;
        PaintCounter counter(paints);
        // Counting begins before show(), so paints from the first showing are included.
        menu.installEventFilter(&counter);
        menu.show();
        const auto noted = boxes.before;
        // Captures the earlier hook by value; capturing boxes.before by reference would make the
        // new hook call itself.
        boxes.before = [&, noted] {
            EXPECT_GT(paints, 0) << "the menu was blank while start-up waited";
            noted();
        };
        ASSERT_TRUE(menu.load(200));
        // On the Cancel pass the lock is still held here, so it is released before the next pass.
        if (held)
            host.exec(QStringLiteral("ROLLBACK"));
        // The busy cursor pushed during the wait must be popped on both paths.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no busy cursor is left behind";
        ASSERT_FALSE(boxes.boxes().isEmpty());
        EXPECT_EQ(boxes.boxes().front().buttons, Dialogs::Buttons::RetryCancel);
        EXPECT_TRUE(boxes.boxes().front().text.contains(u"locked by another program"));
        const bool retried = answer == Dialogs::Answer::Yes;
        // Only a retry that succeeded opens the ledger and turns the posting buttons on; Cancel
        // leaves them off with the lock reason in the label.
        EXPECT_EQ(bool(fresh.HostDatabase), retried);
        EXPECT_EQ(menu.findChild<QPushButton*>(QStringLiteral("cmdPostACHPaymentFile"))->isEnabled(),
                  retried);
        EXPECT_EQ(menu.findChild<QLabel*>(QStringLiteral("labLedgerProblem"))
                      ->text()
                      .startsWith(u"The Rentmoor data file is locked by another program."),
                  !retried);
    }
}

TEST_F(MainWindowTest, PostingIntoALockedLedgerOffersRetry)
{
    const QStringList answers =
        TextFile::read(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS"))).split(u'\n');
    // Each line marked accepted is one payment the posting should apply.
    const int accepted = int(answers.filter(QStringLiteral("|Y|ACCEPT|")).size());
    ASSERT_GT(accepted, 0);
    SqlProbe host(folder.file(QStringLiteral("rmdatafl.mdb")));
    // Taken before the posting, so the drop can be compared with the accepted count.
    const int before = host.value(QStringLiteral("SELECT count(*) FROM CheckEntered")).toInt();
    CursorNotingDialogs boxes;
    Settings fresh;
    fresh.ProgramFolder = folder.path();
    MainWindow menu(fresh, boxes, platform);
    registerScreens(menu, fresh, boxes, platform);
    // The window loads while the file is free; the lock is taken only after, so it is met while
    // posting rather than at start.
    ASSERT_TRUE(menu.load(200));
    host.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    bool held = true;
    // Frees the lock at the first box, which is the retry box, so pressing Retry lets the posting
    // run.
    boxes.before = [&] {
        if (held) {
            host.exec(QStringLiteral("ROLLBACK"));
            held = false;
        }
    };
    // One Yes more than the accepted count: the first goes to the retry box, the rest to the
    // posting's own questions.
    for (int i = 0; i <= accepted; ++i)
        boxes.answer(Dialogs::Answer::Yes);
    menu.findChild<QPushButton*>(QStringLiteral("cmdPostACHPaymentFile"))->click();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().front().buttons, Dialogs::Buttons::RetryCancel);
    EXPECT_EQ(boxes.boxes().front().text, MenuCommands::lockedWhilePostingText());
    // Each accepted payment removes one pending row, so the count drops by exactly the accepted
    // number.
    EXPECT_EQ(host.value(QStringLiteral("SELECT count(*) FROM CheckEntered")).toInt(), before - accepted)
        << "after Retry the posting ran";
    // Checks that no stop request was left pending after the retried run.
    EXPECT_FALSE(WindowGuard::takeStop());
}

TEST_F(MainWindowTest, AMissingLedgerEndsTheProgram)
{
    QFile::remove(folder.file(QStringLiteral("rmdatafl.mdb")));
    // Without the data file, load() fails and shows one box instead of opening the menu.
    EXPECT_FALSE(window->load());
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes().front().text.startsWith(u"Rentmoor data file not found"));
}

TEST_F(MainWindowTest, WithoutAccountSettingsOnlyTheRentPostingIsTurnedOffAndTheLabelSaysWhy)
{
    // Removing the account settings file should turn off rent posting alone, not the whole ledger.
    QFile::remove(folder.file(QStringLiteral("IDFILE.DAT")));
    registerScreens(*window, settings, dialogs, platform);
    ASSERT_TRUE(window->load());
    window->show();
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes().front().title, u"Paywick");
    // The expected text comes from the same function the start-up uses, so the test follows its
    // wording.
    EXPECT_EQ(dialogs.boxes().front().text, Startup::accountSettingsMissingText(settings));
    EXPECT_FALSE(button("cmdDownloadPayment")->isEnabled()) << "rent cannot be posted without its accounts";
    for (const char* name : {"cmdPostACHPaymentFile", "cmdMakeACHPayments", "cmdTenantUpdate", "cmdViewFiles",
                             "cmdSiteID", "cmdExit"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    const QLabel* label = window->findChild<QLabel*>(QStringLiteral("labLedgerProblem"));
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains(u"\"Post Rent Payments to Rentmoor ledgers\" is turned off"))
        << label->text().toStdString();
}

TEST_F(MainWindowTest, PostProcessedPaymentsButtonPostsTheAnswerFile)
{
    registerScreens(*window, settings, dialogs, platform);
    ASSERT_TRUE(window->load());
    ASSERT_TRUE(button("cmdPostACHPaymentFile")->isEnabled());
    for (int i = 0; i < 20; ++i)
        dialogs.answer(Dialogs::Answer::Yes);
    QTest::mouseClick(button("cmdPostACHPaymentFile"), Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().back().title, u"Payment Distribution Notice");
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    // The rows written equal the answers used: with 20 queued and 14 left, 6 rows are expected.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(),
              20 - dialogs.pendingReplies());
    // Guards against a run that used no answers and so wrote no rows, which would pass the line
    // above as 0 equals 0.
    EXPECT_GT(20 - dialogs.pendingReplies(), 0);
}

TEST_F(MainWindowTest, EveryButtonOpensItsScreenOrRunsItsRoutine)
{
    registerScreens(*window, settings, dialogs, platform);
    ASSERT_TRUE(window->load());
    window->show();
    for (QPushButton* b : window->findChildren<QPushButton*>())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString() << " is turned off";

    // A modal screen holds the click until it closes: each one seen is noted and closed.
    QStringList modal;
    // A modal screen blocks the click until it closes, so this timer closes each modal widget it
    // finds and notes its name.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            modal.append(shown->objectName());
            shown->close();
        }
    });
    closer.start(20);

    struct Case {
        const char* button;
        std::function<void()> answer; ///< queues what the boxes of the click will be answered
        const char* screen;           ///< the window it opens, or nullptr for a routine
        std::function<bool()> ran;    ///< for a routine: whether it did its work
    };
    const QString report = folder.file(QStringLiteral("Corvane/export.csv"));
    // Each case queues the answers for its click, then names either the screen it should open or a
    // check that its routine ran.
    const QList<Case> cases = {
        {"cmdVirtualTerminal", [&] { dialogs.reply(QStringLiteral("https://terminal.example.com/")); },
         nullptr,
         [&] { return platform.opened == QStringList{QStringLiteral("https://terminal.example.com/")}; }},
        {"cmdPostACHPaymentFile", [&] { dialogs.answer(Dialogs::Answer::Cancel); }, nullptr,
         // Cancel at the first payment ends the run: no closing notice follows the question.
         [&] {
             // Cancel at the first question ends the run, so only that one question box was shown
             // and no notice followed.
             return dialogs.boxes().size() == 1 &&
                    dialogs.boxes().front().kind == ScriptedDialogs::Kind::Question &&
                    dialogs.messages().isEmpty();
         }},
        // The report is loaded; closing the screen without posting asks first.
        {"cmdDownloadPayment",
         [&] { dialogs.reply(report).answer(Dialogs::Answer::Yes); },
         "frmDownload",
         {}},
        {"cmdMakeACHPayments", [] {}, "frmMakePayments", {}},
        {"cmdTenantUpdate", [] {}, "frmTenantUpdate", {}},
        {"cmdActivateVendors", [] {}, "frmActivateVendors", {}},
        {"cmdActivateOwners", [] {}, "frmActivateOwners", {}},
        {"cmdMakePayments", [] {}, "frmMakePayments", {}},
        {"cmdViewFiles", [] {}, "frmViewFiles", {}},
        {"cmdSiteID", [&] { dialogs.reply(QStringLiteral("5150")); }, nullptr,
         [&] { return settings.SiteID == u"5150"; }},
    };
    for (const Case& c : cases) {
        // Boxes and modal names from the previous case are cleared so each case is judged on its
        // own click.
        dialogs.clear();
        modal.clear();
        c.answer();
        QTest::mouseClick(button(c.button), Qt::LeftButton);
        QApplication::processEvents();
        // Every queued reply must be used up, or a box the click should show never came.
        EXPECT_EQ(dialogs.pendingReplies(), 0) << c.button << ": a box it was to show did not come";
        for (const ScriptedDialogs::Box& box : dialogs.messages())
            EXPECT_FALSE(box.title == u"Paywick Error Message" || box.text.startsWith(u"Error "))
                << c.button << ": " << box.text.toStdString();
        // A routine case opens no screen; its own check decides whether it did its work.
        if (!c.screen) {
            EXPECT_TRUE(c.ran()) << c.button << " did not run its routine";
            continue;
        }
        const QString screen = QString::fromLatin1(c.screen);
        // A modeless screen stays open and is closed here; otherwise the screen must have been the
        // one modal widget the timer closed.
        if (QWidget* open = window->openScreen(screen); open && open->isVisible()) {
            EXPECT_TRUE(open->isWindow()) << c.button;
            open->close();
            QApplication::processEvents();
        } else {
            EXPECT_EQ(modal, QStringList{screen}) << c.button << " opened no " << c.screen;
        }
    }

    QTest::mouseClick(button("cmdExit"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // Exit hides the window and releases the ledger handle, like closing the window directly.
    EXPECT_FALSE(settings.HostDatabase) << "Exit releases the ledger file";
}

} // namespace
