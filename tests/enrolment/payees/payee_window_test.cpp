/*
 * Drives the real widgets with QTest mouse and key events: the payee grid window, the activation
 * screen and the main window. Typing into the grid goes through the same checks as the screen
 * model. Errors the ledger raises go to the reporter while the window stays usable. Each button
 * has its own Alt key, focus starts on the user's first step, and a step opened as a modal window
 * blocks the other buttons. SetUp creates the widget application before the fixture builds the
 * ledger.
 */
#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "enrolment/payees/payee_activation_view.h"
#include "enrolment/payees/payee_template.h"
#include "enrolment/payees/payee_update.h"
#include "enrolment/payees/payee_update_view.h"
#include "payee_fixture.h"
#include "tests/support/alt_keys.h"
#include "tests/support/widget_app.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

/// With PWCRV_LOOK_SECONDS set, a window stays on screen that long, so that it can be looked at
/// under a real display (xvfb-run, then a screenshot).
void lookAt(QWidget& window)
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so normal
    // runs return at once.
    const int seconds = qEnvironmentVariableIntValue("PWCRV_LOOK_SECONDS");
    if (seconds <= 0)
        return;
    window.show();
    window.raise();
    QTest::qWait(seconds * 1000);
}

class PayeeWindowTest : public PayeeFixture {
protected:
    void SetUp() override
    {
        // Created before anything else, so a QApplication exists before any widget in the test.
        widgetApplication();
        PayeeFixture::SetUp();
    }

    PayeeErrorReporter failOnError()
    {
        // Any reported error fails the test. It is used where no edit is expected to be refused by
        // the ledger.
        return [](const std::exception& error) { ADD_FAILURE() << "reported: " << error.what(); };
    }

    /// Types into a cell of the grid as the user does: open the editor, type, press Enter.
    static void typeInto(DataGrid& grid, int row, int column, const QString& text)
    {
        const QModelIndex index = grid.model()->index(row, column);
        grid.setCurrentIndex(index);
        grid.edit(index);
        QLineEdit* editor = nullptr; // an editor closed before waits for its deletion, hidden
        // The editor opened by edit() is the one that is visible. If more than one is visible, the
        // last one found is used.
        for (auto* open : grid.findChildren<QLineEdit*>())
            if (open->isVisible())
                editor = open;
        ASSERT_NE(editor, nullptr) << "no editor opened";
        // Selecting all makes the typed text replace the cell's value instead of being inserted
        // into it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes the typed value once the key has been handled.
        QCoreApplication::processEvents();
    }
};

TEST_F(PayeeWindowTest, MarkingAnOwnerAndClosingWithYesWritesTheTemplate)
{
    // The view takes its object name from the screen model's screenName.
    PayeeUpdateView view(PayeeKind::Owner, *settings, dialogs, failOnError());
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(view.objectName(), u"frmOwnerUpdate");
    auto* grid = view.findChild<DataGrid*>(QStringLiteral("gridPayees"));
    ASSERT_NE(grid, nullptr);
    // The caption and the count are separate labels. The count is 3 because the fixture has three
    // owners.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("labListed"))->text(), u"Owners Listed:");
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("labCount"))->text(), u"3");
    // Column 0 must fit seven digits in the grid's font.
    EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000")))
        << "an owner number shows whole";
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the user comes to mark owners";
    expectEveryButtonHasItsOwnAltKey(view);
    lookAt(view);

    const int cy = view.screen().rowOfPayee(3);
    const int paywick = view.screen().participationColumn();
    // A refused mark typed in the grid shows the same box as PayeeUpdate::enterMark, and OACH
    // stays 'N'.
    typeInto(*grid, cy, paywick, QStringLiteral("x"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral(
                  "[Paywick] Please enter 'Y' if this Owner is paid by ACH through Paywick or 'N' if not.")});
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OACH FROM Owners WHERE OwnerID = 3")), u"N");

    typeInto(*grid, cy, paywick, QStringLiteral("y"));
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OACH FROM Owners WHERE OwnerID = 3")), u"Y");

    dialogs.clear();
    dialogs.answer(Dialogs::Answer::Yes);
    // Yes is queued, so the exit button asks and then writes the template. Because owner 3 is now
    // 'Y', the template holds all three owners.
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    // This is the expected text of fields 9 to 31 of each line, with %1 replaced by the payee key.
    const QByteArray tail =
        ",USA,,,,%1,ACH,Load,0,,,ROUTING NUMBER HERE,BANK ACCOUNT NUMBER HERE,,,,,,,,,,,,\r\n";
    EXPECT_EQ(readBytes(ownerTemplate()),
              "1,228731,Ann,Lee,12 Oak St,Urbana,IL,61801" + QByteArray(tail).replace("%1", "O1") +
                  "2,228731,Bob,Marsh,4 Elm Rd,Normal,IL,61761" + QByteArray(tail).replace("%1", "O2") +
                  "3,228731,Cy,North,9 Ash Ln,Peoria,IL,61602" + QByteArray(tail).replace("%1", "O3"));
    ASSERT_EQ(dialogs.boxes().size(), 2);
    EXPECT_EQ(dialogs.boxes()[0].kind, ScriptedDialogs::Kind::Question);
}

TEST_F(PayeeWindowTest, ATokenPastedIntoItsCellIsCheckedAndStored)
{
    PayeeUpdateView view(PayeeKind::Owner, *settings, dialogs, failOnError());
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* grid = view.findChild<DataGrid*>(QStringLiteral("gridPayees"));
    const int cy = view.screen().rowOfPayee(3);
    const int token = view.screen().tokenColumn();
    const QString stored = QStringLiteral("SELECT OACHID FROM Owners WHERE OwnerID = 3");

    // Trimmed on the way in, with no box.
    typeInto(*grid, cy, token, QStringLiteral(" tok_cy "));
    EXPECT_EQ(probe->value(stored), u"tok_cy");
    EXPECT_TRUE(dialogs.boxes().isEmpty());

    // A refused token leaves the value stored before it.
    typeInto(*grid, cy, token, QStringLiteral("tok|cy"));
    EXPECT_EQ(probe->value(stored), u"tok_cy");
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(u"A Token ID cannot hold a '|' or a comma."));

    // A token is no change of the participation marks: closing asks nothing.
    dialogs.clear();
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(PayeeWindowTest, AnEditTheLockedLedgerRefusesIsReportedAndTheWindowStaysUsable)
{
    QStringList reported;
    // Unlike failOnError, this reporter collects the errors so the test can count them.
    PayeeUpdateView view(PayeeKind::Owner, *settings, dialogs, [&](const std::exception& error) {
        reported.append(QString::fromLocal8Bit(error.what()));
    });
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* grid = view.findChild<DataGrid*>(QStringLiteral("gridPayees"));
    const int cy = view.screen().rowOfPayee(3);

    // The locked ledger makes the edit throw inside the view. The view reports the error once and
    // stores nothing. After the rollback the same edit succeeds and reports nothing new.
    probe->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    typeInto(*grid, cy, view.screen().participationColumn(), QStringLiteral("y"));
    probe->exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OACH FROM Owners WHERE OwnerID = 3")), u"N");

    typeInto(*grid, cy, view.screen().participationColumn(), QStringLiteral("y"));
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OACH FROM Owners WHERE OwnerID = 3")), u"Y");
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(PayeeWindowTest, TheActivationScreenRunsEachStep)
{
    // The vendor kind sets the object name and the title.
    PayeeActivationView view(PayeeKind::Vendor, *settings, dialogs, platform, failOnError());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.objectName(), u"frmActivateVendors");
    EXPECT_EQ(view.windowTitle(), u"Activate your Vendors to use ACH Processing");
    const auto button = [&](const char* name) {
        auto* b = view.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    // '&' marks the Alt key letter, and expectEveryButtonHasItsOwnAltKey checks that no two
    // buttons share one.
    EXPECT_EQ(button("cmdChoose")->text(), u"C&hoose participating vendors");
    EXPECT_EQ(button("cmdImport")->text(), u"&Import Vendor Template and Token IDs");
    EXPECT_EQ(button("cmdStartApp")->text(), u"&Start Corvane application");
    expectEveryButtonHasItsOwnAltKey(view);
    EXPECT_EQ(QApplication::focusWidget(), button("cmdChoose")) << "the first step has the focus";
    lookAt(view);

    // No vendor template existed, so no question is asked. Vendors 1 and 2 take part, so the file
    // has two CR LF-ended lines.
    QTest::mouseClick(button("cmdCreateTemplate"), Qt::LeftButton);
    const QString templatePath = work(QStringLiteral("RM_Corvane_Vendor_Template.csv"));
    EXPECT_EQ(readBytes(templatePath).count('\n'), 2);
    QTest::mouseClick(button("cmdOpenTemplate"), Qt::LeftButton);
    // FakePlatform records the path instead of starting a program.
    EXPECT_EQ(platform.opened, QStringList{templatePath});

    // The grid opens over the screen; closing it without a change asks nothing.
    bool gridSeen = false;
    // The click on cmdChoose does not return while the grid is open as a modal window. The
    // zero-delay timer runs inside that modal loop, checks which window is on top and closes it.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        gridSeen = modal && modal->objectName() == u"frmVendorUpdate";
        if (modal)
            modal->close();
    });
    dialogs.clear();
    QTest::mouseClick(button("cmdChoose"), Qt::LeftButton);
    EXPECT_TRUE(gridSeen);
    EXPECT_TRUE(dialogs.boxes().isEmpty());

    auto* state = view.findChild<QLabel*>(QStringLiteral("labState"));
    // The label says "No answer" until an answer file exists.
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("No answer")));
    // The first answer line has an empty success field. Only the second line, for V2, is expected
    // to store its token.
    writeBytes(work(QStringLiteral("RM_Corvane_Vendor_Template_Export.txt.ANS")),
               "1||||ACCEPT||V1|tok|\n1|x|x|Y|ACCEPT|x|V2|tok_b|\n");
    QTest::mouseClick(button("cmdImport"), Qt::LeftButton);
    EXPECT_EQ(probe->value(QStringLiteral("SELECT VACHID FROM Vendors WHERE VenID = 2")), u"tok_b");
    // The import renamed the answer file, so the label is back to "No answer".
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("No answer"))) << "the answer was imported";
}

TEST_F(PayeeWindowTest, TheActivationScreenSaysWhatItCannotDoAndShowsTheCurrentState)
{
    PayeeActivationView view(PayeeKind::Owner, *settings, dialogs, platform, failOnError());
    auto* state = view.findChild<QLabel*>(QStringLiteral("labState"));
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("No answer")));
    // The answer arrives while the screen is not shown: the line is current once it shows.
    writeBytes(ownerAnswer(), "1|x|x|Y|ACCEPT|x|O1|tok|\n");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("The processor's answer is waiting")))
        << state->text().toStdString();

    // Replacing a template someone may have filled in asks with No as the default.
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("cmdCreateTemplate")), Qt::LeftButton);
    dialogs.clear();
    dialogs.answer(Dialogs::Answer::No);
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("cmdCreateTemplate")), Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].text, PayeeTemplate::overwriteQuestion());
    EXPECT_EQ(dialogs.boxes()[0].buttons, Dialogs::Buttons::YesNoDefaultNo);

    // No program for the template: the user is told, not left waiting for a window.
    platform.openSucceeds = false;
    dialogs.clear();
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("cmdOpenTemplate")), Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].text,
              QStringLiteral("No program could be opened for the template. Open it with your spreadsheet "
                             "program yourself: ") +
                  QDir::toNativeSeparators(ownerTemplate()));

    // A click that comes while a step is still open starts nothing.
    int stepsSeen = 0;
    // While the grid step is open, cmdImport is disabled. It is enabled again once the step
    // closes.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        stepsSeen = modal ? 1 : 0;
        EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());
        if (modal)
            modal->close();
    });
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("cmdChoose")), Qt::LeftButton);
    EXPECT_EQ(stepsSeen, 1);
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());
}

TEST_F(PayeeWindowTest, TheMainMenuOpensTheActivationScreens)
{
    // The main window's program folder sits inside the enrolment folder.
    const QString program = install->folder.file(QStringLiteral("install"));
    writeSample(program, 10, 3);
    Settings appSettings;
    appSettings.ProgramFolder = program;
    MainWindow window(appSettings, dialogs, platform);
    // Registering the screens lets the menu buttons open them by name. load() must succeed before
    // the buttons are checked.
    registerScreens(window, appSettings, dialogs, platform);
    ASSERT_TRUE(window.load());
    // Each button must be enabled after load. Its click opens the named screen, which is closed
    // before the next button is tried.
    for (const auto& [button, screen] : {std::pair{"cmdActivateOwners", "frmActivateOwners"},
                                         std::pair{"cmdActivateVendors", "frmActivateVendors"}}) {
        auto* b = window.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
        QWidget* open = window.openScreen(QString::fromLatin1(screen));
        ASSERT_NE(open, nullptr) << screen;
        EXPECT_TRUE(open->isVisible());
        open->close();
    }
}

} // namespace
