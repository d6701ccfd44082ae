/*
 * Unit tests for the make-payments screen, its selection query and its batch line layouts, run
 * against a PaymentsFixture database. The SelectionQuery tests compare the generated SQL text with
 * expected pieces and check its rows against a literal SQLite rewrite, both on tricky names and on
 * a generated sample. The MakePayments tests drive the screen through its grid model, selection,
 * sort option and createPaymentFile. They then read back the written file, the dialogs recorded by
 * the fixture and the programs the fixture platform was asked to start. The BatchLine tests pin
 * the ACH pipe layout and the card CSV layout, and the last test checks that the generated sample
 * holds the namesakes the other tests depend on.
 */
#include "base/site_id.h"
#include "base/text_file.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/recordset.h"
#include "payments/batch_line.h"
#include "payments/selection_query.h"
#include "payments_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

/// The rows of the grid as the CLI prints them.
QStringList gridRows(MakePayments& screen)
{
    QStringList rows;
    // Joins every column of a row with '|', giving the same seven-cell layout the CLI test splits.
    for (int row = 0; row < screen.grid().rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < screen.grid().columnCount(); ++column)
            cells.append(screen.grid().value(row, column));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

QStringList column(MakePayments& screen, int index)
{
    // Returns one column's values from top to bottom; column 1 holds the check id.
    QStringList values;
    for (int row = 0; row < screen.grid().rowCount(); ++row)
        values.append(screen.grid().value(row, index));
    return values;
}

TEST(SelectionQueryTest, TextIsTheHostsPiecesInOrderWithTheSortOptionsClause)
{
    // The whole statement before any ORDER BY. The owner branch matches a check on either name
    // pair, requiring a nonblank token only for the first pair, and the vendor branch compares the
    // payee with the vendor name plus a trailing blank. Its WHERE CKVendorID = -1 belongs to the
    // vendor SELECT alone.
    const QString pieces =
        QStringLiteral("SELECT CheckEntered.*,Val(Owners.OwnerID * -1) as IDField, Owners.OLastName1, "
                       "Owners.OFirstName1") +
        QStringLiteral(" FROM CheckEntered INNER JOIN Owners ON (((Trim(CheckEntered.CkPayee) = "
                       "Trim(Owners.OFirstName1 + "
                       "\" \" + Owners.OLastName1) AND Owners.OACH = 'Y' AND Trim(Owners.OACHID) <> ''))") +
        QStringLiteral(
            " OR ((Trim(CheckEntered.CkPayee) = Trim(Owners.OFirstName2 + \" \" + Owners.OLastName2) AND "
            "Owners.OACH = 'Y')))") +
        QStringLiteral(" UNION ALL") +
        QStringLiteral(
            " SELECT CheckEntered.*, Vendors.VenID as IDField, Vendors.VenName, Vendors.VenContact FROM "
            "CheckEntered INNER JOIN Vendors ON (Trim(CheckEntered.CkPayee) = Trim(Vendors.VenName + "
            "\" \") AND Vendors.VACH = 'Y' AND Trim(Vendors.VACHID) <> '')") +
        QStringLiteral(" WHERE CKVendorID = ") + QStringLiteral("-1");
    // Entry Order appends no clause, and every other option sorts by its own field, breaking ties
    // by date, or by payee for Date.
    const struct {
        const char* option;
        const char* orderBy;
    } cases[] = {
        {"Date", " ORDER BY CheckEntered.CkDate,CheckEntered.CkPayee"},
        {"Payee", " ORDER BY CheckEntered.CkPayee,CheckEntered.CkDate"},
        {"Amount", " ORDER BY CheckEntered.CkAmount,CheckEntered.CkDate"},
        {"Entry Order", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionQuery::text(QString::fromLatin1(c.option)),
                  pieces + QString::fromLatin1(c.orderBy))
            << c.option;
    // The option list starts with Payee, an order that differs from the cases above.
    EXPECT_EQ(SelectionQuery::sortOptions(), QStringList({"Payee", "Date", "Amount", "Entry Order"}));
}

/// Where the rows break the sort option's order, as the host sorts: names without regard to case,
/// dates and amounts by value; rows with equal sort values may come in any order. Empty when in order.
QString orderFault(Recordset& set, const QString& option)
{
    if (option == u"Entry Order")
        return {};
    // Returns negative, zero or positive. Null sorts before any value and two Nulls are equal, and
    // the kind of comparison is chosen from a's type alone, with currency used for every type
    // other than text and dates.
    const auto compare = [](const FieldValue& a, const FieldValue& b) {
        if (a.isNull() || b.isNull())
            return int(b.isNull()) - int(a.isNull()); // Null sorts first
        if (a.type() == FieldValue::Type::Text)
            return a.toText().compare(b.toText(), Qt::CaseInsensitive);
        if (a.type() == FieldValue::Type::Date || a.type() == FieldValue::Type::DateTime)
            return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
        return a.toCurrency() < b.toCurrency() ? -1 : b.toCurrency() < a.toCurrency() ? 1 : 0;
    };
    // The two sort keys mirror the ORDER BY clauses from the first SelectionQuery test.
    const QString first = option == u"Payee"  ? QStringLiteral("CkPayee")
                          : option == u"Date" ? QStringLiteral("CkDate")
                                              : QStringLiteral("CkAmount");
    const QString second = option == u"Date" ? QStringLiteral("CkPayee") : QStringLiteral("CkDate");
    // Stays empty until the first row, so the first row is never compared.
    std::optional<std::pair<FieldValue, FieldValue>> previous;
    for (set.moveFirst(); !set.eof(); set.moveNext()) {
        const std::pair<FieldValue, FieldValue> current{set.field(first), set.field(second)};
        if (previous) {
            const int byFirst = compare(previous->first, current.first);
            // A row breaks the order when its first key falls, or when the first keys tie and its
            // second key falls; amounts 5 then 3 would give "5/<date> before 3/<date>".
            if (byFirst > 0 || (byFirst == 0 && compare(previous->second, current.second) > 0))
                return previous->first.toText() + u'/' + previous->second.toText() +
                       QStringLiteral(" before ") + current.first.toText() + u'/' + current.second.toText();
        }
        previous = current;
    }
    return {};
}

/// The host's selection written straight in SQLite, its OR kept as an OR: SQLite runs it as a
/// nested loop, which is slow but reads the host's join literally. Rows as "CkID|IDField|name|name".
QStringList literalSelection(Database& db)
{
    // Uses || for concatenation and applies the vb_text collation to every text comparison. The
    // query has no ORDER BY, so callers sort both lists before comparing.
    const QList<QList<FieldValue>> rows = db.query(QStringLiteral(
        "SELECT CheckEntered.CkID, Val(Owners.OwnerID * -1), Owners.OLastName1, Owners.OFirstName1 "
        "FROM CheckEntered INNER JOIN Owners ON "
        "(trim(CkPayee) = trim(OFirstName1 || ' ' || OLastName1) COLLATE vb_text AND OACH = 'Y' COLLATE "
        "vb_text AND trim(OACHID) <> '') OR "
        "(trim(CkPayee) = trim(OFirstName2 || ' ' || OLastName2) COLLATE vb_text AND OACH = 'Y' COLLATE "
        "vb_text) "
        "UNION ALL SELECT CheckEntered.CkID, VenID, VenName, VenContact FROM CheckEntered INNER JOIN Vendors "
        "ON "
        "trim(CkPayee) = trim(VenName || ' ') COLLATE vb_text AND VACH = 'Y' COLLATE vb_text AND "
        "trim(VACHID) <> '' WHERE CKVendorID = -1"));
    QStringList out;
    for (const QList<FieldValue>& row : rows) {
        QStringList cells;
        for (const FieldValue& cell : row)
            cells.append(cell.toText());
        out.append(cells.join(u'|'));
    }
    return out;
}

TEST(SelectionQueryTest, HostsTextGivesTheRowsOfItsLiteralReadingOnTrickyNamesAndOnASample)
{
    // Namesakes, an owner and a vendor of one name, an owner whose two pairs read alike, blanks
    // around names, Null halves of a pair, and a vendor name with a trailing blank. The host's
    // engine compares text without regard to case: enrolment marks in lower case, checks whose
    // payee differs from the name only in case (accented letters too), and an owner whose two
    // pairs differ only in case, who must still match a check once.
    PaymentsFixture f(QString::fromUtf8(
        "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OFirstName2, OLastName2, OACH, OACHID) VALUES "
        "(20, 'Ann', 'Lee', NULL, NULL, 'Y', 'tok20'), (21, 'Twin', 'Same', 'Twin', 'Same', 'Y', 't21'),"
        "(22, 'Ace', 'Plumbing', NULL, NULL, 'Y', 't22'), (23, ' Gil ', 'Fox', 'Hal', NULL, 'Y', 't23'),"
        "(24, 'Lou', 'Low', NULL, NULL, 'y', 't24'), (25, 'Mia', 'Case', 'MIA', 'case', 'y', 't25'),"
        "(26, 'Zoë', 'Ray', NULL, NULL, 'Y', 't26'), (27, 'Ned', 'No', NULL, NULL, 'n', 't27');"
        "INSERT INTO Vendors (VenID, VenName, VACH, VACHID) VALUES (12, 'Dot Co ', 'Y', 'tok12'),"
        "(13, 'Low Vendor', 'y', 'tok13');"
        "INSERT INTO CheckEntered (CkID, CkPayee, CkVendorID, CkAmount, CkDate) VALUES "
        "(30, 'Twin Same', 0, 1, '2026-11-01'), (31, 'Gil  Fox', 0, 2, '2026-11-01'), "
        "(32, 'Dot Co', -1, 3, '2026-11-02'), (33, 'Hal', 0, 4, '2026-11-03'), (34, NULL, -1, 5, NULL),"
        "(35, 'ann lee', 0, 6, '2026-11-04'), (36, 'LOU LOW', 0, 7, '2026-11-04'),"
        "(37, 'mia case', 0, 8, '2026-11-05'), (38, 'ZOË RAY', 0, 9, '2026-11-05'),"
        "(39, 'low vendor', -1, 10, '2026-11-06'), (40, 'ace plumbing', -1, 11, '2026-11-06'),"
        "(41, 'Ned No', 0, 12, '2026-11-06');"));
    // The same checks run on a generated sample, so the literal reading also holds on realistic
    // data.
    TempFolder sampleFolder;
    Database sample(writeSample(sampleFolder.path(), 300, 11));
    const QStringList fields{"CkID", "IDField", "OLastName1", "OFirstName1"};
    for (Database* db : {f.db.get(), &sample}) {
        const QStringList literal = literalSelection(*db);
        for (const QString& option : SelectionQuery::sortOptions()) {
            // The recordset is read twice: once here into rows, and again by orderFault, which
            // rewinds it with moveFirst.
            Recordset set = db->openRecordset(SelectionQuery::text(option));
            QStringList rows;
            for (set.moveFirst(); !set.eof(); set.moveNext()) {
                QStringList cells;
                for (const QString& field : fields)
                    cells.append(set.field(field).toText());
                rows.append(cells.join(u'|'));
            }
            ASSERT_FALSE(rows.isEmpty());
            EXPECT_EQ(orderFault(set, option), QString()) << option.toStdString();
            // Without a sort, the owners' rows and then the vendors' come each in the order the file
            // holds the checks.
            if (option == u"Entry Order") {
                std::pair<bool, qint64> previous{false, 0};
                for (const QString& row : rows) {
                    const QStringList cells = row.split(u'|');
                    const std::pair<bool, qint64> current{cells[1].toLongLong() > 0, cells[0].toLongLong()};
                    EXPECT_LE(previous, current) << row.toStdString();
                    previous = current;
                }
            }
            // Both lists are sorted so that they are compared as multisets, whatever order the
            // option produced.
            std::sort(rows.begin(), rows.end());
            QStringList expected = literal;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(rows, expected) << option.toStdString();
        }
    }

    // Each case-blind match listed once per payee, as the host lists it: "ann lee" pays both Ann
    // Lees, "ace plumbing" the vendor and the owner of that name; the mark "n" enrolls nobody.
    Recordset selected = f.db->openRecordset(SelectionQuery::text(QStringLiteral("Payee")));
    // Only checks 35 and up are kept, which are the ones that match a payee only when case is
    // ignored.
    QStringList matches;
    for (selected.moveFirst(); !selected.eof(); selected.moveNext())
        if (selected.field(QStringLiteral("CkID")).toLong() >= 35)
            matches.append(selected.field(QStringLiteral("CkID")).toText() + u':' +
                           selected.field(QStringLiteral("IDField")).toText());
    std::sort(matches.begin(), matches.end());
    // Ids after the colon are negated owner ids or positive vendor ids. Check 35 pays owners 1 and
    // 20, check 37 matches owner 25 once even though both of that owner's pairs match, and check
    // 41 is absent because the mark "n" does not enrol its owner.
    EXPECT_EQ(matches,
              QStringList({"35:-1", "35:-20", "36:-24", "37:-25", "38:-26", "39:13", "40:-22", "40:10"}));
}

TEST(MakePaymentsTest, ListsEnrolledOwnersByEitherPairAndEnrolledVendorsWithTokens)
{
    PaymentsFixture f;
    auto screen = f.screen();
    // The payee cell keeps the vendor name's blanks, and the last cell is the payee number:
    // positive for a vendor, negated for an owner.
    EXPECT_EQ(gridRows(*screen), QStringList({" Ace Plumbing |3|11/25/2026|Service|INV-3|$0.50|10",
                                              "Ann Lee|1|11/20/2026|Owner draw|INV-1|$150.00|-1",
                                              "Cara Stone|2|11/18/2026|Refund|INV-2|($12.34)|-2"}));
}

TEST(MakePaymentsTest, EachSortOptionOrdersTheRowsAndDropsTheSelection)
{
    // A second Ann Lee check dated a day earlier makes ties that the second sort key must break.
    PaymentsFixture f(QStringLiteral("INSERT INTO CheckEntered (CkID, CkPayee, CkVendorID, CkAmount, CkDate) "
                                     "VALUES (9, 'Ann Lee', 0, 150, '2026-11-19');"));
    auto screen = f.screen();
    const struct {
        const char* option;
        QStringList ids;
    } cases[] = {
        {"Payee", {"3", "9", "1", "2"}},
        {"Date", {"2", "9", "1", "3"}},
        {"Amount", {"2", "3", "9", "1"}},
    };
    for (const auto& c : cases) {
        // The rows are selected before each sort, so the zero count proves that changing the sort
        // drops the selection.
        screen->selectAll();
        screen->setSortOption(QString::fromLatin1(c.option));
        EXPECT_EQ(column(*screen, 1), c.ids) << c.option;
        EXPECT_EQ(screen->selectedRows().count(), 0) << c.option;
    }
    screen->setSortOption(QStringLiteral("Entry Order"));
    EXPECT_FALSE(screen->selectionSql().contains(QStringLiteral("ORDER BY")));
    // Without ORDER BY the row order is not fixed, so only the set of ids is compared.
    QStringList ids = column(*screen, 1);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "9"}));
}

TEST(MakePaymentsTest, SelectionIsASetAndTheTotalFollowsIt)
{
    PaymentsFixture f;
    auto screen = f.screen();
    QStringList totals;
    QObject::connect(screen.get(), &MakePayments::totalChanged,
                     [&](const QString& text) { totals.append(text); });

    // selectCheck reports whether the id is listed, and it selects the row.
    ASSERT_TRUE(screen->selectCheck(1));
    EXPECT_EQ(screen->totalText(), u"$150.00");
    screen->selectAll();
    screen->selectAll();
    EXPECT_EQ(screen->selectedRows().count(), 3);
    // Selecting everything twice still selects three rows, so the total is 150.00 + 0.50 - 12.34 =
    // 138.16.
    EXPECT_EQ(screen->totalText(), u"$138.16");
    screen->deselectAll();
    // With nothing selected the total reads "0", not a currency amount.
    EXPECT_EQ(screen->totalText(), u"0");
    EXPECT_EQ(screen->selectedRows().count(), 0);

    ASSERT_TRUE(screen->selectCheck(2));
    EXPECT_EQ(screen->totalText(), u"($12.34)");
    // The last totalChanged text is still ($12.34) after a refused id.
    EXPECT_FALSE(screen->selectCheck(4)) << "check 4 is not listed";
    EXPECT_EQ(totals.last(), u"($12.34)");
}

TEST(MakePaymentsTest, SelectAllOnAnEmptyGridKeepsTheTotalText)
{
    PaymentsFixture f(QStringLiteral("DELETE FROM CheckEntered;"));
    auto screen = f.screen();
    screen->deselectAll();
    // On an empty grid selectAll must not replace the "0" text with a formatted zero.
    screen->selectAll();
    EXPECT_EQ(screen->rowCount(), 0);
    EXPECT_EQ(screen->totalText(), u"0");
}

TEST(MakePaymentsTest, ALockedLedgerLeavesTheGridEmptyAndIsReportedOnSortNotOnLoad)
{
    PaymentsFixture f;
    // A second connection to the fixture's file, so the probe's exclusive transaction blocks it.
    Database impatient(f.path, 100);
    MakePayments screen(impatient, f.dialogs, f.platform, [&] { return f.settings(); });
    f.probe->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    // Loading while the ledger is locked does not throw; it leaves the grid empty and unlisted.
    screen.load();
    EXPECT_FALSE(screen.isListed());
    EXPECT_EQ(screen.rowCount(), 0);
    // Re-sorting runs the query again and lets the engine error propagate.
    EXPECT_THROW(screen.setSortOption(QStringLiteral("Date")), EngineError);
    EXPECT_EQ(screen.createPaymentFile(), BatchOutcome::NothingSelected);
    f.probe->exec(QStringLiteral("ROLLBACK"));
    // Once the lock is released, re-sorting lists all three fixture checks.
    screen.setSortOption(QStringLiteral("Date"));
    EXPECT_EQ(screen.rowCount(), 3);
}

TEST(MakePaymentsTest, LoadRemovesSplitLinesMarkedX)
{
    PaymentsFixture f(QStringLiteral("INSERT INTO SplitChecks (CkNumber, CkAmount, CkType) VALUES "
                                     "(1, 10, 'X'), (1, 20, 'C'), (2, 30, 'X'), (3, 40, NULL);"));
    // Building the screen is enough to run the load, which deletes the split lines of type X
    // (amounts 10 and 30) and keeps those of type C and of Null type.
    f.screen();
    EXPECT_EQ(f.probe->column(QStringLiteral("SELECT CkAmount FROM SplitChecks ORDER BY CkAmount")),
              QStringList({"20", "40"}));
    // A second pass finds nothing left to remove and returns 0.
    EXPECT_EQ(MakePayments::DeleteEnteredSplits(*f.db), 0);
}

TEST(MakePaymentsTest, DistributionFileCheckSpeaksOnlyWhenTheLoginIsIncomplete)
{
    ScriptedDialogs dialogs;
    // With false no box is shown; with true exactly one information box is shown, with the fixed
    // login text.
    MakePayments::CheckForDistributionFile(false, dialogs);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    MakePayments::CheckForDistributionFile(true, dialogs);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Login Message");
    EXPECT_EQ(dialogs.boxes()[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.boxes()[0].text,
              u"You must have a valid LOGIN entry in the User Name, Password, and URL. "
              "Please correct that and try again.");
}

// The 14 separators after the token field; with them an ACH line has 31 separators, or 32 fields.
const QString achTail = QString(14, u'|');

TEST(BatchLineTest, LayoutsOfBothModes)
{
    BatchLine line;
    line.lineNumber = 1;
    // The first name is cut to 18 characters, so the ACH line holds "Annabelle Josephin".
    line.firstName = QStringLiteral("Annabelle Josephine Q");
    line.lastName = QStringLiteral("Lee");
    // cleaned trims the outer blanks and drops quotes, commas, CR and LF but keeps '|'. The ACH
    // line then drops the '|' as well, while the card line keeps it.
    line.address = BatchLine::cleaned(QStringLiteral(" 12 \"Main\", St|Apt\r\n4 "), 100);
    line.city = BatchLine::cleaned(QStringLiteral("Peoria"), 35);
    line.zip = QStringLiteral("12345");
    line.paymentKey = QStringLiteral("O12B345");
    line.amount = QStringLiteral("150.00");
    // The '|' in the token is dropped from the ACH line, which gives "tok".
    line.token = QStringLiteral("to|k");
    EXPECT_EQ(
        line.achLine(QStringLiteral("228731")),
        QStringLiteral("1|228731|Annabelle Josephin|Lee|12 Main StApt4|Peoria||12345|USA||||O12B345|ACH|"
                       "credit|150.00|tok|") +
            achTail);
    // An empty first argument still yields the full 31 separators.
    EXPECT_EQ(line.achLine(QString()).count(u'|'), 31);
    EXPECT_EQ(line.cardLine(), u"\"C1\",\"\",\"O12B345\",\"0058081954272718\",\"8364\",\"150.00\",\"12345\","
                               u"\"12 Main St|Apt4\",\"\",");
    // With this key the token field is written empty, even though a token is set.
    line.paymentKey = QStringLiteral("X1B2");
    EXPECT_TRUE(line.achLine(QString()).contains(QStringLiteral("|credit|150.00||")));
}

TEST(MakePaymentsTest, AchBatchOfTheSelectionInSelectionOrder)
{
    PaymentsFixture f;
    auto screen = f.screen();
    // Selecting check 3 again neither duplicates it nor moves it, so the file holds checks 3, 1
    // and 2 in that order, numbered 1 to 3.
    screen->selectCheck(3);
    screen->selectCheck(1);
    screen->selectCheck(2);
    screen->selectCheck(3);
    f.dialogs.clear();
    ASSERT_EQ(screen->createPaymentFile(), BatchOutcome::Written);
    // Keys are "O" or "V", then the payee number, "B" and the check id. The vendor line writes
    // "(empty)" as its first name and ".50" as its amount. Cara's line has an empty token, and her
    // amount of -12.34 is written as 12.34.
    EXPECT_EQ(
        readBytes(f.achFile()),
        (QStringLiteral("1|228731|(empty)|Ace Plumbing|||||USA||||V10B3|ACH|credit|.50|tokV|") + achTail +
         QStringLiteral("\r\n"
                        "2|228731|Ann|Lee|12 Main StApt4|Peoria|IL|12345|USA|217-555-0101|ann@example.com||"
                        "O1B1|ACH|credit|150.00|tokA|") +
         achTail +
         QStringLiteral("\r\n"
                        "3|228731|Cara|Stone|9 Oak Rd|Normal Town|IL|61761|USA|217-555-0102|"
                        "bobcara@example.com||O2B2|ACH|credit|12.34||") +
         achTail + QStringLiteral("\r\n"))
            .toLatin1());
    const auto messages = f.dialogs.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].title, u"Output file");
    EXPECT_EQ(
        messages[0].text,
        QStringLiteral("ACH Output file created in your Rentmoor folder: ") +
            QDir::toNativeSeparators(f.achFile()) +
            QStringLiteral("\r\rNow the Corvane ACH App will open and you will need to open the "
                           "RM_Corvane_ACH_Payments.txt file and 'Process' the payments.\r\r"
                           "1 of these payments go to a payee without a payment token; the processor will "
                           "refuse them."));
    EXPECT_EQ(messages[1].title, u"Rentmoor Message") << "the launcher runs after the closing message";
}

TEST(MakePaymentsTest, WhatTheCodePageCannotHoldIsWrittenInPlainLettersAndListed)
{
    PaymentsFixture f(QString::fromUtf8(
        "UPDATE CheckEntered SET CkAddress1 = 'ul. Żółta 3', CkCity = 'Łódź' WHERE CkID = 1;"));
    auto screen = f.screen();
    screen->selectCheck(1);
    ASSERT_EQ(screen->createPaymentFile(), BatchOutcome::Written);
    // Letters outside the file's character set are written as plain letters, as the expected text
    // shows.
    EXPECT_TRUE(readBytes(f.achFile()).startsWith("1|228731|Ann|Lee|ul. Zolta 3|Lodz|IL|"))
        << readBytes(f.achFile()).toStdString();
    const auto messages = f.dialogs.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0].title, u"Output file");
    // The message lists each changed value with its written form, one per line, after a single
    // introductory paragraph.
    EXPECT_TRUE(messages[0].text.endsWith(
        QString::fromUtf8("\rul. Żółta 3 (written as ul. Zolta 3)\rŁódź (written as Lodz)")))
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].text.count(QStringLiteral("\r\rThese values hold characters")), 1)
        << "the note stands once, as a paragraph of its own";
}

TEST(MakePaymentsTest, CardBatchGoesToTheProgramFolderWithItsOwnMessage)
{
    PaymentsFixture f;
    // The fixture's payment type is switched to card before the screen is built, and the card
    // batch then starts the installer folder's setup.exe.
    f.paymentType = QStringLiteral("CC");
    QDir(f.folder.path()).mkpath(QStringLiteral("SLIMACH-Installer"));
    writeBytes(f.folder.file(QStringLiteral("SLIMACH-Installer/setup.exe")), "MZ");
    auto screen = f.screen();
    screen->selectCheck(1);
    screen->selectCheck(2);
    ASSERT_EQ(screen->createPaymentFile(), BatchOutcome::Written);
    EXPECT_EQ(
        readBytes(f.cardFile()),
        QByteArray(
            "\"C1\",\"\",\"O1B1\",\"0058081954272718\",\"8364\",\"150.00\",\"12345\",\"12 Main "
            "St|Apt4\",\"\",\r\n"
            "\"C1\",\"\",\"O2B2\",\"0058081954272718\",\"8364\",\"12.34\",\"61761\",\"9 Oak Rd\",\"\",\r\n"));
    // A card batch writes only the card file and shows one message, which includes the note about
    // payees without tokens.
    EXPECT_FALSE(QFile::exists(f.achFile()));
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    EXPECT_EQ(f.dialogs.messages()[0].text,
              u"Credit Card Output file created in your Rentmoor folder: RM_Corvane_CC_Payments.csv\r\r"
              "1 of these payments go to a payee without a payment token; the processor will refuse them.");
    EXPECT_EQ(f.platform.started,
              QStringList({f.folder.file(QStringLiteral("SLIMACH-Installer/setup.exe"))}));
}

TEST(MakePaymentsTest, AnAchBatchWithoutSiteIdIsRefusedAndTheCardBatchNeedsNone)
{
    // An empty site id and one of only blanks are both refused.
    for (const char* siteId : {"", "   "}) {
        PaymentsFixture f;
        f.siteId = QString::fromLatin1(siteId);
        writeBytes(f.achFile(), "an earlier batch\r\n");
        auto screen = f.screen();
        screen->selectCheck(1);
        EXPECT_EQ(screen->createPaymentFile(), BatchOutcome::NoSiteId) << '"' << siteId << '"';
        // A refused ACH batch leaves the earlier file's bytes untouched and starts nothing.
        EXPECT_EQ(readBytes(f.achFile()), "an earlier batch\r\n");
        EXPECT_TRUE(f.platform.started.isEmpty());
        ASSERT_EQ(f.dialogs.boxes().size(), 1);
        EXPECT_EQ(f.dialogs.boxes()[0].text, SiteId::missingText(QStringLiteral("the ACH payment file")));
        EXPECT_EQ(f.dialogs.boxes()[0].title, u"Make Payments");
        EXPECT_TRUE(f.dialogs.boxes()[0].text.contains(u"\"Reset Company SiteID\" on the main menu"));

        // Changing the payment type after the screen exists takes effect on the next write, and a
        // card batch needs no site id.
        f.paymentType = QStringLiteral("CC");
        f.dialogs.clear();
        EXPECT_EQ(screen->createPaymentFile(), BatchOutcome::Written);
        EXPECT_TRUE(QFile::exists(f.cardFile()));
    }
}

TEST(MakePaymentsTest, NoSelectionWritesNothing)
{
    PaymentsFixture f;
    auto screen = f.screen();
    // With nothing selected, one box is shown and no file is written or program started.
    EXPECT_EQ(screen->createPaymentFile(), BatchOutcome::NothingSelected);
    ASSERT_EQ(f.dialogs.boxes().size(), 1);
    EXPECT_EQ(f.dialogs.boxes()[0].text, u"There are no payments selected");
    EXPECT_EQ(f.dialogs.boxes()[0].title, u"Make Payments");
    EXPECT_FALSE(QFile::exists(f.achFile()));
    EXPECT_TRUE(f.platform.started.isEmpty());
}

TEST(MakePaymentsTest, ChecksThatCannotBePaidSafelyAreLeftOutAndListed)
{
    // Owner 4 is Ann Lee's namesake; vendor 13 bears the name of owner 6; check 2 is posted and
    // check 3 removed after the screen listed them.
    PaymentsFixture f(QStringLiteral(
        "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OACH, OACHID) VALUES (4, 'Ann', 'Lee', 'Y', "
        "'t4'),"
        "(6, 'Dan', 'Cole', 'Y', 't6');"
        "INSERT INTO Vendors (VenID, VenName, VACH, VACHID) VALUES (13, 'Dan Cole', 'Y', 't13');"
        "INSERT INTO CheckEntered (CkID, CkPayee, CkVendorID, CkAmount, CkDate) VALUES "
        "(9, 'Dan Cole', -1, 5, '2026-11-01'), (10, 'Ace Plumbing', -1, 7, '2026-11-01');"));
    auto screen = f.screen();

    // A check of namesakes is listed once, marked, without a payee number, and named under the grid.
    PaymentRowsModel& grid = screen->grid();
    // The grid holds the three fixture checks plus checks 9 and 10, with Ann Lee's check marked
    // because owner 4 shares her name.
    ASSERT_EQ(grid.rowCount(), 5);
    QStringList payees;
    for (int row = 0; row < grid.rowCount(); ++row)
        payees.append(grid.value(row, 0) + u'|' + grid.value(row, 6));
    // Namesake rows carry an empty payee-number cell.
    EXPECT_EQ(payees,
              QStringList({QStringLiteral(" Ace Plumbing |10"), QStringLiteral("Ace Plumbing|10"),
                           QStringLiteral("Ann Lee (more than one payee)|"), QStringLiteral("Cara Stone|-2"),
                           QStringLiteral("Dan Cole (more than one payee)|")}));
    EXPECT_EQ(
        screen->ambiguousChecks(),
        QStringList({QStringLiteral("Check 1, Ann Lee, $150.00: the name belongs to more than one payee "
                                    "(O1, O4)"),
                     QStringLiteral("Check 9, Dan Cole, $5.00: the name belongs to more than one payee "
                                    "(O6, V13)")}));
    // Row 2 is Ann Lee's namesake check and cannot be selected; row 3 can.
    EXPECT_FALSE(grid.flags(grid.index(2, 0)).testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(grid.flags(grid.index(3, 0)).testFlag(Qt::ItemIsSelectable));

    // Neither Select All nor a check chosen by number selects it.
    EXPECT_TRUE(screen->selectCheck(1));
    EXPECT_EQ(screen->selectedRows().count(), 0);
    screen->selectAll();
    EXPECT_EQ(screen->selectedRows().count(), 3);
    // Select All takes checks 3, 10 and 2 and skips both namesake checks.
    EXPECT_EQ(screen->totalText(), u"($4.84)") << "0.50 + 7.00 - 12.34, the namesakes left out";

    // After the screen has listed them, check 2 is marked posted and check 3 is deleted, so the
    // write re-checks the selected rows against the ledger.
    f.probe->exec(
        QStringLiteral("UPDATE CheckEntered SET CkType = 'X' WHERE CkID = 2; DELETE FROM CheckEntered "
                       "WHERE CkID = 3;"));
    ASSERT_EQ(screen->createPaymentFile(), BatchOutcome::Written);
    const QStringList lines = TextFile::read(f.achFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Only check 10 remains, numbered 1 in the file.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1|228731|(empty)|Ace Plumbing|")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("|V10B10|")));
    const auto messages = f.dialogs.messages();
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messages[0].title, u"Make Payments");
    // Left-out checks are listed in selection order: check 3 before check 2.
    EXPECT_EQ(messages[0].text, u"These selected payments were left out of the payment file:\r"
                                "Check 3 to Ace Plumbing: it is no longer among the entered checks\r"
                                "Check 2 to Cara Stone: it has already been posted\r"
                                "Pay them by hand or correct them in Rentmoor and try again.");
    EXPECT_EQ(messages[1].title, u"Output file");
}

TEST(MakePaymentsTest, WhatTheScreenTotalsIsWhatTheFileHolds)
{
    // Owner 4 is Ann Lee's namesake: her check came back once per owner and was counted twice.
    PaymentsFixture f(QStringLiteral("INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OACH, OACHID) "
                                     "VALUES (4, 'Ann', 'Lee', 'Y', 't4');"));
    auto screen = f.screen();
    // With Ann Lee's check left out, Select All takes checks 3 and 2: 0.50 - 12.34 = -11.84.
    screen->selectAll();
    ASSERT_EQ(screen->createPaymentFile(), BatchOutcome::Written);
    Currency written;
    for (const QString& line :
         TextFile::read(f.achFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Each line's key is field 12, and the check id is read from the text after its 'B' to
        // look up the amount in the ledger.
        const QString key = line.split(u'|').at(12);
        written += Currency::parse(f.value(QStringLiteral("SELECT CkAmount FROM CheckEntered WHERE CkID = ") +
                                           key.mid(key.indexOf(u'B') + 1)))
                       .value();
    }
    EXPECT_EQ(screen->total(), written);
    EXPECT_EQ(screen->totalText(), u"($11.84)");
}

TEST(MakePaymentsTest, AFailedWriteNamesTheFileAndStartsNothing)
{
    PaymentsFixture f;
    f.paymentType = QStringLiteral("CC");
    // A directory at the card file's path makes the write fail.
    QDir(f.folder.path()).mkpath(QStringLiteral("RM_Corvane_CC_Payments.csv"));
    auto screen = f.screen();
    screen->selectCheck(1);
    EXPECT_EQ(screen->createPaymentFile(), BatchOutcome::WriteFailed);
    ASSERT_EQ(f.dialogs.boxes().size(), 1);
    // The box starts with the native path, followed by CR, and the directory is left in place.
    EXPECT_TRUE(
        f.dialogs.boxes()[0].text.startsWith(QStringLiteral("The payment file could not be written: ") +
                                             QDir::toNativeSeparators(f.cardFile()) + u'\r'))
        << f.dialogs.boxes()[0].text.toStdString();
    EXPECT_TRUE(f.platform.started.isEmpty());
    EXPECT_TRUE(QFileInfo(f.cardFile()).isDir());
}

} // namespace

namespace {

TEST(SampleOwnerNamesTest, PairsAreDistinctButForTheDeliberateNamesakes)
{
    TempFolder folder;
    SqlProbe probe(writeSample(folder.path(), 5000, 3));
    // Every name pair an owner can be paid by, and how many owners answer to it.
    const auto shared =
        probe.rows(QStringLiteral("SELECT name, count(DISTINCT OwnerID) FROM (SELECT OwnerID, OFirstName1 || "
                                  "' ' || OLastName1 AS name FROM "
                                  "Owners UNION ALL SELECT OwnerID, OFirstName2 || ' ' || OLastName2 FROM "
                                  "Owners WHERE OFirstName2 IS NOT "
                                  "NULL) GROUP BY name HAVING count(DISTINCT OwnerID) > 1 ORDER BY name"));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Owners")), u"500");
    // Exactly two names are shared, each by exactly two owners.
    ASSERT_EQ(shared.size(), 2) << "owners 250 and 500 are namesakes of owners 244 and 494";
    for (const QStringList& row : shared)
        EXPECT_EQ(row[1], u"2") << row[0].toStdString();
    // Counts first-pair namesake pairs in which both owners are enrolled with a token, so the
    // batch query meets both of them.
    EXPECT_EQ(probe.value(QStringLiteral(
                  "SELECT count(*) FROM Owners a JOIN Owners b ON a.OFirstName1 = "
                  "b.OFirstName1 AND a.OLastName1 = b.OLastName1 AND a.OwnerID < b.OwnerID "
                  "WHERE a.OACH = 'Y' AND b.OACH = 'Y' AND a.OACHID <> '' AND b.OACHID <> ''")),
              u"2")
        << "both namesakes of each pair are enrolled with tokens, so the batch meets them";
}

} // namespace
