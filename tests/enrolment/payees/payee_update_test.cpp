/*
 * Tests PayeeUpdate, the screen model behind the payee grid. The grid lists owners or vendors with
 * their participation mark and token, and it follows the chosen sort and display option. Cell
 * edits are checked before they reach the ledger. When a mark really changed, closing the screen
 * offers to rewrite the template. QAbstractItemModelTester watches the grid model while options
 * change and rows are rebuilt.
 */
#include "enrolment/payees/payee_template.h"
#include "enrolment/payees/payee_update.h"
#include "payee_fixture.h"

#include <QAbstractItemModelTester>
#include <QFile>

namespace {

class PayeeUpdateTest : public PayeeFixture {};

TEST_F(PayeeUpdateTest, RowsFollowTheSortAndDisplayOptions)
{
    // The marks are set to 'Yes', ' Y' and 'y', and owner 0 is added with no address and mark 'N'.
    // This gives the sort and display options cases that differ only in case or a leading blank.
    probe->exec(QStringLiteral(
        "UPDATE Owners SET OACH = 'Yes' WHERE OwnerID = 1;"
        "UPDATE Owners SET OACH = ' Y' WHERE OwnerID = 2;"
        "UPDATE Owners SET OACH = 'y' WHERE OwnerID = 3;"
        "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OACH) VALUES (0, 'Al', 'Zed', 'N')"));
    PayeeUpdate screen(PayeeKind::Owner, *settings, dialogs);
    // Warning mode reports breaches of the model contract as warnings instead of aborting.
    QAbstractItemModelTester tester(&screen.grid(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(screen.screenName(), u"frmOwnerUpdate");
    EXPECT_EQ(screen.sortOptions(), (QStringList{QStringLiteral("Owner Name"), QStringLiteral("Owner Number"),
                                                 QStringLiteral("Paywick")}));
    EXPECT_EQ(screen.displayOptions(),
              (QStringList{QStringLiteral("Show Paywick Owners"), QStringLiteral("Show All Owners")}));

    // At load: every owner, by name.
    EXPECT_EQ(screen.rowTexts(),
              (QStringList{QStringLiteral("1|Lee|Ann|12 Oak St|Urbana|IL|61801|Yes|"),
                           QStringLiteral("2|Marsh|Bob|4 Elm Rd|Normal|IL|61761| Y|tok_old"),
                           QStringLiteral("3|North|Cy|9 Ash Ln|Peoria|IL|61602|y|"),
                           QStringLiteral("0|Zed|Al|||||N|")}));
    EXPECT_EQ(screen.listedCaption(), u"Owners Listed: 4");

    const auto firstColumn = [&] {
        QStringList ids;
        for (int row = 0; row < screen.listedCount(); ++row)
            ids.append(screen.grid().value(row, 0));
        return ids;
    };
    // Option 1 sorts by owner number, so owner 0 comes first.
    screen.setSortOption(1);
    EXPECT_EQ(firstColumn(), (QStringList{"0", "1", "2", "3"}));
    screen.setSortOption(2);
    EXPECT_EQ(firstColumn(), (QStringList{"2", "0", "1", "3"})) << "by mark, then name";
    // Participating owners only: the host's engine compares text without regard to case, so "Yes"
    // and "y" are listed; " Y" (a leading blank) is not.
    screen.setDisplayOption(0);
    EXPECT_EQ(firstColumn(), (QStringList{"1", "3"}));
    EXPECT_EQ(screen.listedCaption(), u"Owners Listed: 2");

    // A vendor row carries the name and contact where an owner row has last and first names.
    PayeeUpdate vendors(PayeeKind::Vendor, *settings, dialogs);
    EXPECT_EQ(vendors.screenName(), u"frmVendorUpdate");
    EXPECT_EQ(vendors.rowTexts().first(), u"1|Ace Plumbing|Rita Allen|8 Park Pl|Danville|IL|61832|Y|");
}

TEST_F(PayeeUpdateTest, CellEditsAreCheckedBeforeTheyReachTheLedger)
{
    PayeeUpdate screen(PayeeKind::Owner, *settings, dialogs);
    // The columns are asked of the screen rather than fixed, so the cases stay valid if the grid's
    // layout moves.
    const int paywick = screen.participationColumn();
    const int token = screen.tokenColumn();
    const int cy = screen.rowOfPayee(3);
    ASSERT_GE(cy, 0);
    // The cases run in order against owner 3, and each case starts from the state the one before
    // left. A mark is taken only as a single 'y' or 'n' in either case, and it is stored in upper
    // case. Tokens are trimmed. A '|' or a comma is refused, since those separate the answer-file
    // and template fields. An empty token is taken.
    const struct {
        int column;
        const char* typed;
        bool taken;
        const char* stored; // OACH or OACHID of owner 3 afterwards
    } cases[] = {
        {paywick, "x", false, "N"},
        {paywick, "yes", false, "N"},
        {paywick, "", false, "N"},
        {paywick, "y", true, "Y"},
        {paywick, "n", true, "N"},
        {token, " tok_cy ", true, "tok_cy"},
        {token, "tok|cy", false, "tok_cy"},
        {token, "tok,cy", false, "tok_cy"},
        {token, "", true, ""},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(c.column == paywick ? screen.enterMark(cy, typed) : screen.enterToken(cy, typed), c.taken)
            << c.typed;
        const QString field = c.column == paywick ? QStringLiteral("OACH") : QStringLiteral("OACHID");
        EXPECT_EQ(probe->value(QStringLiteral("SELECT %1 FROM Owners WHERE OwnerID = 3").arg(field)),
                  QString::fromLatin1(c.stored))
            << c.typed;
        // A refused entry shows exactly one box and writes nothing. An accepted one shows none.
        EXPECT_EQ(dialogs.boxes().size(), c.taken ? 0 : 1) << c.typed;
    }
    dialogs.clear();
    screen.enterMark(cy, QStringLiteral("x"));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral(
                  "[Paywick] Please enter 'Y' if this Owner is paid by ACH through Paywick or 'N' if not.")});
}

TEST_F(PayeeUpdateTest, ClosingAfterAChangedMarkOffersToWriteTheTemplate)
{
    {
        // Tokens and unchanged marks are no reason to ask.
        PayeeUpdate screen(PayeeKind::Owner, *settings, dialogs);
        // Pasting a token and re-entering 'y' for owner 1, who is already 'Y', leave changed()
        // false. Closing then asks nothing.
        screen.enterToken(screen.rowOfPayee(1), QStringLiteral("tok_pasted"));
        screen.enterMark(screen.rowOfPayee(1), QStringLiteral("y"));
        EXPECT_FALSE(screen.changed());
        screen.close();
        EXPECT_TRUE(dialogs.boxes().isEmpty());
    }
    {
        // A mark the locked ledger refused was never written: nothing changed.
        PayeeUpdate screen(PayeeKind::Owner, *settings, dialogs);
        // The exclusive lock makes the write throw. The mark never reached the ledger, so
        // changed() stays false.
        probe->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        EXPECT_ANY_THROW(screen.enterMark(screen.rowOfPayee(3), QStringLiteral("y")));
        probe->exec(QStringLiteral("ROLLBACK"));
        EXPECT_FALSE(screen.changed());
        screen.close();
        EXPECT_TRUE(dialogs.boxes().isEmpty());
    }
    {
        // A filled-in template exists. With No, it is left byte for byte, and only the question is
        // shown.
        writeBytes(ownerTemplate(), "filled in\r\n");
        PayeeUpdate screen(PayeeKind::Owner, *settings, dialogs);
        screen.enterMark(screen.rowOfPayee(3), QStringLiteral("y"));
        dialogs.answer(Dialogs::Answer::No);
        screen.close();
        EXPECT_EQ(readBytes(ownerTemplate()), QByteArray("filled in\r\n"));
        ASSERT_EQ(dialogs.boxes().size(), 1);
        EXPECT_EQ(dialogs.boxes()[0].text, PayeeTemplate::overwriteQuestion());
    }
    {
        dialogs.clear();
        PayeeUpdate screen(PayeeKind::Owner, *settings, dialogs);
        screen.enterMark(screen.rowOfPayee(2), QStringLiteral("n"));
        dialogs.answer(Dialogs::Answer::Yes);
        screen.close();
        // Owner 3 was marked by the screen before; owner 2 is out now.
        const QList<QByteArray> lines = readBytes(ownerTemplate()).split('\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("1,228731,Ann,Lee,"));
        EXPECT_TRUE(lines[1].startsWith("2,228731,Cy,North,"));
        EXPECT_EQ(dialogs.boxes().size(), 2) << "the question and the created message";
    }
}

} // namespace
