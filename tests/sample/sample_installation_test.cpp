/*
 * Tests writeSample, which builds a sample installation in a folder from a tenant count and a seed
 * and returns the ledger's path. The installation is an SQLite ledger, rmdatafl.mdb, plus
 * processor files. The tests check that a seed reproduces the same output, that ledger rows refer
 * to one another consistently, and that the processor files name real tenants, owners, vendors and
 * checks. They also check that an existing ledger is never overwritten; tableDump turns a ledger
 * into text that can be compared.
 */
#include "base/text_file.h"
#include "sample/sample_installation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Lists every user table in name order and each row in rowid order as "table:v1|v2|…", so two
// ledgers compare by their content rather than their file bytes.
QStringList tableDump(const QString& dbPath)
{
    SqlProbe probe(dbPath);
    QStringList dump;
    // Names starting with sqlite_ are SQLite's own tables and are skipped; each table name is
    // double-quoted in the row query.
    for (const QString& table :
         probe.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite_%' ORDER BY name")))
        for (const auto& row : probe.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
            dump.append(table + u':' + row.join(u'|'));
    return dump;
}

// Compared byte for byte between runs; each path is relative to the sample folder.
const QStringList processorFiles = {QStringLiteral("IDFILE.DAT"), QStringLiteral("Corvane/export.csv"),
                                    QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")};

TEST(SampleInstallation, TheSameSeedGivesTheSameFiles)
{
    TempFolder a, b, c;
    writeSample(a.path(), 60, 42);
    writeSample(b.path(), 60, 42);
    // c differs from a and b only in its seed.
    writeSample(c.path(), 60, 43);
    for (const QString& file : processorFiles)
        EXPECT_EQ(readBytes(a.file(file)), readBytes(b.file(file))) << file.toStdString();
    EXPECT_EQ(tableDump(a.file(QStringLiteral("rmdatafl.mdb"))),
              tableDump(b.file(QStringLiteral("rmdatafl.mdb"))));
    // A different seed must change at least one ledger row.
    EXPECT_NE(tableDump(a.file(QStringLiteral("rmdatafl.mdb"))),
              tableDump(c.file(QStringLiteral("rmdatafl.mdb"))));
}

TEST(SampleInstallation, LedgerDataIsConsistent)
{
    TempFolder folder;
    SqlProbe probe(writeSample(folder.path(), 120, 3));
    // Every query here yields a single count.
    const auto count = [&](const char* sql) { return probe.value(QString::fromLatin1(sql)).toInt(); };
    EXPECT_EQ(count("SELECT count(*) FROM Tenants"), 120);
    EXPECT_EQ(count("SELECT count(*) FROM Tenants WHERE TPropID NOT IN (SELECT PropID FROM Properties)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Properties WHERE POwnerID NOT IN (SELECT OwnerID FROM Owners)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Tenants WHERE TenantID NOT IN (SELECT UTenantID FROM Units)"), 0);
    // At least one tenant holds exactly two units.
    EXPECT_GT(
        count("SELECT count(*) FROM (SELECT UTenantID FROM Units GROUP BY UTenantID HAVING count(*) = 2)"),
        0);
    EXPECT_GT(count("SELECT count(*) FROM Owners WHERE OACH = 'Y' AND trim(OACHID) <> ''"), 0);
    // Enrolled owners with a token, enrolled owners whose token is NULL or blank, and owners who
    // are not enrolled must all occur.
    EXPECT_GT(count("SELECT count(*) FROM Owners WHERE OACH = 'Y' AND trim(coalesce(OACHID, '')) = ''"), 0);
    EXPECT_GT(count("SELECT count(*) FROM Owners WHERE OACH = 'N'"), 0);
    EXPECT_GT(count("SELECT count(*) FROM Vendors WHERE VACH = 'Y' AND VACHID <> ''"), 0);
    EXPECT_GT(count("SELECT count(*) FROM Vendors WHERE VACH = 'N'"), 0);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT CACHID FROM Company")), u"228731");
    EXPECT_EQ(probe.column(QStringLiteral("SELECT DISTINCT CkPostTo FROM SplitChecks ORDER BY CkPostTo")),
              QStringList({"B", "O", "P", "T", "U"}));
    EXPECT_EQ(count("SELECT count(*) FROM SplitChecks WHERE CkNumber NOT IN (SELECT CkID FROM CheckEntered)"),
              0);
    // Each check's amount must equal the sum of its split lines within 0.00001; a check with no
    // split lines sums to NULL and is not counted.
    EXPECT_EQ(count("SELECT count(*) FROM CheckEntered c WHERE abs(c.CkAmount - (SELECT sum(CkAmount) FROM "
                    "SplitChecks s WHERE s.CkNumber = c.CkID)) > 0.00001"),
              0);
    // T, U and B lines all post to a tenant id that must exist.
    EXPECT_EQ(
        count("SELECT count(*) FROM SplitChecks WHERE CkPostTo IN ('T', 'U', 'B') AND CkPostToID NOT IN "
              "(SELECT TenantID FROM Tenants)"),
        0);
    // typeof reports the type a value is stored as, so tenant 3's TPayment must be held as text.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT typeof(TPayment) FROM Tenants WHERE TenantID = 3")),
              u"text");
}

TEST(SampleInstallation, ProcessorFilesFitTheLedgerData)
{
    TempFolder folder;
    SqlProbe probe(writeSample(folder.path(), 80, 9));

    // Quotes are dropped before the text is split on commas; the first row is a header, which the
    // loop skips.
    const QStringList report = TextFile::read(folder.file(QStringLiteral("Corvane/export.csv")))
                                   .remove(u'"')
                                   .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(report.size(), 5);
    int sales = 0, lateFees = 0, declined = 0, voided = 0;
    for (const QString& line : report.mid(1)) {
        const QStringList f = line.split(u',');
        ASSERT_GE(f.size(), 16) << line.toStdString();
        // Field 15 is T followed by a tenant id, and that tenant must have TACH Y.
        ASSERT_TRUE(f[15].startsWith(u'T'));
        EXPECT_EQ(
            probe.value(
                QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = %1").arg(f[15].mid(1).toInt())),
            u"Y");
        // Each comparison adds 1 or 0; a sale counts only when field 4 is 0 and field 6 is Y.
        sales += f[3] == u"SALE" && f[4] == u"0" && f[6] == u"Y";
        lateFees += f[3] == u"Late Fee";
        declined += f[6] == u"N";
        voided += f[4] == u"1";
    }
    EXPECT_GT(sales, 3);
    EXPECT_EQ(lateFees, 1);
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(voided, 1);

    const QStringList answers =
        TextFile::read(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GT(answers.size(), 3);
    for (const QString& line : answers) {
        const QStringList f = line.split(u'|');
        ASSERT_GE(f.size(), 8);
        const QString key = f[6];
        // As in PaymentAnswer, the B is searched from the second letter on; b greater than 1
        // requires a non-empty payee id.
        const qsizetype b = key.indexOf(u'B', 1);
        ASSERT_GT(b, 1) << key.toStdString();
        // The text after the B is the entered check's CkID, and that check's trimmed payee is what
        // gets compared.
        const QString payee = probe.value(
            QStringLiteral("SELECT trim(CkPayee) FROM CheckEntered WHERE CkID = %1").arg(key.mid(b + 1)));
        const QString id = key.mid(1, b - 1);
        // An O key must name the owner by the full name of either pair, with single quotes doubled
        // for the SQL literal. Any other kind letter is read as a vendor whose VenName must equal
        // the payee.
        if (key.startsWith(u'O'))
            EXPECT_TRUE(
                probe.value(QStringLiteral("SELECT count(*) FROM Owners WHERE OwnerID = %1 AND ('%2' = "
                                           "OFirstName1 || ' ' || OLastName1 OR '%2' = OFirstName2 || ' ' || "
                                           "OLastName2)")
                                .arg(id, QString(payee).replace(u'\'', QStringLiteral("''")))) == u"1")
                << key.toStdString();
        else
            EXPECT_EQ(probe.value(QStringLiteral("SELECT VenName FROM Vendors WHERE VenID = %1").arg(id)),
                      payee);
    }
    // Exactly one answer line is declined.
    EXPECT_EQ(answers.filter(QStringLiteral("|N|DECLINE|")).size(), 1);

    const QStringList fields = TextFile::read(folder.file(QStringLiteral("IDFILE.DAT")))
                                   .remove(u'"')
                                   .split(QRegularExpression(QStringLiteral("[,\r\n]+")), Qt::SkipEmptyParts);
    ASSERT_GE(fields.size(), 19);
    EXPECT_EQ(fields[9], u"Rent Income;B-4010");
    EXPECT_EQ(fields[10], u"Rent Payment");
    EXPECT_EQ(fields[15], u"Management Fee;O-6020");
    EXPECT_EQ(fields[17], u"Late Fee Received;B-4020");
}

TEST(SampleInstallation, NeverOverwritesAnExistingLedgerFile)
{
    TempFolder folder;
    writeSample(folder.path(), 10, 1);
    const QByteArray before = readBytes(folder.file(QStringLiteral("rmdatafl.mdb")));
    // A second run with another seed into the same folder must throw and leave the ledger's bytes
    // as they were.
    EXPECT_THROW(writeSample(folder.path(), 10, 2), std::runtime_error);
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("rmdatafl.mdb"))), before);
}

} // namespace
