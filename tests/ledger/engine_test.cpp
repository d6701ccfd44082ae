/*
 * Exercises the database engine against a small ledger written with plain SQL. It covers opening
 * errors, table and dynaset recordsets, seeks on named indexes, finds, adds, edits and deletes,
 * bookmarks, joins written back to their base tables, units of work, read transactions, change
 * notices, and how the host's values read back. The fixture writes the file with writeLedger, then
 * opens a SqlProbe and a Database on the same path. The probe plays another program, writing and
 * reading the file beside the engine. Most tests compare what a Recordset shows with what the
 * probe reads, or expect an EngineError carrying the host's number through failureNumber.
 */
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/read_transaction.h"
#include "ledger/engine/recordset.h"
#include "ledger/engine/unit_of_work.h"
#include "sample/sample_installation.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Returns the number of the EngineError the action throws, or 0 when it returns normally. A result
// of 0 therefore means no failure, and an exception of any other type reaches the test uncaught.
int failureNumber(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EngineError& error) {
        return error.number();
    }
    return 0;
}

/// A handful of rows in the host schema, written with plain SQL.
class EngineTest : public ::testing::Test {
protected:
    // Owner 3 owns property 7, which has tenants 12 and 13. Tenant 12 has two units and 13 has
    // one, so the four-table join gives three rows. Check 1 has two splits, posted to O and P, and
    // check 2 has one, posted to T. Tenant 13's TPayment is stored as text, not a number, for the
    // reading tests.
    void SetUp() override
    {
        path = writeLedger(
            folder.path(),
            QStringLiteral(
                "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OACH, OCurrBal) VALUES (3, 'Ann', "
                "'Lee', "
                "'Y', 100);"
                "INSERT INTO Properties (PropID, POwnerID, PropName, PCurrBal) VALUES (7, 3, 'Birch Court', "
                "250.5);"
                "INSERT INTO Tenants (TenantID, TPropID, TFirstName1, TLastName1, TACH, TCurrBal, TPayment) "
                "VALUES "
                "  (12, 7, 'Bo', 'Diaz', 'N', 10, 850), (13, 7, 'Cy', 'Eng', 'Y', 0, ' 850.00 USD');"
                "INSERT INTO Units (UTenantID, UAddress, UCurrBal) VALUES (12, '1 Oak St Apt 1', 5), "
                "  (12, '1 Oak St Apt 2', 6), (13, '2 Oak St', 0);"
                "INSERT INTO CheckEntered (CkID, CkPayee, CkAmount, CkType) VALUES (1, 'Ann Lee', 150, 'C'), "
                "  (2, 'Ace Plumbing', 75.25, 'C'), (3, 'Ann Lee', 10, 'X');"
                "INSERT INTO SplitChecks (CkNumber, CkAmount, CkPostTo) VALUES (1, 100, 'O'), (1, 50, 'P'), "
                "(2, "
                "75.25, 'T');"));
        // Both connections stay open for the whole test, so every write the probe makes is one the
        // engine did not make itself.
        probe = std::make_unique<SqlProbe>(path);
        db = std::make_unique<Database>(path, 200);
    }

    /// The column N of every row a query text gives, joined by commas.
    QString columnN(const QString& sql) const
    {
        QStringList values;
        // Rows come in the query's order. A Null reads as empty text, which shows as an empty
        // entry between commas.
        Recordset set = db->openRecordset(sql);
        for (; !set.eof(); set.moveNext())
            values.append(set.field(QStringLiteral("N")).toText());
        return values.join(u',');
    }

    // Holds the ledger file and any other file a test writes there.
    TempFolder folder;
    QString path;
    std::unique_ptr<SqlProbe> probe;
    std::unique_ptr<Database> db;
};

// Each way of failing maps to its own host number. The cases are a missing file, a file that is
// not a database, an unknown table by bare name or inside a query, SQL that cannot parse, and an
// unknown field on an open set.
TEST_F(EngineTest, OpeningFailuresCarryTheHostNumbers)
{
    EXPECT_EQ(failureNumber([&] { Database missing(folder.file(QStringLiteral("none.mdb"))); }),
              EngineError::FileNotFound);
    const QString text = folder.file(QStringLiteral("notes.mdb"));
    // The text is repeated into a file of some size, which must still be refused as NotADatabase
    // rather than FileNotFound.
    writeBytes(text,
               QByteArray("this is not a ledger file, just some text that is long enough").repeated(20));
    EXPECT_EQ(failureNumber([&] { Database notADatabase(text); }), EngineError::NotADatabase);
    EXPECT_EQ(failureNumber([&] { db->openRecordset(QStringLiteral("NoSuchTable")); }),
              EngineError::TableNotFound);
    EXPECT_EQ(failureNumber([&] { db->openRecordset(QStringLiteral("SELECT * FROM Nowhere")); }),
              EngineError::TableNotFound);
    EXPECT_EQ(failureNumber([&] { db->openRecordset(QStringLiteral("SELECT FROM WHERE")); }),
              EngineError::SyntaxError);
    Recordset owners = db->openRecordset(QStringLiteral("Owners"));
    EXPECT_EQ(failureNumber([&] { owners.field(QStringLiteral("CACHID")); }), EngineError::ItemNotFound);
}

// Only a Table-type set with a named index supports seek, and a seek puts the set in index order.
TEST_F(EngineTest, SeekFindsTheRowOnANamedIndex)
{
    Recordset units = db->openRecordset(QStringLiteral("Units"), RecordsetType::Table);
    units.setIndex(QStringLiteral("UTenantIDIndex"));
    units.seek(QStringLiteral("="), 12);
    ASSERT_FALSE(units.noMatch());
    EXPECT_EQ(units.field(QStringLiteral("UAddress")).toText(), u"1 Oak St Apt 1");
    units.moveNext(); // after a seek the walk goes on in index order
    EXPECT_EQ(units.field(QStringLiteral("UAddress")).toText(), u"1 Oak St Apt 2");
    // A key with no row sets noMatch rather than throwing.
    units.seek(QStringLiteral("="), 99);
    EXPECT_TRUE(units.noMatch());

    // Each misuse raises its own number. An unknown index gives NotAnIndex. A find on a Table-type
    // set, a seek on a dynaset (the default type), and a seek before any index is set each give
    // InvalidOperation.
    EXPECT_EQ(failureNumber([&] { units.setIndex(QStringLiteral("NoSuchIndex")); }), EngineError::NotAnIndex);
    EXPECT_EQ(failureNumber([&] { units.findFirst(QStringLiteral("Val(UTenantID) = '12'")); }),
              EngineError::InvalidOperation);
    Recordset dynaset = db->openRecordset(QStringLiteral("Units"));
    EXPECT_EQ(failureNumber([&] { dynaset.seek(QStringLiteral("="), 12); }), EngineError::InvalidOperation);
    Recordset unindexed = db->openRecordset(QStringLiteral("Units"), RecordsetType::Table);
    EXPECT_EQ(failureNumber([&] { unindexed.seek(QStringLiteral("="), 12); }), EngineError::InvalidOperation);
}

// findNext goes on from the current row, so check 1's two splits come as O, then P, then no match.
TEST_F(EngineTest, FindFirstAndFindNextWalkTheMatchesInOrder)
{
    Recordset splits = db->openRecordset(QStringLiteral("SplitChecks"));
    splits.findFirst(QStringLiteral("Val(CkNumber) = '1'"));
    ASSERT_FALSE(splits.noMatch());
    EXPECT_EQ(splits.field(QStringLiteral("CkPostTo")).toText(), u"O");
    splits.findNext(QStringLiteral("Val(CkNumber) = '1'"));
    ASSERT_FALSE(splits.noMatch());
    EXPECT_EQ(splits.field(QStringLiteral("CkPostTo")).toText(), u"P");
    splits.findNext(QStringLiteral("Val(CkNumber) = '1'"));
    EXPECT_TRUE(splits.noMatch());
    EXPECT_EQ(splits.field(QStringLiteral("CkPostTo")).toText(), u"P") << "a failed find keeps the position";

    // findFirst starts again from the first row whatever the current position. A text criterion,
    // without Val, finds the split posted to T.
    splits.findFirst(QStringLiteral("Val(CkNumber) = '404'"));
    EXPECT_TRUE(splits.noMatch());
    splits.findFirst(QStringLiteral("CkPostTo = 'T'"));
    ASSERT_FALSE(splits.noMatch());
    EXPECT_EQ(splits.field(QStringLiteral("CkNumber")).toLong(), 2);

    // A row that another record set took away from the key is not found any more.
    Recordset other = db->openRecordset(QStringLiteral("SplitChecks"));
    other.findFirst(QStringLiteral("CkPostTo = 'O'"));
    other.edit();
    other.setField(QStringLiteral("CkNumber"), 9);
    other.update();
    // The other set moved split O to check 9, so check 1's first match is now P.
    splits.findFirst(QStringLiteral("Val(CkNumber) = '1'"));
    EXPECT_EQ(splits.field(QStringLiteral("CkPostTo")).toText(), u"P");
}

// The dynaset counts all three checks. Once the walk passes the last row, reading a field or
// moving on raises NoCurrentRecord.
TEST_F(EngineTest, WalkingCountsAndEndsAtEof)
{
    Recordset checks = db->openRecordset(QStringLiteral("CheckEntered"));
    EXPECT_EQ(checks.recordCount(), 3);
    QStringList payees;
    // With no ORDER BY, the rows come in the order they were inserted.
    for (checks.moveFirst(); !checks.eof(); checks.moveNext())
        payees.append(checks.field(QStringLiteral("CkPayee")).toText());
    EXPECT_EQ(payees, QStringList({"Ann Lee", "Ace Plumbing", "Ann Lee"}));
    EXPECT_EQ(failureNumber([&] { checks.field(QStringLiteral("CkPayee")); }), EngineError::NoCurrentRecord);
    EXPECT_EQ(failureNumber([&] { checks.moveNext(); }), EngineError::NoCurrentRecord);

    // A query that matches nothing opens at eof with a count of 0, and so does the empty Company
    // table opened as a Table-type set.
    Recordset empty = db->openRecordset(QStringLiteral("SELECT * FROM CheckEntered WHERE CkType = 'D'"));
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
    Recordset company = db->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
    EXPECT_TRUE(company.eof());
}

// Values written through setField are checked twice: as SQLite stores them, through the probe's
// typeof, and as a new Database reads them. An amount with a fraction is stored as a real and a
// whole amount as an integer. A date alone is stored as text with no time, and a date with a time
// as text with a space before the time. An empty string stays text, while an explicit Null and a
// field never set are both null.
TEST_F(EngineTest, ValuesReadBackUnchangedAndNullStaysApartFromEmptyText)
{
    const QDate date(2026, 3, 7);
    const QDateTime paid(QDate(2026, 3, 7), QTime(14, 5, 9));
    Recordset transactions = db->openRecordset(QStringLiteral("Transactions"), RecordsetType::Table);
    transactions.addNew();
    transactions.setField(QStringLiteral("TransAmount"), *Currency::parse(u"-125.5"));
    transactions.setField(QStringLiteral("TransDate"), date);
    transactions.setField(QStringLiteral("TransAccountID"), 4010);
    transactions.setField(QStringLiteral("TransRemark"), QString(""));
    transactions.setField(QStringLiteral("TransCheckNumber"), FieldValue::null());
    transactions.update();
    transactions.addNew();
    transactions.setField(QStringLiteral("TransAmount"), *Currency::parse(u"100"));
    transactions.setField(QStringLiteral("TransDate"), paid);
    transactions.update();

    EXPECT_EQ(
        probe->rows(QStringLiteral("SELECT typeof(TransAmount), TransAmount, TransDate, typeof(TransRemark), "
                                   "typeof(TransCheckNumber) FROM Transactions ORDER BY TransID")),
        (QList<QStringList>{{"real", "-125.5", "2026-03-07", "text", "null"},
                            {"integer", "100", "2026-03-07 14:05:09", "null", "null"}}));

    // A second Database on the path reads what the first wrote, so the rows are in the file and
    // not only in the first connection.
    Database reopened(path);
    Recordset back = reopened.openRecordset(QStringLiteral("SELECT * FROM Transactions ORDER BY TransID"));
    EXPECT_EQ(back.field(QStringLiteral("TransAmount")), FieldValue(*Currency::parse(u"-125.5")));
    EXPECT_EQ(back.field(QStringLiteral("TransDate")), FieldValue(date));
    EXPECT_EQ(back.field(QStringLiteral("TransAccountID")), FieldValue(4010));
    EXPECT_EQ(back.field(QStringLiteral("TransRemark")), FieldValue(QString("")));
    // The empty remark equals an empty string yet is not null; Null and empty text stay apart.
    EXPECT_FALSE(back.field(QStringLiteral("TransRemark")).isNull());
    EXPECT_TRUE(back.field(QStringLiteral("TransCheckNumber")).isNull());
    back.moveNext();
    EXPECT_EQ(back.field(QStringLiteral("TransAmount")), FieldValue(Currency::fromWhole(100)));
    EXPECT_EQ(back.field(QStringLiteral("TransDate")), FieldValue(paid));
    EXPECT_TRUE(back.field(QStringLiteral("TransRemark")).isNull());

    // An old host's text in an amount field is read as the text it is.
    Recordset tenants = reopened.openRecordset(QStringLiteral("SELECT * FROM Tenants ORDER BY TenantID"));
    // A numeric TPayment reads as a currency. The text one reads as its text, while toCurrency
    // still takes its leading number, 850.
    EXPECT_EQ(tenants.field(QStringLiteral("TPayment")), FieldValue(Currency::fromWhole(850)));
    tenants.moveNext();
    EXPECT_EQ(tenants.field(QStringLiteral("TPayment")), FieldValue(QStringLiteral(" 850.00 USD")));
    EXPECT_EQ(tenants.field(QStringLiteral("TPayment")).toCurrency(), Currency::fromWhole(850));

    // Text that is neither number nor date is refused with TypeMismatch on the currency field
    // TCurrBal and on TLeaseStart, before any update.
    tenants.edit();
    EXPECT_EQ(failureNumber([&] { tenants.setField(QStringLiteral("TCurrBal"), QStringLiteral("lots")); }),
              EngineError::TypeMismatch);
    EXPECT_EQ(failureNumber([&] { tenants.setField(QStringLiteral("TLeaseStart"), QStringLiteral("soon")); }),
              EngineError::TypeMismatch);
}

// On an empty table, addNew shows key 1 before update writes the row. After that row is deleted,
// the next addNew offers 2, so a deleted key is passed over. cancelUpdate discards the pending row
// and leaves the table empty.
TEST_F(EngineTest, AddNewShowsTheNewKeyBeforeUpdateAndNeverReusesOne)
{
    Recordset printed = db->openRecordset(QStringLiteral("CheckDepPrinted"));
    printed.addNew();
    printed.setField(QStringLiteral("CkPayee"), QStringLiteral("Ann Lee"));
    const std::int64_t first = printed.field(QStringLiteral("CkID")).toLong();
    printed.update();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(probe->value(QStringLiteral("SELECT CkPayee FROM CheckDepPrinted WHERE CkID = 1")), u"Ann Lee");

    printed.moveFirst();
    printed.deleteRecord();
    printed.addNew();
    EXPECT_EQ(printed.field(QStringLiteral("CkID")).toLong(), 2) << "a deleted key is not handed out again";
    printed.cancelUpdate();
    EXPECT_EQ(probe->value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"0");

    // With no addNew or edit pending, both update and setField raise UpdateWithoutEdit.
    EXPECT_EQ(failureNumber([&] { printed.update(); }), EngineError::UpdateWithoutEdit);
    EXPECT_EQ(failureNumber([&] { printed.setField(QStringLiteral("CkPayee"), QStringLiteral("x")); }),
              EngineError::UpdateWithoutEdit);
}

TEST_F(EngineTest, RowsAddedThroughOneSetTakeTheDatabasesKeysWhetherOrNotTheKeyWasAskedFor)
{
    // The last key handed out is gone, so a key taken from the rows alone would be handed out again.
    probe->exec(QStringLiteral("INSERT INTO CheckDepPrinted (CkID, CkPayee) VALUES (5, 'Old'); "
                               "DELETE FROM CheckDepPrinted WHERE CkID = 5"));
    // fieldIndex matches a name without regard to case and with or without its table qualifier. An
    // unknown name, or an index past the last field, raises ItemNotFound.
    Recordset printed = db->openRecordset(QStringLiteral("SELECT * FROM CheckDepPrinted"));
    const int payee = printed.fieldIndex(QStringLiteral("ckpayee"));
    const int amount = printed.fieldIndex(QStringLiteral("CheckDepPrinted.CkAmount"));
    const int key = printed.fieldIndex(QStringLiteral("CkID"));
    EXPECT_EQ(failureNumber([&] { printed.fieldIndex(QStringLiteral("CkNothing")); }),
              EngineError::ItemNotFound);
    EXPECT_EQ(failureNumber([&] { printed.field(999); }), EngineError::ItemNotFound);

    struct Added {
        const char* payee;
        bool askKey;
        bool withAmount;
    };
    // Keys are read only for Bo and Di, so keysSeen ends as 7 and 9; Ann and Cy still take 6 and
    // 8, after the probe's 5. Amounts are set only for Ann and Di, each as keysSeen.size() + 1 at
    // that moment. Ann gets 1, with no key seen yet, and Di gets 2, after Bo's key.
    const Added rows[] = {
        {"Ann", false, true}, {"Bo", true, false}, {"Cy", false, false}, {"Di", true, true}};
    QStringList keysSeen;
    for (const Added& row : rows) {
        printed.addNew();
        printed.setField(payee, QString::fromLatin1(row.payee));
        if (row.withAmount)
            printed.setField(amount, Currency::fromWhole(keysSeen.size() + 1));
        if (row.askKey)
            keysSeen.append(printed.field(key).toText());
        printed.update();
    }
    EXPECT_EQ(keysSeen, (QStringList{"7", "9"}));
    EXPECT_EQ(probe->rows(QStringLiteral("SELECT CkID, CkPayee, ifnull(CkAmount, '-') FROM CheckDepPrinted "
                                         "ORDER BY CkID")),
              (QList<QStringList>{{"6", "Ann", "1"}, {"7", "Bo", "-"}, {"8", "Cy", "-"}, {"9", "Di", "2"}}));

    // The set sees its own rows with their keys, by walking and by a find.
    EXPECT_EQ(printed.recordCount(), 4);
    // The find reaches a row this set added, with its database key 8.
    printed.findFirst(QStringLiteral("Val(CkID) = '8'"));
    ASSERT_FALSE(printed.noMatch());
    EXPECT_EQ(printed.field(payee).toText(), u"Cy");
}

// Two of the three checks are deleted during the walk, and moveNext still reaches the row after
// each deleted one. The set's count and the file both end with check 2 alone.
TEST_F(EngineTest, DeleteKeepsThePositionValidForMoveNext)
{
    Recordset checks = db->openRecordset(QStringLiteral("CheckEntered"));
    QStringList kept;
    for (checks.moveFirst(); !checks.eof(); checks.moveNext()) {
        if (checks.field(QStringLiteral("CkPayee")).toText() == u"Ann Lee")
            checks.deleteRecord();
        else
            kept.append(checks.field(QStringLiteral("CkPayee")).toText());
    }
    EXPECT_EQ(kept, QStringList{"Ace Plumbing"});
    EXPECT_EQ(checks.recordCount(), 1);
    EXPECT_EQ(probe->column(QStringLiteral("SELECT CkID FROM CheckEntered")), QStringList{"2"});
    checks.moveFirst();
    EXPECT_EQ(checks.field(QStringLiteral("CkID")).toLong(), 2);
}

// A clone walks the same rows as its source. A bookmark taken on the clone's second row in amount
// order moves the source there and reads back equal.
TEST_F(EngineTest, BookmarksOfACloneAreValidOnItsSource)
{
    Recordset checks = db->openRecordset(QStringLiteral("SELECT * FROM CheckEntered ORDER BY CkAmount"));
    Recordset clone = checks.clone();
    clone.moveNext();
    const auto mark = clone.bookmark();
    checks.setBookmark(mark);
    // fromUnits counts ten-thousandths, so 752500 is the 75.25 check.
    EXPECT_EQ(checks.field(QStringLiteral("CkAmount")).toCurrency(), Currency::fromUnits(752500));
    EXPECT_EQ(checks.bookmark(), mark);

    Recordset other = db->openRecordset(QStringLiteral("CheckEntered"));
    // A bookmark from an unrelated set is refused, and once closed a set refuses any move with
    // ObjectClosed.
    EXPECT_EQ(failureNumber([&] { other.setBookmark(mark); }), EngineError::InvalidBookmark);
    checks.close();
    EXPECT_EQ(failureNumber([&] { checks.moveFirst(); }), EngineError::ObjectClosed);
}

// A dynaset over the four-table join writes each field edit to the base row it came from: TACH to
// Tenants and UCurrBal to Units. A computed column such as Shown raises NotUpdatable, and adding
// or deleting on the join raises ReadOnly.
TEST_F(EngineTest, JoinDynasetWritesAnEditToTheTableTheFieldCameFrom)
{
    Recordset tenants = db->openRecordset(QStringLiteral(
        "SELECT DISTINCTROW Owners.*, Properties.*, Tenants.*, Units.*, Trim(Units.UAddress) AS Shown "
        "FROM (Owners INNER JOIN (Properties INNER JOIN Tenants ON Properties.PropID = "
        "Tenants.TPropID) ON Owners.OwnerID = Properties.POwnerID) INNER JOIN Units ON "
        "Tenants.TenantID = Units.UTenantID ORDER BY Units.UAddress"));
    ASSERT_EQ(tenants.recordCount(), 3);
    tenants.findFirst(QStringLiteral("Val(TenantID) = '13'"));
    ASSERT_FALSE(tenants.noMatch());
    tenants.edit();
    tenants.setField(QStringLiteral("TACH"), QStringLiteral("N"));
    tenants.setField(QStringLiteral("UCurrBal"), Currency::fromWhole(42));
    tenants.update();
    // Tenant 12 was already N; tenant 13 became N through the join.
    EXPECT_EQ(probe->rows(QStringLiteral("SELECT TACH FROM Tenants ORDER BY TenantID")),
              (QList<QStringList>{{"N"}, {"N"}}));
    EXPECT_EQ(probe->value(QStringLiteral("SELECT UCurrBal FROM Units WHERE UTenantID = 13")), u"42");
    // The set's own row shows the new value at once, by qualified name too.
    EXPECT_EQ(tenants.field(QStringLiteral("Tenants.TACH")).toText(), u"N");
    EXPECT_EQ(tenants.field(QStringLiteral("Shown")).toText(), u"2 Oak St");

    tenants.edit();
    EXPECT_EQ(failureNumber([&] { tenants.setField(QStringLiteral("Shown"), QStringLiteral("x")); }),
              EngineError::NotUpdatable);
    tenants.cancelUpdate();
    EXPECT_EQ(failureNumber([&] { tenants.addNew(); }), EngineError::ReadOnly);
    EXPECT_EQ(failureNumber([&] { tenants.deleteRecord(); }), EngineError::ReadOnly);
}

// Two Table-type sets on one table share the file. The reader shows -40 after the writer's update
// without moving.
TEST_F(EngineTest, ARecordSetSeesAChangeMadeThroughAnother)
{
    Recordset reader = db->openRecordset(QStringLiteral("Tenants"), RecordsetType::Table);
    reader.setIndex(QStringLiteral("TenantIDIndex"));
    reader.seek(QStringLiteral("="), 12);
    EXPECT_EQ(reader.field(QStringLiteral("TCurrBal")).toCurrency(), Currency::fromWhole(10));
    Recordset writer = db->openRecordset(QStringLiteral("Tenants"), RecordsetType::Table);
    writer.setIndex(QStringLiteral("TenantIDIndex"));
    writer.seek(QStringLiteral("="), 12);
    writer.edit();
    writer.setField(QStringLiteral("TCurrBal"), Currency::fromWhole(-40));
    writer.update();
    EXPECT_EQ(reader.field(QStringLiteral("TCurrBal")).toCurrency(), Currency::fromWhole(-40));
    // Edit starts from the row as it is in the file, so an update never builds on a stale value.
    probe->exec(QStringLiteral("UPDATE Tenants SET TCurrBal = 7 WHERE TenantID = 12"));
    reader.edit();
    EXPECT_EQ(reader.field(QStringLiteral("TCurrBal")).toCurrency(), Currency::fromWhole(7));
    reader.cancelUpdate();
    probe->exec(QStringLiteral("UPDATE Tenants SET TFirstName1 = 'Bea' WHERE TenantID = 12"));
    reader.edit();
    reader.cancelUpdate();
    EXPECT_EQ(reader.field(QStringLiteral("TFirstName1")).toText(), u"Bea")
        << "after Edit the other fields of the row are read as the file holds them too";
    // Once the probe deletes the row under the reader, edit raises RecordDeleted rather than
    // editing a row that is gone.
    probe->exec(QStringLiteral("DELETE FROM Tenants WHERE TenantID = 12"));
    EXPECT_EQ(failureNumber([&] { reader.edit(); }), EngineError::RecordDeleted);
}

// A UnitOfWork that ends its scope without commit rolls back everything since it began, including
// a nested unit that committed; an inner commit only lasts if the outer unit commits too. In the
// second block an inner unit without commit rolls back its own delete at once, while the outer
// unit is still open.
TEST_F(EngineTest, AUnitOfWorkLandsWholeOrNotAtAll)
{
    {
        UnitOfWork work(*db);
        Recordset owners = db->openRecordset(QStringLiteral("Owners"), RecordsetType::Table);
        owners.setIndex(QStringLiteral("OwnerIDIndex"));
        owners.seek(QStringLiteral("="), 3);
        owners.edit();
        owners.setField(QStringLiteral("OCurrBal"), Currency::fromWhole(0));
        owners.update();
        {
            UnitOfWork inner(*db);
            db->execute(QStringLiteral("DELETE FROM SplitChecks"));
            inner.commit();
        }
        // no commit: an error or a return ends the scope here
    }
    // Owner 3's balance is 100 again and all three splits remain.
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OCurrBal FROM Owners")), u"100");
    EXPECT_EQ(probe->value(QStringLiteral("SELECT count(*) FROM SplitChecks")), u"3");

    Recordset printed = db->openRecordset(QStringLiteral("CheckDepPrinted"));
    {
        UnitOfWork work(*db);
        printed.addNew();
        printed.setField(QStringLiteral("CkPayee"), QStringLiteral("gone"));
        printed.update();
        {
            UnitOfWork inner(*db);
            db->execute(QStringLiteral("DELETE FROM SplitChecks"));
        }
        EXPECT_EQ(probe->value(QStringLiteral("SELECT count(*) FROM SplitChecks")), u"3")
            << "inner unit rolled back";
    }
    // printed still holds the row it added, but the file does not, so reading that row raises
    // RecordDeleted.
    printed.moveFirst();
    EXPECT_EQ(failureNumber([&] { printed.field(QStringLiteral("CkPayee")); }), EngineError::RecordDeleted)
        << "a row added by rolled-back work is not shown as if it were there";

    {
        // Only a committed outermost unit keeps its work: one split of three is gone.
        UnitOfWork work(*db);
        db->execute(QStringLiteral("DELETE FROM SplitChecks WHERE CkPostTo = 'T'"));
        work.commit();
    }
    EXPECT_EQ(probe->value(QStringLiteral("SELECT count(*) FROM SplitChecks")), u"2");
}

// ledgerChanged fires once per committed outermost unit, with the tables it wrote, each once and
// in name order. Three owner updates, one add to CheckDepPrinted and a nested delete come out as
// one notice of three names.
TEST_F(EngineTest, AUnitOfWorkThatCommitsAnnouncesOnceTheTablesItWrote)
{
    QList<QStringList> notices;
    QList<int> depths; // the units still open when each notice came
    // Each notice also records unitDepth as it arrives, which shows whether the unit had closed
    // before listeners ran.
    QObject::connect(db.get(), &Database::ledgerChanged, [&](const QStringList& tables) {
        notices.append(tables);
        depths.append(db->unitDepth());
    });
    // Opens a fresh Table-type set, seeks owner 3 on OwnerIDIndex and writes the balance, one edit
    // per call.
    const auto setOwnerBalance = [this](int whole) {
        Recordset owners = db->openRecordset(QStringLiteral("Owners"), RecordsetType::Table);
        owners.setIndex(QStringLiteral("OwnerIDIndex"));
        owners.seek(QStringLiteral("="), 3);
        owners.edit();
        owners.setField(QStringLiteral("OCurrBal"), Currency::fromWhole(whole));
        owners.update();
    };

    {
        UnitOfWork work(*db);
        for (int whole : {1, 2, 3})
            setOwnerBalance(whole);
        Recordset printed = db->openRecordset(QStringLiteral("CheckDepPrinted"));
        printed.addNew();
        printed.setField(QStringLiteral("CkPayee"), QStringLiteral("Ann Lee"));
        printed.update();
        {
            UnitOfWork inner(*db);
            db->execute(QStringLiteral("DELETE FROM SplitChecks WHERE CkPostTo = 'T'"));
            inner.commit();
        }
        EXPECT_TRUE(notices.isEmpty()) << "an inner unit's commit is not yet the file's";
        work.commit();
    }
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front(), QStringList({QStringLiteral("CheckDepPrinted"), QStringLiteral("Owners"),
                                            QStringLiteral("SplitChecks")}));
    EXPECT_EQ(depths, QList<int>({0})) << "a listener that reads or writes at once finds the unit closed";

    notices.clear();
    {
        UnitOfWork work(*db);
        db->execute(QStringLiteral("DELETE FROM Units WHERE UTenantID = 13"));
        setOwnerBalance(4);
    }
    {
        // The first unit wrote but never committed; this one commits but only reads. Neither may
        // send a notice.
        UnitOfWork reading(*db);
        db->query(QStringLiteral("SELECT count(*) FROM Tenants"));
        reading.commit();
    }
    EXPECT_TRUE(notices.isEmpty()) << "rolled-back work and work that wrote nothing are not announced";

    // The same statements in the next unit are announced again; what was rolled back is not carried on.
    {
        UnitOfWork work(*db);
        setOwnerBalance(5);
        work.commit();
    }
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front(), QStringList({QStringLiteral("Owners")}));

    // A write outside any unit is committed by itself, so it is announced by itself.
    notices.clear();
    db->execute(QStringLiteral("DELETE FROM Units WHERE UTenantID = 13"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front(), QStringList({QStringLiteral("Units")}));
}

// A ReadTransaction makes every read of a step share one SQLite read lock, so a writer with no
// busy timeout gets SQLITE_BUSY until release. Worked through: release lets the host add 1, making
// 101. begin takes the lock again, and a UnitOfWork started while it is held still reads 101 and
// writes 500. After commit and release the host's next +1 gives 501.
TEST_F(EngineTest, AReadOfAStepHoldsTheFileUntilReleasedOrUntilAUnitOfWorkBegins)
{
    // The host's write, with no busy timeout: it fails at once while this program holds a read.
    const auto hostWrites = [&] {
        sqlite3* host = nullptr;
        // With no busy handler set, sqlite3_exec returns SQLITE_BUSY at once when it cannot take
        // the write lock, and the lambda returns that code.
        sqlite3_open_v2(path.toUtf8().constData(), &host, SQLITE_OPEN_READWRITE, nullptr);
        const int rc =
            sqlite3_exec(host, "UPDATE Owners SET OCurrBal = OCurrBal + 1", nullptr, nullptr, nullptr);
        sqlite3_close(host);
        return rc;
    };
    ReadTransaction reads(*db);
    Recordset owners = db->openRecordset(QStringLiteral("Owners"), RecordsetType::Table);
    owners.setIndex(QStringLiteral("OwnerIDIndex"));
    owners.seek(QStringLiteral("="), 3);
    EXPECT_EQ(owners.field(QStringLiteral("OCurrBal")).toCurrency(), Currency::fromWhole(100));
    EXPECT_EQ(hostWrites(), SQLITE_BUSY) << "the reads of the step share one lock";
    reads.release();
    EXPECT_EQ(hostWrites(), SQLITE_OK);

    reads.begin();
    EXPECT_EQ(owners.field(QStringLiteral("OLastName1")).toText(), u"Lee");
    {
        UnitOfWork unit(*db);
        owners.edit();
        EXPECT_EQ(owners.field(QStringLiteral("OCurrBal")).toCurrency(), Currency::fromWhole(101))
            << "the unit reads the file as it is once it holds the lock";
        owners.setField(QStringLiteral("OCurrBal"), Currency::fromWhole(500));
        owners.update();
        unit.commit();
    }
    reads.release();
    EXPECT_EQ(hostWrites(), SQLITE_OK);
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 3")), u"501");
}

// While the probe holds an exclusive transaction, both starting a UnitOfWork and a seek raise
// Locked. The message is the program's own and names the file with native separators. After the
// probe's rollback the same seek finds owner 3.
TEST_F(EngineTest, ALockHeldByTheHostIsReportedInTheProgramsWords)
{
    Recordset owners = db->openRecordset(QStringLiteral("Owners"), RecordsetType::Table);
    owners.setIndex(QStringLiteral("OwnerIDIndex"));
    probe->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        UnitOfWork work(*db);
        FAIL() << "a unit of work started while the host held the file";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.number(), EngineError::Locked);
        EXPECT_EQ(error.description(),
                  QStringLiteral("The file '%1' is in use and locked by another program. "
                                 "Close it there and try again.")
                      .arg(QDir::toNativeSeparators(path)));
    }
    EXPECT_EQ(failureNumber([&] { owners.seek(QStringLiteral("="), 3); }), EngineError::Locked);
    probe->exec(QStringLiteral("ROLLBACK"));
    owners.seek(QStringLiteral("="), 3);
    EXPECT_FALSE(owners.noMatch());
}

TEST_F(EngineTest, ValuesOfASetKeptAsReadReadBackAsStoredWhicheverAreReadAndHowOften)
{
    // A UNION's rows are kept as read, not tied to base rows: its text is decoded when read.
    probe->exec(QStringLiteral(
        "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OZip) VALUES (4, '', 'Ürge', '03'), "
        "(5, NULL, 'moss', NULL); UPDATE Owners SET OZip = 'a' || char(0) || 'b' WHERE OwnerID = 3"));
    // The probe adds an empty first name, a non-ASCII last name, a zip with a leading zero, a row
    // of Nulls, and a zip with an embedded NUL; that zip reads as the text before the NUL. The
    // second SELECT gives one constant row, which UNION keeps once, so the set has four rows
    // ordered by the first column.
    const QString sql = QStringLiteral("SELECT OwnerID AS N, OFirstName1 AS F, OLastName1 AS L, OZip AS Z "
                                       "FROM Owners UNION SELECT 9, 'x', 'y', 'z' FROM Owners ORDER BY 1");
    Recordset set = db->openRecordset(sql);
    struct Row {
        qint64 id;
        FieldValue first, last, zip;
    };
    const Row rows[] = {{3, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("a")},
                        {4, QString(""), QStringLiteral("Ürge"), QStringLiteral("03")},
                        {5, FieldValue::null(), QStringLiteral("moss"), FieldValue::null()},
                        {9, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}};
    for (const Row& row : rows) {
        ASSERT_FALSE(set.eof());
        EXPECT_EQ(set.field(QStringLiteral("N")).toLong(), row.id);
        if (row.id != 4) // one row's fields left unread, so a later row's are not read by luck
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_EQ(set.field(QStringLiteral("F")), row.first) << row.id;
                EXPECT_EQ(set.field(QStringLiteral("F")).isNull(), row.first.isNull()) << row.id;
                EXPECT_EQ(set.field(QStringLiteral("L")), row.last) << row.id;
                EXPECT_EQ(set.field(QStringLiteral("Z")), row.zip) << row.id;
            }
        set.moveNext();
    }
    EXPECT_TRUE(set.eof());
    // A find on such a column compares the text as read, without regard to case.
    set.findFirst(QStringLiteral("L = 'MOSS'"));
    ASSERT_FALSE(set.noMatch());
    EXPECT_EQ(set.field(QStringLiteral("N")).toLong(), 5);
    set.findFirst(QStringLiteral("L = 'ürge'"));
    ASSERT_FALSE(set.noMatch());
    EXPECT_EQ(set.field(QStringLiteral("F")), FieldValue(QString("")));
    EXPECT_FALSE(set.field(QStringLiteral("F")).isNull());
}

// Each case runs through columnN and compares the N values. Owner 4 has a Null first name and a
// lower-case mark. Owner 5 has accented names and a zip that starts with 3, so Val reads '03' and
// '3 Main' both as 3, while owner 3's Null zip matches nothing.
TEST_F(EngineTest, QueryTextsAndFindsReadAsTheHostsEngineReadsThem)
{
    probe->exec(QStringLiteral("INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OACH, OZip) VALUES "
                               "(4, NULL, 'Moss', 'y', '03'), (5, 'Éva', 'Ürge', 'n', '3 Main')"));
    struct Case {
        const char* name;
        const char* sql;
        const char* values;
    };
    const Case cases[] = {
        {"& takes Null as empty text",
         "SELECT OFirstName1 & ' ' & OLastName1 AS N FROM Owners ORDER BY OwnerID", "Ann Lee, Moss,Éva Ürge"},
        {"+ joins two text columns", "SELECT OFirstName1 + OLastName1 AS N FROM Owners ORDER BY OwnerID",
         "AnnLee,,ÉvaÜrge"},
        {"+ adds two number columns", "SELECT OwnerID + OwnerID AS N FROM Owners ORDER BY OwnerID", "6,8,10"},
        {"Val against a quoted number compares numbers",
         "SELECT OwnerID AS N FROM Owners WHERE Val(OZip) = '3' ORDER BY OwnerID", "4,5"},
        {"text comparisons ignore case",
         "SELECT OwnerID AS N FROM Owners WHERE Trim(Left(OACH, 1)) = 'Y' ORDER BY OwnerID", "3,4"},
        {"text comparisons ignore case beyond ASCII",
         "SELECT OwnerID AS N FROM Owners WHERE OLastName1 = 'ürge'", "5"},
        {"joins on text ignore case",
         "SELECT DISTINCTROW CheckEntered.CkID AS N FROM CheckEntered INNER JOIN Owners ON "
         "Trim(CheckEntered.CkPayee) = Trim(Owners.OFirstName1 + \" \" + Owners.OLastName1) ORDER BY "
         "CheckEntered.CkID",
         "1,3"},
    };
    // Check 3's payee is made upper case, so the join on names must ignore case to still give
    // checks 1 and 3.
    probe->exec(QStringLiteral("UPDATE CheckEntered SET CkPayee = 'ANN LEE' WHERE CkID = 3"));
    for (const Case& c : cases)
        EXPECT_EQ(columnN(QString::fromUtf8(c.sql)), QString::fromUtf8(c.values)) << c.name;

    // A find's text criterion ignores case too; the program's own comparisons stay exact.
    Recordset owners = db->openRecordset(QStringLiteral("Owners"));
    owners.findFirst(QStringLiteral("OLastName1 = 'LEE'"));
    ASSERT_FALSE(owners.noMatch());
    EXPECT_EQ(owners.field(QStringLiteral("OwnerID")).toLong(), 3);
    // The field still reads as stored; only the find's comparison ignored case.
    EXPECT_NE(owners.field(QStringLiteral("OLastName1")).toText(), u"LEE");
    // OACH = 'Y' matches owner 3 first and then owner 4, whose mark is lower case.
    owners.findFirst(QStringLiteral("OACH = 'Y'"));
    owners.findNext(QStringLiteral("OACH = 'Y'"));
    ASSERT_FALSE(owners.noMatch());
    EXPECT_EQ(owners.field(QStringLiteral("OwnerID")).toLong(), 4);
}

TEST_F(EngineTest, AQueryTextGivesTheHostsAnswerOrFailsNeverAQuietlyWrongOne)
{
    // A table whose name holds a blank beside one whose name is its first word, and a view of the
    // host's that relies on SQLite reading a double-quoted text as a literal.
    probe->exec(QStringLiteral(
        "CREATE TABLE Customers (Name TEXT, OwnerRef INTEGER); CREATE TABLE \"Customers Archive\" (Name "
        "TEXT, OwnerRef INTEGER); INSERT INTO Customers VALUES ('Now', 3); INSERT INTO \"Customers "
        "Archive\" VALUES ('Then', 3); CREATE VIEW PaidChecks AS SELECT CkID FROM CheckEntered WHERE CkType "
        "= \"C\""));
    struct Case {
        const char* text;
        const char* values;
    };
    // Both Customers tables hold a row for owner 3, so only the text read, Now or Then, shows
    // which table the bracketed name reached.
    const Case answered[] = {
        {"SELECT Name AS N FROM [Customers Archive]", "Then"},
        {"SELECT [Customers Archive].Name AS N FROM ([Customers Archive] INNER JOIN Owners ON "
         "[Customers Archive].OwnerRef = Owners.OwnerID)",
         "Then"},
        {"SELECT CkID AS N FROM PaidChecks ORDER BY CkID", "1,2"},
    };
    for (const Case& c : answered)
        EXPECT_EQ(columnN(QString::fromLatin1(c.text)), QString::fromLatin1(c.values)) << c.text;

    const char* const refused[] = {
        // An unknown name is not the text of its own spelling.
        "SELECT OwnerID FROM Owners WHERE OLastName1 = [Surname]",
        "SELECT OwnerID FROM Owners WHERE Trim(OLastName1) = Trim(Surname)",
        "SELECT OwnerID FROM Owners WHERE OLastName1 Like \"L*\"",
        "SELECT Format(OCurrBal) FROM Owners",
        "SELECT TOP 1 OwnerID FROM Owners",
    };
    // Each of these would run in SQLite with some other meaning, so the engine must raise
    // SyntaxError rather than return rows.
    for (const char* text : refused)
        EXPECT_EQ(failureNumber([&] { db->openRecordset(QString::fromLatin1(text)); }),
                  EngineError::SyntaxError)
            << text;

    // Through a flattened join the row written is the archive's, not the other table's.
    Recordset archive = db->openRecordset(QStringLiteral(
        "SELECT [Customers Archive].* FROM [Customers Archive] INNER JOIN Owners ON [Customers "
        "Archive].OwnerRef = Owners.OwnerID"));
    // A set just opened is on its first row, so edit needs no move.
    archive.edit();
    archive.setField(QStringLiteral("Name"), FieldValue(QStringLiteral("Edited")));
    archive.update();
    EXPECT_EQ(probe->value(QStringLiteral("SELECT Name FROM \"Customers Archive\"")), u"Edited");
    EXPECT_EQ(probe->value(QStringLiteral("SELECT Name FROM Customers")), u"Now");
}

// A find checks each candidate against the file as it is now, so rows the probe deleted or changed
// since the set opened are skipped. Rows it added stay outside the set until requery reads the
// rows again.
TEST_F(EngineTest, AFindSeesWhatAnotherProgramDeletedOrChangedAndARequerySeesWhatItAdded)
{
    Recordset checks = db->openRecordset(QStringLiteral("CheckEntered"));
    checks.findFirst(QStringLiteral("Val(CkID) = '2'"));
    ASSERT_FALSE(checks.noMatch());
    // Another program removes check 2 and re-keys check 1; this connection writes nothing.
    probe->exec(
        QStringLiteral("DELETE FROM CheckEntered WHERE CkID = 2; UPDATE CheckEntered SET CkPayee = 'Zed' "
                       "WHERE CkID = 1; INSERT INTO CheckEntered (CkID, CkNumber, CkPayee) VALUES (4, 0, "
                       "'New')"));
    checks.findFirst(QStringLiteral("Val(CkID) = '2'"));
    EXPECT_TRUE(checks.noMatch()) << "a deleted row is not found";
    checks.findFirst(QStringLiteral("CkPayee = 'Ann Lee'"));
    ASSERT_FALSE(checks.noMatch());
    EXPECT_EQ(checks.field(QStringLiteral("CkID")).toLong(), 3) << "a row re-keyed elsewhere is not found";
    checks.findFirst(QStringLiteral("Val(CkID) = '4'"));
    EXPECT_TRUE(checks.noMatch()) << "rows added elsewhere wait for a requery";
    // After requery the set holds checks 1, 3 and 4.
    checks.requery();
    EXPECT_EQ(checks.recordCount(), 3);
    checks.findFirst(QStringLiteral("Val(CkID) = '4'"));
    ASSERT_FALSE(checks.noMatch());
    EXPECT_EQ(checks.field(QStringLiteral("CkPayee")).toText(), u"New");
}

TEST_F(EngineTest, AFindThroughAnIndexGivesTheSameRowsWhetherOrNotTheFieldsNameIsTheSetsOnly)
{
    // In the second set two columns answer to TenantID, so its find cannot name the column in the
    // set's query and seeks the base keys first; both sets must find the same rows, and neither
    // one another program deleted since they opened.
    const QString join =
        QStringLiteral(" FROM Tenants INNER JOIN Units ON Tenants.TenantID = Units.UTenantID");
    Recordset named = db->openRecordset(QStringLiteral("SELECT Tenants.TenantID, Units.UAddress") + join);
    Recordset twice = db->openRecordset(
        QStringLiteral("SELECT Tenants.TenantID, Units.UTenantID AS TenantID, Units.UAddress") + join);
    struct Case {
        const char* key;
        const char* address; ///< nullptr: no match
    };
    // Before the deletes, tenant 12 finds its first unit in the set's order and 13 its only unit,
    // while 99 finds nothing. After the probe deletes tenant 12's first unit and tenant 13, 12
    // finds its second unit and 13 finds nothing.
    const Case before[] = {{"12", "1 Oak St Apt 1"}, {"13", "2 Oak St"}, {"99", nullptr}};
    const Case after[] = {{"12", "1 Oak St Apt 2"}, {"13", nullptr}};
    const auto check = [&](const Case& c, const char* when) {
        for (Recordset* set : {&named, &twice}) {
            set->findFirst(QStringLiteral("Val(TenantID) = '%1'").arg(QLatin1StringView(c.key)));
            EXPECT_EQ(set->noMatch(), c.address == nullptr) << c.key << " " << when;
            if (c.address && !set->noMatch()) {
                EXPECT_EQ(set->field(QStringLiteral("UAddress")).toText(), QString::fromLatin1(c.address))
                    << c.key << " " << when;
            }
        }
    };
    for (const Case& c : before)
        check(c, "before");
    probe->exec(QStringLiteral(
        "DELETE FROM Units WHERE UAddress = '1 Oak St Apt 1'; DELETE FROM Tenants WHERE TenantID = 13"));
    for (const Case& c : after)
        check(c, "after");
}

TEST_F(EngineTest, AFindGivesTheFirstMatchInTheOrderTheSetSortsItsRows)
{
    // Tenant 12 has two units. Sorted by address the other way round, the set's first match is the
    // second unit, whether the find seeks through the index or walks the rows already read.
    const QString sorted = QStringLiteral("SELECT * FROM Units ORDER BY UAddress DESC");
    const QString criterion = QStringLiteral("Val(UTenantID) = '12'");
    Recordset sought = db->openRecordset(sorted);
    sought.findFirst(criterion);
    Recordset walked = db->openRecordset(sorted);
    walked.moveFirst(); // its rows are read
    walked.findFirst(criterion);
    for (Recordset* set : {&sought, &walked}) {
        ASSERT_FALSE(set->noMatch());
        EXPECT_EQ(set->field(QStringLiteral("UAddress")).toText(), u"1 Oak St Apt 2");
        // findNext moves to the next match in the same descending order.
        set->findNext(criterion);
        ASSERT_FALSE(set->noMatch());
        EXPECT_EQ(set->field(QStringLiteral("UAddress")).toText(), u"1 Oak St Apt 1");
    }
}

TEST_F(EngineTest, FieldsReadAfterFindsThroughAnIndexAreTheFilesWhicheverWereReadBefore)
{
    // Not walked, so every find seeks through TenantIDIndex and the fields come with the find.
    Recordset tenants = db->openRecordset(QStringLiteral(
        "SELECT DISTINCTROW Owners.*, Properties.*, Tenants.*, Units.* FROM (Owners INNER JOIN "
        "(Properties INNER JOIN Tenants ON Properties.PropID = Tenants.TPropID) ON "
        "Owners.OwnerID = Properties.POwnerID) INNER JOIN Units ON Tenants.TenantID = "
        "Units.UTenantID"));
    const auto text = [&](const char* name) { return tenants.field(QString::fromLatin1(name)).toText(); };
    tenants.findFirst(QStringLiteral("Val(TenantID) = '12'"));
    ASSERT_FALSE(tenants.noMatch());
    EXPECT_EQ(text("TLastName1"), u"Diaz");
    EXPECT_EQ(text("UAddress"), u"1 Oak St Apt 1");

    // These writes come after the first find, so anything kept from that find would now be out of
    // date.
    probe->exec(
        QStringLiteral("UPDATE Tenants SET TLastName1 = 'Dee', TFirstName1 = 'Al' WHERE TenantID = 13; "
                       "UPDATE Owners SET OLastName1 = 'Lin'"));
    tenants.findFirst(QStringLiteral("Val(TenantID) = '13'"));
    ASSERT_FALSE(tenants.noMatch());
    EXPECT_EQ(text("TLastName1"), u"Dee") << "a field read after earlier finds";
    EXPECT_EQ(text("TFirstName1"), u"Al") << "a field read for the first time";
    EXPECT_EQ(text("OLastName1"), u"Lin") << "a field of another table of the join";
    EXPECT_EQ(text("UAddress"), u"2 Oak St");
    EXPECT_EQ(text("PropName"), u"Birch Court");

    tenants.findFirst(QStringLiteral("Val(TenantID) = '12'"));
    ASSERT_FALSE(tenants.noMatch());
    EXPECT_EQ(text("TFirstName1"), u"Bo");
    tenants.edit();
    tenants.setField(QStringLiteral("TFirstName1"), QStringLiteral("Bob"));
    tenants.update();
    EXPECT_EQ(text("TFirstName1"), u"Bob") << "this connection's own write";
    EXPECT_EQ(text("TLastName1"), u"Diaz");
    // A probe write that follows this connection's own write is still seen by the next find.
    probe->exec(QStringLiteral("UPDATE Tenants SET TLastName1 = 'Day' WHERE TenantID = 12"));
    tenants.findFirst(QStringLiteral("Val(TenantID) = '12'"));
    EXPECT_EQ(text("TLastName1"), u"Day");
    // Tenant 13's only unit goes, so the join no longer gives a row for that tenant.
    probe->exec(QStringLiteral("DELETE FROM Units WHERE UTenantID = 13"));
    tenants.findFirst(QStringLiteral("Val(TenantID) = '13'"));
    EXPECT_TRUE(tenants.noMatch()) << "a row the join no longer gives is not found";
}

// This connection's own write leaves the version alone, and so does the probe's uncommitted write.
// The commit of a second probe moves it, and the UnitOfWork that waited for the lock reads the
// moved value.
TEST_F(EngineTest, TheDataVersionMovesOnlyWithAnotherProgramsCommit)
{
    const std::int64_t start = db->dataVersion();
    db->execute(QStringLiteral("UPDATE Owners SET OACH = 'N'"));
    EXPECT_EQ(db->dataVersion(), start) << "this connection's own write";
    probe->exec(QStringLiteral("UPDATE Owners SET OACH = 'Y'"));
    const std::int64_t after = db->dataVersion();
    EXPECT_NE(after, start);
    {
        // A third connection, closed when its scope ends after COMMIT.
        SqlProbe host(path);
        host.exec(QStringLiteral("BEGIN IMMEDIATE; UPDATE Owners SET OACH = 'H'"));
        EXPECT_EQ(db->dataVersion(), after) << "nothing committed yet";
        host.exec(QStringLiteral("COMMIT"));
    }
    UnitOfWork unit(*db);
    EXPECT_NE(db->dataVersion(), after) << "seen inside the unit that waited for the lock";
}

TEST_F(EngineTest, AmountsBeyondTheCurrencyRangeAreRefusedWithTheFieldAndValue)
{
    // A stored integer past the currency range cannot be read. Reading it raises Overflow, with a
    // message naming the amount and the field, and writing 2^60 to PCurrBal is refused the same
    // way.
    probe->exec(QStringLiteral("UPDATE Owners SET OCurrBal = 1000000000000000"));
    Recordset owners = db->openRecordset(QStringLiteral("Owners"));
    try {
        owners.field(QStringLiteral("OCurrBal"));
        ADD_FAILURE() << "the amount was read";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.number(), EngineError::Overflow);
        EXPECT_EQ(
            error.description(),
            u"Overflow: the amount 1000000000000000 in OCurrBal is beyond the range of a currency value.");
    }
    Recordset properties = db->openRecordset(QStringLiteral("Properties"));
    properties.edit();
    EXPECT_EQ(failureNumber([&] {
                  properties.setField(QStringLiteral("PCurrBal"), FieldValue(std::int64_t(1) << 60));
              }),
              EngineError::Overflow);
}

TEST(FieldValueDate, DateTextsAreReadAsTheyStandWhateverTheLocalTimeZone)
{
    // The host's dates carry no zone: 2:30 in New York's gap stays 2:30 in every form a date is
    // written in.
    const NewYorkTime newYork;
    struct Case {
        const char* text;
        QDateTime read;
        bool hasTime;
    };
    // Every case is compared with FieldValue::zoneless, so a wall-clock time missing from the
    // local zone is kept as written. ISO and month/day/year forms are read, with optional seconds
    // and AM or PM, and blanks are trimmed. A date alone reports hasTime false, and an hour of 25
    // or non-date text gives an invalid QDateTime.
    const QDateTime gap = FieldValue::zoneless(QDate(2026, 3, 8), QTime(2, 30));
    const Case cases[] = {
        {"2026-03-08 02:30:00", gap, true},
        {"2026-03-08T02:30:00", gap, true},
        {"3/8/2026 2:30:00", gap, true},
        {"03/08/2026 02:30:00", gap, true},
        {"3/8/2026 2:30:00 AM", gap, true},
        {"3/8/2026 2:30", gap, true},
        {"3/8/2026 2:30:00 PM", FieldValue::zoneless(QDate(2026, 3, 8), QTime(14, 30)), true},
        {" 3/8/2026 ", FieldValue::zoneless(QDate(2026, 3, 8), QTime(0, 0)), false},
        {"2026-03-08", FieldValue::zoneless(QDate(2026, 3, 8), QTime(0, 0)), false},
        {"3/8/2026 25:30", QDateTime(), false},
        {"not a date", QDateTime(), false},
    };
    for (const Case& c : cases) {
        bool hasTime = false;
        EXPECT_EQ(FieldValue::parseDateText(QString::fromLatin1(c.text), &hasTime), c.read) << c.text;
        // hasTime is checked only where the text parsed.
        if (c.read.isValid()) {
            EXPECT_EQ(hasTime, c.hasTime) << c.text;
        }
    }
}

TEST(FieldValueLong, AWholeNumberBeyondTheLongsRangeIsAnOverflowNeverAWrappedNumber)
{
    struct Case {
        const char* name;
        FieldValue value;
        std::int64_t expected; ///< 0 when the conversion must overflow
    };
    // toLong keeps to -2147483648..2147483647. It reads text by its leading number and rounds
    // reals and amounts half to even. 2147483646.5 rounds to 2147483646, while 2147483647.5 rounds
    // to 2147483648 and overflows; 25000 units is 2.5, which rounds to 2. Text '1e30' is read with
    // its exponent, so it overflows rather than giving 1.
    const Case cases[] = {
        {"text at the top of the range", FieldValue("2147483647"), 2147483647},
        {"text at the bottom of the range", FieldValue(" -2147483648 "), -2147483648LL},
        {"a real rounded half to even into the range", FieldValue(2147483646.5), 2147483646},
        {"an amount rounded half to even", FieldValue(Currency::fromUnits(25000)), 2},
        {"text by its leading number", FieldValue(" 850.00 USD"), 850},
        {"1e30 as text", FieldValue("1e30"), 0},
        {"a huge real", FieldValue(1e30), 0},
        {"a real just past the top", FieldValue(2147483647.5), 0},
        {"a real below the bottom", FieldValue(-2147483649.0), 0},
        {"an amount of three billion", FieldValue(Currency::fromWhole(3000000000LL)), 0},
        {"infinity", FieldValue(std::numeric_limits<double>::infinity()), 0},
        {"not a number", FieldValue(std::numeric_limits<double>::quiet_NaN()), 0},
    };
    for (const Case& c : cases) {
        // expected 0 marks an overflow case, so a true result of 0 cannot be written in this
        // table.
        if (c.expected != 0) {
            EXPECT_EQ(c.value.toLong(), c.expected) << c.name;
            continue;
        }
        try {
            // The result is kept so a wrapped number shows in the failure.
            const std::int64_t wrapped = c.value.toLong();
            ADD_FAILURE() << c.name << " gave " << wrapped;
        } catch (const EngineError& error) {
            EXPECT_EQ(error.number(), EngineError::Overflow) << c.name;
            EXPECT_TRUE(error.description().startsWith(u"Overflow: ")) << c.name;
        }
    }
}

TEST_F(EngineTest, AWholeNumberFieldRefusesWhatItCannotHoldAndNamesTheField)
{
    // A Long field takes text at the top of the range but refuses every wider value: a 64-bit
    // integer, exponent text, a real and an amount. Each refusal raises Overflow naming the field
    // and leaves TransPostToID unset, so the row is written with it null.
    Recordset transactions = db->openRecordset(QStringLiteral("Transactions"), RecordsetType::Table);
    transactions.addNew();
    transactions.setField(QStringLiteral("TransAccountID"), FieldValue("2147483647"));
    for (const FieldValue& wide : {FieldValue(std::int64_t(3000000000LL)), FieldValue("1e30"),
                                   FieldValue(1e30), FieldValue(Currency::fromWhole(-3000000000LL))}) {
        try {
            transactions.setField(QStringLiteral("TransPostToID"), wide);
            ADD_FAILURE() << wide.toText().toStdString() << " was taken";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.number(), EngineError::Overflow);
            EXPECT_TRUE(error.description().contains(u"for TransPostToID"))
                << error.description().toStdString();
        }
    }
    transactions.update();
    EXPECT_EQ(
        probe->value(QStringLiteral("SELECT TransAccountID || '/' || ifnull(TransPostToID, 'null') FROM "
                                    "Transactions")),
        u"2147483647/null");

    // A REAL too wide for a Long, stored by another program, reads as the number it is; taking it
    // as a Long is refused rather than wrapped into some other property's key.
    probe->exec(QStringLiteral("UPDATE Tenants SET TPropID = 1e30 WHERE TenantID = 12"));
    Recordset tenants = db->openRecordset(QStringLiteral("Tenants"), RecordsetType::Table);
    tenants.setIndex(QStringLiteral("TenantIDIndex"));
    tenants.seek(QStringLiteral("="), 12);
    ASSERT_FALSE(tenants.noMatch());
    // Reading the field succeeds; only toLong on its value throws.
    EXPECT_EQ(failureNumber([&] { tenants.field(QStringLiteral("TPropID")).toLong(); }),
              EngineError::Overflow);
}

TEST_F(EngineTest, AJoinOnTrimmedNamesGivesTheLiteralJoinsRowsAndWritesAnEditToItsTables)
{
    // Blanks and case around the payee's name, a Null payee, and a second owner of the same name
    // whose mark is in lower case.
    probe->exec(QStringLiteral("INSERT INTO CheckEntered (CkID, CkPayee, CkAmount, CkType) VALUES "
                               "(4, ' ann LEE ', 5, 'C'), (5, NULL, 6, 'C'), (6, 'Bo Diaz', 7, 'C');"
                               "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OACH) VALUES "
                               "(4, 'Ann', 'Lee', 'y'), (5, 'Bo', 'Diaz', 'N')"));
    const QString text = QStringLiteral(
        "SELECT CheckEntered.CkID, CheckEntered.CkType, Owners.OwnerID, Owners.OCurrBal FROM CheckEntered "
        "INNER JOIN Owners ON Trim(CheckEntered.CkPayee) = Trim(Owners.OFirstName1 + \" \" + "
        "Owners.OLastName1) AND Owners.OACH = 'Y'");
    // Checks 1 and 3 ('Ann Lee') and 4 (' ann LEE ', trimmed and compared without case) each match
    // owners 3 and 4, named Ann Lee with marks Y and y. The Null payee matches nothing, and check
    // 6 fails on owner 5's mark N. That gives six pairs, sorted because the query has no ORDER BY.
    Recordset set = db->openRecordset(text);
    QStringList pairs;
    for (; !set.eof(); set.moveNext())
        pairs.append(set.field(QStringLiteral("CkID")).toText() + u':' +
                     set.field(QStringLiteral("OwnerID")).toText());
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, QStringList({"1:3", "1:4", "3:3", "3:4", "4:3", "4:4"}));

    // Each row keeps the rows it came from, so an edit lands in the check and in the owner.
    set.findFirst(QStringLiteral("Val(CkID) = '4'"));
    ASSERT_FALSE(set.noMatch());
    // Check 4 matches two owners, so the owner is taken from the row the find gave.
    const QString owner = set.field(QStringLiteral("OwnerID")).toText();
    set.edit();
    set.setField(QStringLiteral("CkType"), QStringLiteral("X"));
    set.setField(QStringLiteral("OCurrBal"), Currency::fromWhole(7));
    set.update();
    EXPECT_EQ(probe->value(QStringLiteral("SELECT CkType FROM CheckEntered WHERE CkID = 4")), u"X");
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = ") + owner), u"7");
}

} // namespace
