/*
 * Tests the widget-free TenantUpdate screen model against a sample ledger: the SQL it builds for
 * each sort and display option, the column widths and rows it lists, which letters a mark cell
 * accepts, select-all with its confirmation, cancellation and lock failures, and when closing
 * writes the tenant upload. openScreen builds and loads a screen over the fixture's database, work
 * folder and scripted dialogs; probe reads the ledger directly so each check sees what was
 * actually stored. A pending-upload preference kept in the work folder carries an owed upload from
 * one session to the next, and several tests follow it across separate screens.
 */
#include "base/program_preferences.h"
#include "enrolment/tenants/tenant_update.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"
#include "ledger/host_queries.h"
#include "tenant_fixture.h"
#include "ui/scripted_dialogs.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString& uploadName = tenantUploadName;
// The full refusal text, compared exactly so a wording change in the screen is caught.
const QString refusedText =
    QStringLiteral("Please enter 'Y' if this Tenant uses the Paywick or 'N' if not. If you "
                   "want to permanently DELETE this Tenant from Paywick, enter a 'D'.");

class TenantUpdateTest : public TenantTest {
protected:
    // load fills the grid; a screen that is built but not loaded lists no rows.
    std::unique_ptr<TenantUpdate> openScreen()
    {
        auto screen = std::make_unique<TenantUpdate>(db, ledger.workFolder(), uploadName, dialogs);
        screen->load();
        return screen;
    }

    // Reads TID in grid order and keeps repeats, so a tenant listed on two rows appears twice.
    QStringList listedTenants(TenantUpdate& screen)
    {
        QStringList ids;
        for (int row = 0; row < screen.grid().rowCount(); ++row)
            ids.append(screen.grid().value(row, TenantUpdate::TID));
        return ids;
    }

    QString mark(int tenant)
    {
        return probe.value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = %1").arg(tenant));
    }
    // Ordered by TenantID so the list compares the same whatever the grid's sort.
    QStringList marks() { return probe.column(QStringLiteral("SELECT TACH FROM Tenants ORDER BY TenantID")); }
    bool uploadExists() { return QFile::exists(ledger.workFile(uploadName)); }
};

// The default query sorts by unit address then unit number, and 11 rows list tenant 15 twice;
// cells show stored values as they are, blanks included, and a negative payment appears in
// parentheses.
TEST_F(TenantUpdateTest, LoadShowsAllTenantsByRentalUnitAddress)
{
    auto screen = openScreen();
    EXPECT_EQ(screen->query(), HostQueries::tenantJoin() + QStringLiteral(" ORDER BY UAddress, UNumber"));
    EXPECT_EQ(screen->displayOption(), TenantUpdate::ShowAllTenants);
    EXPECT_EQ(screen->sortOption(), TenantUpdate::RentalUnitAddressSort);
    EXPECT_EQ(screen->listedCount(), 11);
    EXPECT_EQ(listedTenants(*screen),
              QStringList({"11", "12", "16", "17", "10", "13", "14", "15", "15", "18", "19"}));

    QStringList captions;
    for (int c : screen->visibleColumns())
        captions.append(screen->grid().columns().at(c).caption);
    EXPECT_EQ(captions, QStringList({"TID", "Rental Unit Address", "Tenant Last", "Tenant First", "Payment",
                                     "Paywick"}));
    EXPECT_FALSE(screen->grid().columns().at(TenantUpdate::OID).visible);
    EXPECT_FALSE(screen->grid().columns().at(TenantUpdate::PID).visible);
    EXPECT_EQ(screen->grid().columns().at(TenantUpdate::Email1).widthTwips, 0);
    EXPECT_EQ(screen->rowCells(0),
              QStringList({"11", "12 Elm St Apt 4", "Fox", " Bob ", "($850.00)", " Y "}));
    EXPECT_FALSE(screen->changed());
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

// Each case picks a sort option and checks the query suffix, the widths of the seven columns from
// TID onward, and the first tenant listed; a width of 0 hides a column, and the row count stays 11
// in every case.
TEST_F(TenantUpdateTest, EachSortOptionOrdersAndSizesTheGrid)
{
    // TID, Owner Last, Owner First, Property, Unit Address, Tenant Last, Tenant First
    using Widths = std::array<int, 7>;
    struct Case {
        int item;
        const char* order;
        Widths widths;
        const char* firstTenant;
    };
    // The last three sort options share one layout.
    const Widths byUnit{500, 0, 0, 0, 4465, 2500, 2000};
    const Case cases[] = {
        {TenantUpdate::OwnerName,
         " ORDER BY Owners.OLastName1, Owners.OFirstName1, Properties.PropName, Units.UAddress",
         {500, 2500, 1500, 0, 3000, 2000, 0},
         "11"},
        {TenantUpdate::PropertyBuildingName,
         " ORDER BY PropName, UAddress",
         {500, 0, 0, 3465, 3500, 2000, 0},
         "13"},
        {TenantUpdate::TenantName, " ORDER BY TLastName1, TFirstName1", byUnit, "14"},
        {TenantUpdate::PaywickSort, " ORDER BY TACH, TLastName1, TFirstName1", byUnit, "19"},
        {TenantUpdate::RentalUnitAddressSort, " ORDER BY UAddress, UNumber", byUnit, "11"},
    };
    auto screen = openScreen();
    for (const Case& c : cases) {
        // Labels any failure in this pass with the caption of the sort option under test.
        SCOPED_TRACE(TenantUpdate::sortOptions().at(c.item).toStdString());
        screen->setSortOption(c.item);
        EXPECT_EQ(screen->query(), HostQueries::tenantJoin() + QLatin1String(c.order));
        // The seven width columns follow TID in order, so TID + i walks them in the same order as
        // the Widths array.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(screen->grid().columns().at(TenantUpdate::TID + i).widthTwips,
                      c.widths[std::size_t(i)]);
        EXPECT_EQ(screen->grid().value(0, TenantUpdate::TID), QLatin1String(c.firstTenant));
        EXPECT_EQ(screen->listedCount(), 11);
    }
}

// The filter takes the first character and then trims it, so a mark that begins with a blank trims
// to nothing and is not listed, while "Yes" and a lowercase y are.
TEST_F(TenantUpdateTest, ShowPaywickTenantsListsMarksStartingWithY)
{
    probe.exec(QStringLiteral("UPDATE Tenants SET TACH = 'Yes' WHERE TenantID = 13"));
    auto screen = openScreen();
    screen->setDisplayOption(TenantUpdate::ShowPaywickTenants);
    EXPECT_EQ(screen->query(),
              HostQueries::tenantJoin() +
                  QStringLiteral(" WHERE Trim(Left(Tenants.TACH,1)) = 'Y' ORDER BY UAddress, UNumber"));
    const QStringList listed = listedTenants(*screen);
    EXPECT_TRUE(listed.contains(u"13")) << "\"Yes\" starts with Y";
    EXPECT_TRUE(listed.contains(u"12")) << "the host's engine compares \"y\" and \"Y\" as equal";
    EXPECT_TRUE(listed.contains(u"10"));
    EXPECT_FALSE(listed.contains(u"19")) << "\" Y\" starts with a blank";
    EXPECT_FALSE(listed.contains(u"11")) << "\" Y \" starts with a blank";
    EXPECT_FALSE(listed.contains(u"18"));
    // The count label follows the filtered list, not the size of the Tenants table.
    EXPECT_EQ(screen->listedCount(), listed.size());

    screen->setDisplayOption(TenantUpdate::ShowAllTenants);
    EXPECT_EQ(screen->listedCount(), 11);
}

// Lowercase y and d are stored as capitals and N is kept; x, a whole word and an empty entry are
// refused with an information box.
TEST_F(TenantUpdateTest, PaywickCellTakesYNOrDInUpperCase)
{
    struct Case {
        const char* typed;
        const char* stored; // nullptr: refused, the old "N" kept
    };
    const Case cases[] = {{"y", "Y"},     {"d", "D"},       {"N", "N"},
                          {"x", nullptr}, {"YES", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each pass resets tenant 18 to N, clears recorded boxes and opens a fresh screen, so
        // changed() and the box count start clean.
        probe.exec(QStringLiteral("UPDATE Tenants SET TACH = 'N' WHERE TenantID = 18"));
        dialogs.clear();
        auto screen = openScreen();
        const int row = screen->rowsOfTenant(QStringLiteral("18")).front();
        const bool accepted = screen->enterMark(row, QLatin1String(c.typed));
        EXPECT_EQ(accepted, c.stored != nullptr);
        EXPECT_EQ(screen->changed(), accepted);
        EXPECT_EQ(mark(18), c.stored ? QLatin1String(c.stored) : QLatin1String("N"));
        // Whether accepted or refused, the cell ends up matching what the ledger holds.
        EXPECT_EQ(screen->grid().value(row, TenantUpdate::Paywick), mark(18));
        if (accepted) {
            EXPECT_TRUE(dialogs.boxes().isEmpty());
        } else {
            ASSERT_EQ(dialogs.boxes().size(), 1);
            EXPECT_EQ(dialogs.boxes()[0].text, refusedText);
            EXPECT_EQ(dialogs.boxes()[0].title, u"Paywick");
            EXPECT_EQ(dialogs.boxes()[0].icon, Dialogs::Icon::Information);
        }
    }
}

// Select-all asks first, with No as the default; a run changes all listed tenants or none, and
// closing afterwards reports NoParticipants because every tenant was set to N.
TEST_F(TenantUpdateTest, SelectAllAsksAndChangesEveryListedTenantAtOnce)
{
    const QStringList before = marks();
    auto screen = openScreen();

    dialogs.answer(Dialogs::Answer::No);
    // true asks to activate every tenant and false to remove every tenant, each with its own
    // question text.
    EXPECT_FALSE(screen->selectAll(true));
    EXPECT_EQ(marks(), before);
    EXPECT_TRUE(screen->allSelected()) << "the box keeps its new state";
    EXPECT_FALSE(screen->changed());
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].text, u"Are you SURE you want to change ALL Tenants to ACTIVATE PAYWICK?");
    EXPECT_EQ(dialogs.boxes()[0].title, u"Tenant Update");
    EXPECT_EQ(dialogs.boxes()[0].buttons, Dialogs::Buttons::YesNoDefaultNo);

    // Stopped half way, the run changes nothing at all.
    dialogs.answer(Dialogs::Answer::Yes);
    // The callback gets the count done and the total; it returns false once done reaches 4, which
    // stops the run and rolls back the marks already set in it.
    EXPECT_FALSE(screen->selectAll(false, [](int done, int) { return done < 4; }));
    EXPECT_EQ(marks(), before);
    EXPECT_FALSE(screen->changed());
    EXPECT_EQ(dialogs.boxes().back().text, u"Are you SURE you want to REMOVE ALL Tenants from PAYWICK?");

    dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_TRUE(screen->selectAll(false));
    // Ten tenants although the grid lists 11 rows, because one tenant fills two.
    EXPECT_EQ(marks(), QStringList(10, QStringLiteral("N")));
    EXPECT_TRUE(screen->changed()) << "select-all counts as a change";
    EXPECT_EQ(screen->grid().value(0, TenantUpdate::Paywick), u"N");

    dialogs.clear();
    EXPECT_EQ(screen->close(), TenantUploadOutcome::NoParticipants);
}

// The owed upload must be recorded before the marks commit, so a run killed mid-commit still
// uploads at the next close; a cancelled run records nothing.
TEST_F(TenantUpdateTest, SelectAllNotesTheUploadAsOwedBeforeTheMarksCommit)
{
    ProgramPreferences preferences(ledger.workFolder());
    auto screen = openScreen();
    dialogs.answer(Dialogs::Answer::Yes);
    QStringList noteWhileMarking;
    ASSERT_TRUE(screen->selectAll(true, [&](int done, int total) {
        // Sampled at the last callback, while the run has not yet finished, to prove the note was
        // written before the commit.
        if (done == total - 1)
            noteWhileMarking.append(preferences.value(TenantUpdate::pendingUploadKey()));
        return true;
    }));
    EXPECT_EQ(noteWhileMarking, QStringList{QStringLiteral("True")})
        << "a run killed before the commit's end would otherwise lose the upload";

    // A run that changed nothing owes nothing.
    preferences.remove(TenantUpdate::pendingUploadKey());
    dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_FALSE(screen->selectAll(false, [](int done, int) { return done < 2; }));
    EXPECT_EQ(preferences.value(TenantUpdate::pendingUploadKey()), QString());
}

// Under the Y filter only listed rows change: tenant 10 becomes N while tenant 19, whose mark
// starts with a blank and is not listed, keeps " Y".
TEST_F(TenantUpdateTest, SelectAllUnderShowPaywickTenantsChangesOnlyTheListedRows)
{
    auto screen = openScreen();
    screen->setDisplayOption(TenantUpdate::ShowPaywickTenants);
    dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_TRUE(screen->selectAll(false));
    EXPECT_EQ(mark(10), u"N");
    EXPECT_EQ(mark(19), u" Y");
    EXPECT_EQ(screen->listedCount(), screen->grid().rowCount());
}

TEST_F(TenantUpdateTest, ALedgerHeldByTheHostStopsSelectAllWithNothingChanged)
{
    // A second database handle with the short wait its name gives, so a locked ledger fails
    // quickly instead of stalling the test.
    Database shortWait(ledger.path, 200);
    TenantUpdate screen(shortWait, ledger.workFolder(), uploadName, dialogs);
    screen.load();
    const QStringList before = marks();
    SqlProbe host(ledger.path);
    // The host holds the write lock until ROLLBACK, so every write the screen tries in between
    // fails.
    host.exec(QStringLiteral("BEGIN IMMEDIATE"));
    dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_THROW(screen.selectAll(true), EngineError);
    // A single mark the ledger refused was never written either: it is no change to upload.
    EXPECT_THROW(screen.enterMark(screen.rowsOfTenant(QStringLiteral("18")).front(), QStringLiteral("y")),
                 EngineError);
    host.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(marks(), before);
    // Neither failed write may count as a change, or closing would upload marks the ledger never
    // stored.
    EXPECT_FALSE(screen.changed());
    EXPECT_EQ(screen.grid().rowCount(), 11) << "the grid still shows the ledger";
}

// An earlier upload stays untouched when nothing changed (a sort change does not count); after one
// accepted mark, close writes the upload and a second close does nothing.
TEST_F(TenantUpdateTest, ClosingWritesTheUploadOnlyAfterAChange)
{
    writeBytes(ledger.workFile(uploadName), "an earlier upload\r\n");
    {
        auto screen = openScreen();
        screen->setSortOption(TenantUpdate::OwnerName);
        EXPECT_EQ(screen->close(), std::nullopt);
        EXPECT_EQ(readBytes(ledger.workFile(uploadName)), "an earlier upload\r\n");
        EXPECT_TRUE(dialogs.boxes().isEmpty());
    }
    {
        auto screen = openScreen();
        ASSERT_TRUE(
            screen->enterMark(screen->rowsOfTenant(QStringLiteral("12")).front(), QStringLiteral("y")));
        EXPECT_EQ(screen->close(), TenantUploadOutcome::Written);
        EXPECT_EQ(screen->close(), std::nullopt) << "a screen closes once";
        EXPECT_TRUE(readBytes(ledger.workFile(uploadName)).contains(",,T12,"));
    }
}

// With tenant 16's first email cleared the upload is refused, yet the owed upload is kept in
// preferences; once the email is restored, a screen with no edits writes it and clears the note,
// so a third screen owes nothing.
TEST_F(TenantUpdateTest, AnUploadThatWasRefusedIsWrittenAtTheNextCloseWithoutAnEdit)
{
    probe.exec(QStringLiteral("UPDATE Tenants SET TEmail1 = NULL WHERE TenantID = 16"));
    {
        auto screen = openScreen();
        ASSERT_TRUE(screen->enterMark(0, QStringLiteral("Y")));
        EXPECT_EQ(screen->close(), TenantUploadOutcome::Refused);
        EXPECT_FALSE(uploadExists());
    }
    EXPECT_EQ(ProgramPreferences(ledger.workFolder()).value(TenantUpdate::pendingUploadKey()), u"True");

    probe.exec(QStringLiteral("UPDATE Tenants SET TEmail1 = 'fay@example.com' WHERE TenantID = 16"));
    dialogs.clear();
    {
        auto screen = openScreen();
        EXPECT_EQ(screen->close(), TenantUploadOutcome::Written);
        EXPECT_TRUE(uploadExists());
    }
    EXPECT_EQ(ProgramPreferences(ledger.workFolder()).value(TenantUpdate::pendingUploadKey()), QString());
    auto screen = openScreen();
    EXPECT_EQ(screen->close(), std::nullopt);
}

// Export writes only after a Yes; No returns nothing and creates no file, and an export does not
// make close write an upload.
TEST_F(TenantUpdateTest, ExportAsksFirst)
{
    const QString exportFile = ledger.workFile(QStringLiteral("PaywickExport.csv"));
    auto screen = openScreen();
    dialogs.answer(Dialogs::Answer::No);
    EXPECT_EQ(screen->exportFile(), std::nullopt);
    EXPECT_FALSE(QFile::exists(exportFile));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Paywick Export");
    EXPECT_TRUE(dialogs.boxes()[0].text.endsWith(u"Do you want to create the file now?"));

    dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_EQ(screen->exportFile(), TenantExportOutcome::Written);
    EXPECT_TRUE(QFile::exists(exportFile));
    EXPECT_EQ(screen->close(), std::nullopt) << "an export is no change to the marks";
}

} // namespace
