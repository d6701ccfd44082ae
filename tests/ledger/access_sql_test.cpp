#include "ledger/engine/access_sql.h"
#include "ledger/engine/engine_error.h"

#include <gtest/gtest.h>

namespace {

using AccessSql::translate;

TEST(AccessSqlTranslation, TurnsTheHostFormsIntoSqlite)
{
    struct Case {
        const char* access;
        const char* sqlite;
    };
    const Case cases[] = {
        {"SELECT * FROM CheckDepPrinted WHERE CkType = 'D'",
         "SELECT * FROM CheckDepPrinted WHERE CkType = 'D' COLLATE vb_text"},
        {"SELECT DISTINCTROW Owners.* FROM Owners", "SELECT Owners.* FROM Owners"},
        {"SELECT * FROM Vendors WHERE Trim(VenName + \" \") = 'Ace'",
         "SELECT * FROM Vendors WHERE Trim(VenName || ' ') = 'Ace' COLLATE vb_text"},
        {"SELECT a & b FROM t", "SELECT ifnull(a, '') || ifnull(b, '') FROM t"},
        {"SELECT a & \" \" & Trim(c) FROM t",
         "SELECT ifnull(a, '') || ifnull(' ', '') || ifnull(Trim(c), '') FROM t"},
        {"SELECT * FROM t WHERE Val(CkID) = '3' AND '7' <> Val(x) AND n = 5",
         "SELECT * FROM t WHERE Val(CkID) = Val('3') AND Val('7') <> Val(x) AND n = 5"},
        {"SELECT x + 1 FROM t", "SELECT x + 1 FROM t"},
        {"SELECT [Odd Name] FROM t WHERE c = \"say \"\"hi\"\"\"",
         "SELECT \"Odd Name\" FROM t WHERE c = 'say \"hi\"' COLLATE vb_text"},
        {"SELECT * FROM t WHERE c = 'it''s FROM DISTINCTROW'",
         "SELECT * FROM t WHERE c = 'it''s FROM DISTINCTROW' COLLATE vb_text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translate(QString::fromLatin1(c.access)).sql, QString::fromLatin1(c.sqlite)) << c.access;
}

TEST(AccessSqlTranslation, LaysNestedInnerJoinsFlatAndKeysEveryBaseTable)
{
    const auto t = translate(u"SELECT DISTINCTROW Owners.*, Properties.*, Tenants.*, Units.* FROM (Owners "
                             u"INNER JOIN (Properties INNER "
                             u"JOIN Tenants ON Properties.PropID = Tenants.TPropID) ON Owners.OwnerID = "
                             u"Properties.POwnerID) INNER JOIN "
                             u"Units ON Tenants.TenantID = Units.UTenantID WHERE Trim(Left(Tenants.TACH,1)) "
                             u"= 'Y' ORDER BY PropName, "
                             u"UAddress");
    EXPECT_EQ(t.sql, u"SELECT Owners.*, Properties.*, Tenants.*, Units.* FROM Owners INNER JOIN Properties "
                     u"INNER JOIN Tenants "
                     u"INNER JOIN Units ON (Properties.PropID = Tenants.TPropID) AND (Owners.OwnerID = "
                     u"Properties.POwnerID) "
                     u"AND (Tenants.TenantID = Units.UTenantID) WHERE Trim(vb_left(Tenants.TACH, 1)) = 'Y' "
                     u"COLLATE vb_text "
                     u"ORDER BY PropName, "
                     u"UAddress");
    ASSERT_EQ(t.tables.size(), 4);
    EXPECT_EQ(t.tables[0].name, u"Owners");
    EXPECT_EQ(t.tables[3].name, u"Units");
    EXPECT_TRUE(t.keyedSql.contains(u"\"Units\".rowid AS \"__rowid_3\" FROM Owners"));
}

TEST(AccessSqlTranslation, UnionOrderByNamesResultColumnsAndKeepsNoKeys)
{
    const auto t =
        translate(u"SELECT CheckEntered.*, Owners.OwnerID as IDField FROM CheckEntered INNER JOIN Owners ON "
                  u"(CheckEntered.CkPayee = Owners.OLastName1) UNION ALL SELECT CheckEntered.*, "
                  u"Vendors.VenID as IDField FROM CheckEntered INNER JOIN Vendors ON (CkPayee = VenName) "
                  u"WHERE CKVendorID = -1 ORDER BY CheckEntered.CkDate,CheckEntered.CkPayee");
    EXPECT_TRUE(t.sql.endsWith(u"WHERE CKVendorID = - 1 ORDER BY CkDate, CkPayee")) << t.sql.toStdString();
    EXPECT_TRUE(t.keyedSql.isEmpty());
    EXPECT_TRUE(translate(u"SELECT DISTINCT TPropID FROM Tenants").keyedSql.isEmpty());
    EXPECT_TRUE(translate(u"SELECT count(*) FROM Tenants").keyedSql.isEmpty());
}

TEST(AccessSqlTranslation, RefusesAnUnterminatedLiteral)
{
    EXPECT_THROW(translate(u"SELECT * FROM t WHERE c = 'open"), EngineError);
}

TEST(AccessSqlCriteria, ReadsTheFindFormsAndRefusesOthers)
{
    const auto numeric = AccessSql::parseCriterion(u"Val(CkID) = '2045'");
    EXPECT_TRUE(numeric.numeric);
    EXPECT_EQ(numeric.field, u"CkID");
    EXPECT_EQ(numeric.value, u"2045");
    const auto qualified = AccessSql::parseCriterion(u"Val(Tenants.TenantID) = '0'");
    EXPECT_EQ(qualified.field, u"Tenants.TenantID");
    const auto text = AccessSql::parseCriterion(u"CkType = 'X'");
    EXPECT_FALSE(text.numeric);
    EXPECT_EQ(text.value, u"X");
    EXPECT_EQ(AccessSql::parseCriterion(u"CkNumber = -5").value, u"-5");
    for (const char16_t* bad : {u"", u"Val(CkID) = ", u"CkID > '3'", u"Val(CkID) = '3' OR 1 = 1",
                                u"Val(CkID = '3'", u"CkID = OtherField"}) {
        try {
            AccessSql::parseCriterion(QString::fromUtf16(bad));
            ADD_FAILURE() << "accepted " << QString::fromUtf16(bad).toStdString();
        } catch (const EngineError& error) {
            EXPECT_EQ(error.number(), EngineError::CriteriaSyntax);
        }
    }
}

} // namespace
