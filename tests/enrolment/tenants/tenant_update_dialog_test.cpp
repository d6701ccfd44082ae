/*
 * Exercises the tenant update dialog through real Qt input: typing into grid cells, clicking
 * option buttons, checkboxes and the exit button, then reading the results back from the ledger
 * with a separate SqlProbe and from the upload file on disk. The fixture builds a TenantLedger,
 * opens the dialog over it with ScriptedDialogs, which records every message box and returns
 * queued answers, and collects any reported exception into failures, which each test expects to be
 * empty at its end. StepWatch hooks a global BusyProgress step observer so a test can check that
 * long steps run under the wait cursor and a progress display. The last test uses real QtDialogs
 * to check which button Return presses in the select-all question.
 */
#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "enrolment/tenants/tenant_update_dialog.h"
#include "ledger/engine/database.h"
#include "tenant_fixture.h"
#include "tests/support/alt_keys.h"
#include "tests/support/menu_rig.h"
#include "tests/support/widget_app.h"
#include "tools/fake_platform.h"
#include "ui/busy_progress.h"
#include "ui/data_grid.h"
#include "ui/qt_dialogs.h"
#include "ui/scripted_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString& uploadName = tenantUploadName;

class TenantUpdateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called before any widget is built, since Qt widgets need an application object to exist
        // first.
        widgetApplication();
        // The error callback turns each exception the dialog reports into a line of failures, so
        // an error the dialog catches and reports still fails the test at its final check.
        window = std::make_unique<TenantUpdateDialog>(
            db, ledger.workFolder(), uploadName, dialogs,
            [this](const std::exception& error) { failures.append(QString::fromLocal8Bit(error.what())); });
        window->show();
        window->activateWindow();
        // Key clicks and focus checks depend on the window being active; an ASSERT in SetUp stops
        // the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid = window->findChild<DataGrid*>(QStringLiteral("gridACH"));
        ASSERT_NE(grid, nullptr);
    }

    /// Types into the Paywick cell of a tenant's first row and presses Enter, as a user does.
    void typePaywick(const QString& tenant, Qt::Key key)
    {
        // A tenant can fill more than one row (the listing holds tenant 15 twice), so the first of
        // its rows is taken.
        const int row = window->screen().rowsOfTenant(tenant).front();
        const QModelIndex cell = grid->model()->index(row, TenantUpdate::Paywick);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        // The typed letter both opens the cell editor and becomes its text; Return then finishes
        // the edit.
        QTest::keyClick(grid, key);
        QWidget* editor = grid->indexWidget(cell);
        ASSERT_NE(editor, nullptr) << "typing a letter opens the cell's editor";
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid commits a finished edit from the event loop.
        QApplication::processEvents();
    }

    // Reads the stored mark through the probe's own connection, so the test sees what the dialog
    // wrote to the ledger, not what the grid shows.
    QString mark(int tenant)
    {
        return probe.value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = %1").arg(tenant));
    }
    // Returns null when no child has both that object name and type, and the calling test then
    // dereferences it.
    template <typename T> T* control(const char* name) { return window->findChild<T*>(QLatin1String(name)); }

    // The ledger is declared first because probe and db are built from its path, and members are
    // built in declaration order.
    TenantLedger ledger;
    SqlProbe probe{ledger.path};
    Database db{ledger.path};
    ScriptedDialogs dialogs;
    QStringList failures;
    // Declared after dialogs and failures, so the dialog is destroyed before the objects it was
    // given and the callback that appends to failures.
    std::unique_ptr<TenantUpdateDialog> window;
    DataGrid* grid = nullptr;
};

// Checks the opening layout (11 rows, sorted by unit address, all tenants shown, hidden key and
// email columns), then shows that an accepted Y is stored at once with no message and that closing
// writes the upload and shows exactly one box.
TEST_F(TenantUpdateWindow, TypingYInAPaywickCellAndClosingWritesTheLedgerAndTheUpload)
{
    EXPECT_EQ(window->windowTitle(), u"Paywick Tenant Update");
    EXPECT_EQ(control<QLabel>("labListed")->text(), u"Tenants Listed:");
    EXPECT_EQ(control<QLabel>("labCount")->text(), u"11");
    EXPECT_TRUE(control<QWidget>("optSortBy")
                    ->findChildren<QRadioButton*>()
                    .at(TenantUpdate::RentalUnitAddressSort)
                    ->isChecked());
    EXPECT_TRUE(control<QWidget>("optDisplay")
                    ->findChildren<QRadioButton*>()
                    .at(TenantUpdate::ShowAllTenants)
                    ->isChecked());
    EXPECT_TRUE(grid->isColumnHidden(TenantUpdate::OID));
    EXPECT_TRUE(grid->isColumnHidden(TenantUpdate::Email1));
    EXPECT_FALSE(grid->isColumnHidden(TenantUpdate::Paywick));
    // The TID column must be at least as wide as seven digits in the grid's own font, so a tenant
    // login is not clipped.
    EXPECT_GE(grid->columnWidth(TenantUpdate::TID),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("9999999")))
        << "a tenant's login shows whole";

    typePaywick(QStringLiteral("12"), Qt::Key_Y);
    EXPECT_EQ(mark(12), u"Y");
    EXPECT_TRUE(dialogs.boxes().isEmpty());

    QTest::mouseClick(control<QPushButton>("cmdExit"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // The expected record starts after a CRLF line end and carries tenant 12's ID with its T
    // prefix, so a match proves the row was written as a whole line.
    const QByteArray upload = readBytes(ledger.workFile(uploadName));
    EXPECT_TRUE(upload.contains("\r\n,,T12,Acme Rentals LLC,Cy,Young,12 Elm St Apt 5,Springfield,IL,62701,"));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Create Rentmoor");
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A refused letter shows one information box, leaves the stored N and puts N back in the cell; the
// later steps then check that option changes and an unconfirmed select-all give no reason to write
// an upload.
TEST_F(TenantUpdateWindow, ARefusedLetterKeepsTheOldMarkAndClosingWritesNothing)
{
    typePaywick(QStringLiteral("18"), Qt::Key_X);
    EXPECT_EQ(mark(18), u"N");
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(u"Please enter 'Y' if this Tenant uses the Paywick"));
    EXPECT_EQ(grid->model()
                  ->index(window->screen().rowsOfTenant(QStringLiteral("18")).front(), TenantUpdate::Paywick)
                  .data()
                  .toString(),
              u"N");

    // The sort and display options rebuild the grid and its count.
    control<QWidget>("optDisplay")
        ->findChildren<QRadioButton*>()
        .at(TenantUpdate::ShowPaywickTenants)
        ->click();
    EXPECT_EQ(control<QLabel>("labCount")->text(), QString::number(grid->model()->rowCount()));
    // Tenant 18 is stored as N, so at least one of the 11 rows drops out under the filter.
    EXPECT_LT(grid->model()->rowCount(), 11);
    control<QWidget>("optSortBy")->findChildren<QRadioButton*>().at(TenantUpdate::OwnerName)->click();
    EXPECT_FALSE(grid->isColumnHidden(TenantUpdate::OwnerLast));

    // Select all, answered No, changes nothing and is no reason to write.
    dialogs.answer(Dialogs::Answer::No);
    QTest::mouseClick(control<QCheckBox>("chkSelectAll"), Qt::LeftButton);
    // The box keeps its new checked state even though the answer was No, and tenant 10's mark
    // stays as it was.
    EXPECT_TRUE(control<QCheckBox>("chkSelectAll")->isChecked());
    EXPECT_EQ(mark(10), u"Y");

    window->close();
    EXPECT_FALSE(QFile::exists(ledger.workFile(uploadName)));
    // The two boxes are the refusal and the select-all question; closing without a change adds
    // none.
    EXPECT_EQ(dialogs.boxes().size(), 2);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The button starts a modal run that blocks inside the click, so a zero-delay timer queued
// beforehand fires inside that modal loop, records the title, modality and count, and clicks Exit
// to end it; queued after the click, it would only run once the screen had closed.
TEST(TenantUpdateMenu, TheMenuButtonOpensTheScreenModally)
{
    MenuRig rig(10, 2);
    ASSERT_TRUE(rig.menu.load());
    const TempFolder& folder = rig.folder;
    const Settings& settings = rig.settings;
    MainWindow& menu = rig.menu;
    auto* button = rig.button(QStringLiteral("cmdTenantUpdate"));
    ASSERT_TRUE(button->isEnabled());

    QString seen;
    QTimer::singleShot(0, &menu, [&] {
        auto* screen = qobject_cast<TenantUpdateDialog*>(menu.openScreen(QStringLiteral("frmTenantUpdate")));
        ASSERT_NE(screen, nullptr);
        seen = screen->windowTitle() + u'|' +
               (screen->isModal() ? QStringLiteral("modal") : QStringLiteral("modeless")) + u'|' +
               screen->findChild<QLabel*>(QStringLiteral("labCount"))->text();
        screen->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The expected count is taken from the Units table of the same ledger file the menu loaded.
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    EXPECT_EQ(seen, QStringLiteral("Paywick Tenant Update|modal|") +
                        probe.value(QStringLiteral("SELECT count(*) FROM Units")));
    // No mark was changed, so the upload named in the settings must not exist in the work folder.
    EXPECT_FALSE(QFile::exists(QDir(settings.WorkFolder).filePath(settings.TenantRecurringUploadFile)))
        << "nothing changed, nothing written";
}

} // namespace

namespace {

/// Notes, each time a step of the window tells how far it is, whether the wait cursor is up.
class StepWatch {
public:
    // Installs a global observer that runs on each BusyProgress step and notes whether the
    // override cursor is the wait cursor and whether a progress display is current.
    StepWatch()
    {
        BusyProgress::setStepObserver([this](const BusyProgress&) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            seen.append({cursor && cursor->shape() == Qt::WaitCursor, BusyProgress::current() != nullptr});
        });
    }
    // Clears the global observer, because it captures this and would otherwise be called after the
    // watch is gone.
    ~StepWatch() { BusyProgress::setStepObserver({}); }
    // Copying is deleted so no second object shares the one installed observer with its captured
    // this.
    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;
    struct Seen {
        bool busy;
        bool progress;
    };
    QList<Seen> seen;
};

// Checks Alt keys and initial focus, then runs select-all and export under Yes answers; every step
// either one reports must show the wait cursor and a current progress, and both must be gone once
// the step ends.
TEST_F(TenantUpdateWindow, KeysFocusAndTheLongStepsUnderTheBusyCursorAndProgress)
{
    expectEveryButtonHasItsOwnAltKey(*window);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the user comes to mark tenants";

    dialogs.answer(Dialogs::Answer::Yes);
    {
        StepWatch watch;
        QTest::mouseClick(control<QCheckBox>("chkSelectAll"), Qt::LeftButton);
        // With no recorded steps the loop below would pass without checking anything.
        ASSERT_FALSE(watch.seen.isEmpty()) << "the select-all ran as no step";
        for (const auto& seen : watch.seen)
            EXPECT_TRUE(seen.busy && seen.progress);
    }
    EXPECT_EQ(mark(18), u"Y");
    // A null override cursor after the run shows that each cursor pushed during the run was
    // removed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(BusyProgress::current(), nullptr);

    dialogs.answer(Dialogs::Answer::Yes);
    {
        StepWatch watch;
        QTest::mouseClick(control<QPushButton>("cmdExport"), Qt::LeftButton);
        ASSERT_FALSE(watch.seen.isEmpty()) << "the export ran as no step";
        for (const auto& seen : watch.seen)
            EXPECT_TRUE(seen.busy && seen.progress);
    }
    EXPECT_TRUE(QFile::exists(ledger.workFile(QStringLiteral("PaywickExport.csv"))));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// Uses the real message boxes: a zero-delay timer queued before the click fires inside the
// question's modal loop, notes the default button and presses Return on it.
TEST(TenantUpdateQuestions, EnterOnTheSelectAllQuestionChangesNothing)
{
    widgetApplication();
    TenantLedger ledger;
    SqlProbe probe{ledger.path};
    Database db{ledger.path};
    QtDialogs dialogs;
    TenantUpdateDialog window(db, ledger.workFolder(), tenantUploadName, dialogs,
                              [](const std::exception& e) { ADD_FAILURE() << e.what(); });
    window.show();
    // All marks are joined into one string so any single change shows as a difference.
    const QString before = probe.value(QStringLiteral("SELECT group_concat(TACH, '|') FROM Tenants"));
    QString defaultButton;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    window.findChild<QCheckBox*>(QStringLiteral("chkSelectAll"))->click();
    // Return presses the default button, so No being the default means Enter can never change
    // every tenant by accident.
    EXPECT_EQ(defaultButton, u"&No");
    EXPECT_EQ(probe.value(QStringLiteral("SELECT group_concat(TACH, '|') FROM Tenants")), before);
    window.close();
}

} // namespace
