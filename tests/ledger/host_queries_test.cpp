/*
 * Checks the query texts that HostQueries and the host send against the same rules worked out over
 * the plain tables. The fixture writes a sample ledger, edits participation marks through a
 * SqlProbe, then opens the Database under test. Each test opens a Recordset on a query text,
 * sometimes with a filter or ORDER BY added, and reads it with readAll. orderedKeys checks row
 * order with compareValues and returns the key pairs sorted, so that rows can be compared whatever
 * order the query gave. The expected rows come from expectedTenantUnits or from loops over probe
 * rows, so every expectation is derived from the tables and none is typed in. The probe writes
 * outside the Database's session, as another program would.
 */
#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"
#include "ledger/host_queries.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// Null sorts first, as SQLite sorts it; text compares by code point.
int compareValues(const QString& a, const QString& b, bool numeric)
{
    // A null on either side settles the order by itself: two nulls are equal and one null sorts
    // before any value, so a null first in a sorted column is never reported as out of order.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (numeric) {
        // Numeric columns compare as doubles, so "9" sorts before "10". Text that does not parse
        // becomes 0 and ties with a real zero.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Case matters, so "Lee" and "lee" are different keys, and upper-case ASCII letters sort
    // before lower-case ones.
    return QString::compare(a, b, Qt::CaseSensitive);
}

/// Reads the named fields of every row of a record set, in its order.
QList<QStringList> readAll(Recordset& set, const QStringList& fields)
{
    QList<QStringList> rows;
    // Reads from the set's current position to eof; each caller passes a freshly opened set, so
    // every row is read.
    for (; !set.eof(); set.moveNext()) {
        QStringList row;
        for (const QString& f : fields) {
            const FieldValue v = set.field(f);
            // Nulls become null QStrings so that compareValues can sort them first. Dates print as
            // yyyy-MM-dd, which sorts as text in date order. Every other type takes its text form.
            row.append(v.isNull() ? QString()
                                  : (v.type() == FieldValue::Type::Date
                                         ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                         : v.toText()));
        }
        rows.append(row);
    }
    return rows;
}

// Compares each row with the one before it on as many leading columns as numeric has entries,
// stopping at the first column that differs. Columns past that count are not checked, and an empty
// numeric checks nothing.
void expectSorted(const QList<QStringList>& rows, const QList<bool>& numeric, const QString& what)
{
    for (qsizetype i = 1; i < rows.size(); ++i) {
        int order = 0;
        // Example: ("Lee","Ann") then ("Lee","Bo") tie on the first column; the second column
        // gives -1, so the pair is in order.
        for (qsizetype k = 0; k < numeric.size() && order == 0; ++k)
            order = compareValues(rows[i - 1][k], rows[i][k], numeric[k]);
        // ASSERT stops at the first pair out of order and prints both rows joined by '|', with the
        // ORDER BY text as the label.
        ASSERT_LE(order, 0) << what.toStdString() << " out of order at row " << i << ": "
                            << rows[i - 1].join(u'|').toStdString() << " before "
                            << rows[i].join(u'|').toStdString();
    }
}

/// Walks a set, checks that its rows come in the order of sortFields, and returns the rows' keys
/// ("<first key field>|<second key field>") sorted, to compare with the rows expected.
QStringList orderedKeys(Recordset& set, const QStringList& sortFields, const QList<bool>& numeric,
                        const QStringList& keyFields, const QString& what)
{
    // The sort fields come first and the two key fields last, so the key is always the last two
    // cells, whatever the number of sort fields.
    const auto rows = readAll(set, sortFields + keyFields);
    expectSorted(rows, numeric, what);
    QStringList keys;
    for (const auto& row : rows)
        keys.append(row[row.size() - 2] + u'|' + row.back());
    // Sorted so that the key list matches an expected list whatever order the query produced.
    keys.sort();
    return keys;
}

// Joins every cell of each row with '|', so two-field rows give keys shaped like the
// "TenantID|UAddress" pairs that expectedTenantUnits builds.
QStringList sortedFirstColumns(const QList<QStringList>& rows)
{
    QStringList keys;
    for (const auto& row : rows)
        keys.append(row.join(u'|'));
    keys.sort();
    return keys;
}

// Each test gets its own temp folder, a sample ledger and two connections to it: probe for setup
// and plain-SQL expectations, db for the engine under test.
class HostQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = writeSample(folder.path(), 300, 11);
        probe = std::make_unique<SqlProbe>(path);
        // Participation marks as people really type them.
        probe->exec(QStringLiteral("UPDATE Tenants SET TACH = ' Y' WHERE TenantID = 5;"
                                   "UPDATE Tenants SET TACH = 'Yes' WHERE TenantID = 6;"
                                   "UPDATE Tenants SET TACH = 'y' WHERE TenantID = 7;"
                                   "UPDATE Tenants SET TACH = 'Y ' WHERE TenantID = 8;"));
        // The Database opens after the marks are written, so the engine starts from the edited
        // rows.
        db = std::make_unique<Database>(path);
    }

    /// Tenant/unit pairs of the join, computed from the tables with plain SQL and C++.
    QStringList expectedTenantUnits(const std::function<bool(const QString&)>& keep) const
    {
        // A tenant joins only when its property exists and that property's owner exists, which
        // mirrors the two inner joins. Each joined tenant then gives one pair per unit, so a
        // tenant with no unit adds nothing and one with two units adds two.
        const auto owners = probe->column(QStringLiteral("SELECT OwnerID FROM Owners"));
        QHash<QString, QString> propertyOwner;
        for (const auto& row : probe->rows(QStringLiteral("SELECT PropID, POwnerID FROM Properties")))
            propertyOwner.insert(row[0], row[1]);
        QHash<QString, QStringList> units;
        for (const auto& row : probe->rows(QStringLiteral("SELECT UTenantID, UAddress FROM Units")))
            units[row[0]].append(row[1]);
        QStringList result;
        // keep receives the raw TACH text, null included, so each test states its own
        // participation rule.
        for (const auto& t : probe->rows(QStringLiteral("SELECT TenantID, TPropID, TACH FROM Tenants"))) {
            if (!propertyOwner.contains(t[1]) || !owners.contains(propertyOwner.value(t[1])) || !keep(t[2]))
                continue;
            for (const QString& unit : units.value(t[0]))
                result.append(t[0] + u'|' + unit);
        }
        // Sorted in the same way as orderedKeys and sortedFirstColumns sort their output.
        result.sort();
        return result;
    }

    TempFolder folder;
    QString path;
    std::unique_ptr<SqlProbe> probe;
    std::unique_ptr<Database> db;
};

TEST_F(HostQueriesTest, TenantJoinListsEveryUnitWithItsTenantPropertyAndOwner)
{
    // A tenant whose property is gone drops out of the join, as it does in the host.
    probe->exec(QStringLiteral("UPDATE Tenants SET TPropID = 999999 WHERE TenantID = 9"));
    Recordset set = db->openRecordset(HostQueries::tenantJoin());
    const auto rows = readAll(set, {QStringLiteral("TenantID"), QStringLiteral("UAddress")});
    // Every tenant/unit pair the engine returns must match the join built by hand, with tenant 9
    // missing from both.
    EXPECT_EQ(sortedFirstColumns(rows), expectedTenantUnits([](const QString&) { return true; }));
    // A floor, so that an empty join cannot pass by matching an empty expectation.
    EXPECT_GT(rows.size(), 300);

    // The criterion compares Val(TenantID) with quoted text. The match puts the cursor on a row of
    // tenant 123, and that row's PropID and OwnerID must equal the tenant's and the property's
    // foreign keys, which shows the join lined up.
    set.findFirst(QStringLiteral("Val(TenantID) = '123'"));
    ASSERT_FALSE(set.noMatch());
    EXPECT_EQ(set.field(QStringLiteral("TenantID")).toLong(), 123);
    EXPECT_EQ(set.field(QStringLiteral("PropID")).toLong(), set.field(QStringLiteral("TPropID")).toLong());
    EXPECT_EQ(set.field(QStringLiteral("OwnerID")).toLong(), set.field(QStringLiteral("POwnerID")).toLong());
    // Tenant 9 points at a property that does not exist, so the find sets noMatch.
    set.findFirst(QStringLiteral("Val(TenantID) = '9'"));
    EXPECT_TRUE(set.noMatch());
}

TEST_F(HostQueriesTest, AFindOnTheUnwalkedJoinAnswersAsAFindOnTheWalkedOne)
{
    // Tenant 9 drops out of the join; tenant 5 gets a second unit, so its find has two rows to choose from.
    probe->exec(
        QStringLiteral("UPDATE Tenants SET TPropID = 999999 WHERE TenantID = 9; "
                       "INSERT INTO Units (UTenantID, UAddress, UNumber) VALUES (5, '2 Second St', 'B')"));
    // Opened on the same text; only walked has recordCount called on it before the finds, and the
    // finds on both must agree.
    Recordset sought = db->openRecordset(HostQueries::tenantJoin());
    Recordset walked = db->openRecordset(HostQueries::tenantJoin());
    ASSERT_GT(walked.recordCount(), 0);
    const QStringList fields = {QStringLiteral("TenantID"), QStringLiteral("UAddress"),
                                QStringLiteral("UNumber"),  QStringLiteral("PropID"),
                                QStringLiteral("OwnerID"),  QStringLiteral("TLastName1")};
    // Returns the listed fields of the first match, or an empty list when nothing matches, so a
    // tenant absent from both sets compares equal.
    const auto found = [&](Recordset& set, const QString& tenant) {
        set.findFirst(QStringLiteral("Val(TenantID) = '%1'").arg(tenant));
        QStringList values;
        if (!set.noMatch())
            for (const QString& f : fields)
                values.append(set.field(f).toText());
        return values;
    };
    // "0123" and "5.5" test how Val(TenantID) compares with text that is not a plain whole number.
    // "9" is out of the join and "999999" does not exist. Whatever each gives, both sets must give
    // the same.
    for (const char* tenant : {"1", "5", "9", "123", "0123", "5.5", "999999"})
        EXPECT_EQ(found(sought, QString::fromLatin1(tenant)), found(walked, QString::fromLatin1(tenant)))
            << tenant;

    // Another program removes tenant 123's unit and adds a tenant with a unit: the first is gone
    // from both sets, the second is in neither until a requery.
    probe->exec(
        QStringLiteral("DELETE FROM Units WHERE UTenantID = 123; "
                       "INSERT INTO Tenants (TenantID, TPropID, TLastName1) SELECT 888888, TPropID, 'Late' "
                       "FROM Tenants WHERE TenantID = 1; "
                       "INSERT INTO Units (UTenantID, UAddress, UNumber) VALUES (888888, '8 Late St', '1')"));
    // fresh is opened after the other program's writes, so it is the only set that starts out
    // holding tenant 888888.
    Recordset fresh = db->openRecordset(HostQueries::tenantJoin());
    for (Recordset* set : {&sought, &walked}) {
        // The message tells which of the two sets failed: true for sought, false for walked.
        EXPECT_EQ(found(*set, QStringLiteral("123")), QStringList()) << (set == &sought);
        EXPECT_TRUE(found(*set, QStringLiteral("888888")).isEmpty());
    }
    // Index 5 is TLastName1, the sixth entry of fields.
    EXPECT_EQ(found(fresh, QStringLiteral("888888")).value(5), u"Late");
    sought.requery();
    EXPECT_EQ(found(sought, QStringLiteral("888888")).value(0), u"888888");
    EXPECT_EQ(sought.recordCount(), walked.recordCount() + 1)
        << "both lost the deleted unit; only the requeried set has the added one";
}

TEST_F(HostQueriesTest, TenantScreenFilterAndEachSortOrder)
{
    // order is appended to the query text; fields lists the columns whose order expectSorted
    // checks, and numeric marks which of them compare as numbers.
    struct Case {
        const char* order;
        QStringList fields;
        QList<bool> numeric;
    };
    const QList<Case> cases = {
        {" ORDER BY Owners.OLastName1, Owners.OFirstName1, Properties.PropName, Units.UAddress",
         {"OLastName1", "OFirstName1", "PropName", "UAddress"},
         {false, false, false, false}},
        {" ORDER BY PropName, UAddress", {"PropName", "UAddress"}, {false, false}},
        {" ORDER BY UAddress, UNumber", {"UAddress", "UNumber"}, {false, false}},
        {" ORDER BY TLastName1, TFirstName1", {"TLastName1", "TFirstName1"}, {false, false}},
        {" ORDER BY TACH, TLastName1, TFirstName1",
         {"TACH", "TLastName1", "TFirstName1"},
         {false, false, false}},
    };
    // The expectation takes the first character, trims it and ignores case: 'Yes', 'y' and 'Y '
    // count, while ' Y' has a blank first character and does not. The engine's WHERE must
    // therefore match a lower-case 'y' too.
    const QStringList expected = expectedTenantUnits([](const QString& tach) {
        return !tach.isNull() && tach.left(1).trimmed().compare(u"Y", Qt::CaseInsensitive) == 0;
    });
    for (const Case& c : cases) {
        // Every sort runs over the same filter, so the set of keys must be the same for every
        // order.
        Recordset set = db->openRecordset(HostQueries::tenantJoin() +
                                          QStringLiteral(" WHERE Trim(Left(Tenants.TACH,1)) = 'Y'") +
                                          QString::fromLatin1(c.order));
        const QStringList keys =
            orderedKeys(set, c.fields, c.numeric, {QStringLiteral("TenantID"), QStringLiteral("UAddress")},
                        QString::fromLatin1(c.order));
        EXPECT_EQ(keys, expected) << c.order;
        // Tenant 6's mark 'Yes' passes because only its first character is tested.
        EXPECT_TRUE(keys.contains(QStringLiteral("6|") +
                                  probe->value("SELECT UAddress FROM Units WHERE UTenantID = 6")))
            << "'Yes' starts with Y";
        // Searching the ','-joined keys for ",5|" matches tenant 5 but not tenants 50 or 15.
        EXPECT_FALSE(keys.join(u',').contains(QStringLiteral(",5|"))) << "' Y' does not";
    }
}

TEST_F(HostQueriesTest, TenantExportTakesOnlyAWholeYAfterTrimmingInEitherCase)
{
    Recordset set =
        db->openRecordset(HostQueries::tenantJoin() + QStringLiteral(" WHERE Trim(Tenants.TACH) = 'Y'"));
    const auto rows = readAll(set, {QStringLiteral("TenantID"), QStringLiteral("UAddress")});
    // Here the whole mark is trimmed: ' Y' and 'Y ' both become Y and count, 'y' counts because
    // case is ignored, and 'Yes' does not count.
    EXPECT_EQ(sortedFirstColumns(rows), expectedTenantUnits([](const QString& tach) {
                  return !tach.isNull() && tach.trimmed().compare(u"Y", Qt::CaseInsensitive) == 0;
              }));
}

TEST_F(HostQueriesTest, PaymentSelectionUnionFindsEnrolledOwnersAndVendors)
{
    // An owner enrolled without a token is still found through the second name pair.
    probe->exec(QStringLiteral(
        "UPDATE Owners SET OFirstName2 = 'Pat', OLastName2 = 'Second', OACH = 'Y', OACHID = '' WHERE OwnerID "
        "= 1;"
        "INSERT INTO CheckEntered (CkPayee, CkVendorID, CkAmount, CkDate) VALUES ('Pat Second', 0, 12.5, "
        "'2026-11-30');"));
    // A union. The first half matches owners whose payee is either name pair, and the first pair
    // also needs a non-blank OACHID; those rows report the negated OwnerID as IDField. The second
    // half matches vendors with a token, and its WHERE limits it to checks whose CkVendorID is -1.
    const QString selection = QStringLiteral(
        "SELECT CheckEntered.*,Val(Owners.OwnerID * -1) as IDField, Owners.OLastName1, Owners.OFirstName1"
        " FROM CheckEntered INNER JOIN Owners ON (((Trim(CheckEntered.CkPayee) = Trim(Owners.OFirstName1 + "
        "\" \" + "
        "Owners.OLastName1) AND Owners.OACH = 'Y' AND Trim(Owners.OACHID) <> ''))"
        " OR ((Trim(CheckEntered.CkPayee) = Trim(Owners.OFirstName2 + \" \" + Owners.OLastName2) AND "
        "Owners.OACH = "
        "'Y')))"
        " UNION ALL"
        " SELECT CheckEntered.*, Vendors.VenID as IDField, Vendors.VenName, Vendors.VenContact FROM "
        "CheckEntered "
        "INNER JOIN Vendors ON (Trim(CheckEntered.CkPayee) = Trim(Vendors.VenName + \" \") AND Vendors.VACH "
        "= 'Y' AND "
        "Trim(Vendors.VACHID) <> '')"
        " WHERE CKVendorID = -1");

    // The same rule worked out in C++ over the plain tables.
    const auto trimmed = [](const QString& s) { return s.isNull() ? QString() : s.trimmed(); };
    // A null in either part makes the whole name null, so an owner without a second name pair
    // matches no payee through it. This mirrors how '+' treats null in the query text.
    const auto joined = [](const QString& a, const QString& b) {
        return a.isNull() || b.isNull() ? QString() : a + u' ' + b;
    };
    // Read once and reused for every owner and every vendor.
    const auto checks = probe->rows(QStringLiteral("SELECT CkID, CkPayee, CkVendorID FROM CheckEntered"));
    QStringList expected;
    for (const auto& o : probe->rows(QStringLiteral("SELECT OwnerID, OFirstName1, OLastName1, OFirstName2, "
                                                    "OLastName2, OACH, OACHID FROM Owners")))
        for (const auto& c : checks) {
            const QString payee = trimmed(c[1]);
            // First pair: the trimmed payee equals the trimmed full name, OACH is exactly 'Y', and
            // OACHID is neither null nor blank.
            const bool first = !payee.isNull() && payee == trimmed(joined(o[1], o[2])) && o[5] == u"Y" &&
                               !o[6].isNull() && !o[6].trimmed().isEmpty();
            // Second pair: the same name test on the second pair, which must not be null, and no
            // token is needed. This is how the 'Pat Second' check with an empty OACHID is found.
            const bool second = !payee.isNull() && !joined(o[3], o[4]).isNull() &&
                                payee == trimmed(joined(o[3], o[4])) && o[5] == u"Y";
            if (first || second)
                expected.append(c[0] + u'|' + QString::number(-o[0].toLongLong()));
        }
    for (const auto& v : probe->rows(QStringLiteral("SELECT VenID, VenName, VACH, VACHID FROM Vendors")))
        for (const auto& c : checks)
            if (!c[1].isNull() && c[1].trimmed() == (v[1] + u' ').trimmed() && v[2] == u"Y" &&
                !v[3].isNull() && !v[3].trimmed().isEmpty() && c[2] == u"-1")
                expected.append(c[0] + u'|' + v[0]);
    expected.sort();
    // A floor, so that an expectation with almost no matches cannot pass trivially.
    ASSERT_GT(expected.size(), 10);
    // The check inserted for 'Pat Second' must be matched to owner 1 through the second name pair.
    ASSERT_TRUE(expected.contains(probe->value("SELECT CkID FROM CheckEntered WHERE CkPayee = 'Pat Second'") +
                                  QStringLiteral("|-1")));

    struct Case {
        const char* order;
        QStringList fields;
        QList<bool> numeric;
    };
    // CkAmount is the only numeric sort column. The last case adds no ORDER BY and has no sort
    // fields, so only the set of keys is compared.
    const QList<Case> cases = {
        {" ORDER BY CheckEntered.CkDate,CheckEntered.CkPayee", {"CkDate", "CkPayee"}, {false, false}},
        {" ORDER BY CheckEntered.CkPayee,CheckEntered.CkDate", {"CkPayee", "CkDate"}, {false, false}},
        {" ORDER BY CheckEntered.CkAmount,CheckEntered.CkDate", {"CkAmount", "CkDate"}, {true, false}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        Recordset set = db->openRecordset(selection + QString::fromLatin1(c.order));
        EXPECT_EQ(orderedKeys(set, c.fields, c.numeric, {QStringLiteral("CkID"), QStringLiteral("IDField")},
                              QString::fromLatin1(c.order)),
                  expected)
            << c.order;
    }
}

TEST_F(HostQueriesTest, SingleTableTextsReturnTheirRows)
{
    // Makes every table the texts read non-empty, so that the recordCount > 0 check means
    // something.
    probe->exec(
        QStringLiteral("INSERT INTO CheckDepPrinted (CkPayee, CkType) VALUES ('DEPOSIT', 'D'), ('Ann', 'C');"
                       "INSERT INTO SplitPrintedChecks (CkNumber, CkAmount) VALUES (1, 5);"
                       "INSERT INTO Transactions (TransAmount) VALUES (-1), (-2);"));
    struct Case {
        const char* text;
        const char* expectedCount;
    };
    // Each query text is paired with a plain-SQL count. Both Owners and Vendors filters come down
    // to a first character of 'Y', and the trimmed test in the Owners count passes whenever the
    // raw first character is 'Y'.
    const Case cases[] = {
        {"SELECT * from Transactions", "SELECT count(*) FROM Transactions"},
        {"SELECT * FROM CheckDepPrinted WHERE CkType = 'D'",
         "SELECT count(*) FROM CheckDepPrinted WHERE CkType = 'D'"},
        {"SELECT * FROM SplitPrintedChecks", "SELECT count(*) FROM SplitPrintedChecks"},
        {"Select * FROM Owners", "SELECT count(*) FROM Owners"},
        {"Select * FROM Vendors", "SELECT count(*) FROM Vendors"},
        {"SELECT * FROM Company", "SELECT count(*) FROM Company"},
        {"SELECT * FROM Owners WHERE Trim(Left(Owners.OACH,1)) = 'Y'",
         "SELECT count(*) FROM Owners WHERE substr(trim(OACH), 1, 1) = 'Y' AND substr(OACH, 1, 1) = 'Y'"},
        {"SELECT * FROM Vendors WHERE Trim(Left(Vendors.VACH,1)) = 'Y'",
         "SELECT count(*) FROM Vendors WHERE substr(VACH, 1, 1) = 'Y'"},
    };
    for (const Case& c : cases) {
        Recordset set = db->openRecordset(QString::fromLatin1(c.text));
        EXPECT_EQ(QString::number(set.recordCount()), probe->value(QString::fromLatin1(c.expectedCount)))
            << c.text;
        // Non-empty, so that both counts being zero cannot pass.
        EXPECT_GT(set.recordCount(), 0) << c.text;
    }

    // A find on a query set: the match must carry owner 3's last name as the file holds it.
    Recordset owners = db->openRecordset(QStringLiteral("Select * FROM Owners"));
    owners.findFirst(QStringLiteral("Val(OwnerID) = '3'"));
    ASSERT_FALSE(owners.noMatch());
    EXPECT_EQ(owners.field(QStringLiteral("OLastName1")).toText(),
              probe->value(QStringLiteral("SELECT OLastName1 FROM Owners WHERE OwnerID = 3")));
    // Opened as a table, not as a query; moveFirst puts the cursor on the first row before CACHID
    // is read.
    Recordset company = db->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
    company.moveFirst();
    EXPECT_EQ(company.field(QStringLiteral("CACHID")).toText(), u"228731");
}

} // namespace
