/*
 * Checks that the ledger engine reads and writes a SQLite file seeded by an outside fixture script
 * just as it would a sample file. Each test gets a fresh temp file filled through SqlProbe, a
 * separate connection that also inspects the file afterward. The write test scopes its Database in
 * a block so the engine is done before the probe compares settings, schema and rows with their
 * earlier state.
 */
#include "base/text_file.h"
#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"
#include "ledger/host_queries.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

class ForeignFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.file(QStringLiteral("rmdatafl.mdb"));
        probe = std::make_unique<SqlProbe>(path);
        probe->exec(TextFile::read(QStringLiteral(PWCRV_TEST_FIXTURES "/foreign_host.sql")));
    }

    QStringList persistentSettings() const
    {
        return {probe->value(QStringLiteral("PRAGMA journal_mode")),
                probe->value(QStringLiteral("PRAGMA page_size")),
                probe->value(QStringLiteral("PRAGMA user_version")),
                probe->column(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")).join(u'\n')};
    }

    TempFolder folder;
    QString path;
    std::unique_ptr<SqlProbe> probe;
};

TEST_F(ForeignFileTest, ReadsTheSameWayAsASampleFile)
{
    Database db(path);
    Recordset tenants = db.openRecordset(HostQueries::tenantJoin() + QStringLiteral(" ORDER BY UAddress"));
    ASSERT_EQ(tenants.recordCount(), 3);
    // findFirst positions on the first matching joined row, and noMatch is asserted before any
    // field is read from it.
    tenants.findFirst(QStringLiteral("Val(TenantID) = '123'"));
    ASSERT_FALSE(tenants.noMatch());
    EXPECT_EQ(tenants.field(QStringLiteral("UAddress")).toText(), u"2 Elm St");
    EXPECT_EQ(tenants.field(QStringLiteral("OwnerID")).toLong(), 4);
    EXPECT_EQ(tenants.field(QStringLiteral("TPayment")).toCurrency(), *Currency::parse(u"812.50"));
    // Empty text must stay distinct from null: this field reads back as an empty string, while the
    // next two read as null.
    EXPECT_EQ(tenants.field(QStringLiteral("TFirstName1")), FieldValue(QString("")));
    EXPECT_TRUE(tenants.field(QStringLiteral("TEmail1")).isNull());
    EXPECT_TRUE(tenants.field(QStringLiteral("UNumber")).isNull());

    Recordset owners = db.openRecordset(QStringLiteral("Owners"), RecordsetType::Table);
    owners.setIndex(QStringLiteral("OwnerIDIndex"));
    owners.seek(QStringLiteral("="), 4);
    ASSERT_FALSE(owners.noMatch());
    EXPECT_EQ(owners.field(QStringLiteral("OCurrBal")).toCurrency(), *Currency::parse(u"0.1"));
    EXPECT_EQ(owners.field(QStringLiteral("OFirstName2")).toText(), u"Cara");

    Recordset names = db.openRecordset(QStringLiteral("Tenants"), RecordsetType::Table);
    names.setIndex(QStringLiteral("TenantNameIndex"));
    names.moveFirst();
    EXPECT_EQ(names.field(QStringLiteral("TLastName1")).toText(), u"Diaz");
    names.seek(QStringLiteral("="), QStringLiteral("Eng"));
    EXPECT_EQ(names.field(QStringLiteral("TenantID")).toLong(), 123);

    Recordset company = db.openRecordset(QStringLiteral("Company"), RecordsetType::Table);
    company.moveFirst();
    // The surrounding spaces must come back intact, so stored text is not trimmed on read.
    EXPECT_EQ(company.field(QStringLiteral("CACHID")).toText(), u"  SITE-77  ");
    Recordset transactions = db.openRecordset(QStringLiteral("SELECT * from Transactions"));
    EXPECT_EQ(transactions.field(QStringLiteral("TransDate")),
              FieldValue(QDateTime(QDate(2026, 1, 5), QTime(8, 30))));
}

TEST_F(ForeignFileTest, WritesLeaveEverythingElseAsItWas)
{
    const QStringList before = persistentSettings();
    {
        Database db(path);
        Recordset owners = db.openRecordset(QStringLiteral("Owners"), RecordsetType::Table);
        owners.setIndex(QStringLiteral("OwnerIDIndex"));
        owners.seek(QStringLiteral("="), 3);
        owners.edit();
        // The expected result is 1399.75, so owner 3 starts at 1500.00 in the fixture: 1500.00 −
        // 100.25 = 1399.75.
        owners.setField(QStringLiteral("OCurrBal"),
                        owners.field(QStringLiteral("OCurrBal")).toCurrency() - *Currency::parse(u"100.25"));
        owners.update();
        Recordset transactions = db.openRecordset(QStringLiteral("Transactions"), RecordsetType::Table);
        transactions.addNew();
        transactions.setField(QStringLiteral("TransAmount"), *Currency::parse(u"-100.25"));
        transactions.setField(QStringLiteral("TransDate"), QDate(2026, 12, 1));
        // TransID is already 2 after addNew and before update, following the fixture's single
        // transaction with ID 1.
        EXPECT_EQ(transactions.field(QStringLiteral("TransID")).toLong(), 2);
        transactions.update();
    }
    EXPECT_EQ(persistentSettings(), before);
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 3")), u"1399.75");
    EXPECT_EQ(probe->rows(QStringLiteral(
                  "SELECT TransID, TransDate, TransReconciled FROM Transactions ORDER BY TransID")),
              (QList<QStringList>{{"1", "2026-01-05 08:30:00", QString()}, {"2", "2026-12-01", QString()}}));
    // The balance edit leaves exactly one audit row, and the transaction insert adds none.
    EXPECT_EQ(probe->rows(QStringLiteral("SELECT * FROM AuditLog")),
              (QList<QStringList>{{"owner balance", "3"}}));
    // A tenant row that the test never touches keeps its fixture value.
    EXPECT_EQ(probe->value(QStringLiteral("SELECT TNotes FROM Tenants WHERE TenantID = 12")), u"pays early");
}

} // namespace
