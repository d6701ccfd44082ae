/*
 * Drives the command-line program on a fresh tenant ledger and checks four things: its printed
 * output, its exit status, the marks stored in the Tenants table, and whether the
 * recurring-payment upload file appears in the working folder. Each test gets its own ledger from
 * the fixture, and every command runs on the same folder, so a command sees what earlier commands
 * in that test saved. A separate SQL probe reads the database back between commands. In these
 * tests, status 2 follows a malformed command line and status 3 follows a question left
 * unanswered.
 */
#include "tenant_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class TenantCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start-up reads the host's preferences beside the ledger; a sample installation has usable ones.
        TempFolder sample;
        // The sample installation is written to a throwaway folder only so its IDFILE.DAT can be
        // taken. QFile::copy does not overwrite an existing file, so the ASSERT stops the test if
        // the ledger folder already holds one.
        writeSample(sample.path(), 3);
        ASSERT_TRUE(QFile::copy(sample.file(QStringLiteral("IDFILE.DAT")),
                                ledger.folder.file(QStringLiteral("IDFILE.DAT"))));
    }

    // Declared before probe because members are built in declaration order, and probe opens
    // ledger.path.
    TenantLedger ledger;
    SqlProbe probe{ledger.path};

    // Every command gets the ledger's folder as its location, so the same files are read and
    // written across calls.
    CliRun run(const QStringList& arguments) { return runCliOn(ledger.folder.path(), arguments); }
    QString uploadFile() const { return ledger.workFile(tenantUploadName); }
};

TEST_F(TenantCommands, TenantsPrintsTheGridAsShown)
{
    const CliRun all = run({QStringLiteral("tenants")});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
    // The 10 tenants (IDs 10 to 19) give 11 unit rows, because tenant 15 has two units. Add the
    // closing count line and that makes 12.
    ASSERT_EQ(lines.size(), 12);
    // Values appear as stored: the spaces around Bob and the mark stay, and the payment of minus
    // 850 is shown in parentheses.
    EXPECT_EQ(lines.front(), u"11|12 Elm St Apt 4|Fox| Bob |($850.00)| Y ");
    EXPECT_EQ(lines.back(), u"Tenants Listed: 11");

    const CliRun paywick =
        run({QStringLiteral("tenants"), QStringLiteral("--show"), QStringLiteral("paywick"),
             QStringLiteral("--sort"), QStringLiteral("Owner Name")});
    ASSERT_EQ(paywick.status, 0) << paywick.err.toStdString();
    // Owner, then property, then unit address; a Null payment shows empty. The filter's text
    // comparison ignores case as the host's engine does, so "y" is listed and " Y" is not.
    EXPECT_TRUE(paywick.out.startsWith(
        u"12|Owner|Olga|12 Elm St Apt 5|Young|$700.00|y\n16|Owner|Olga|12 Elm St Apt 6|Orr||Y\n"))
        << paywick.out.toStdString();
    EXPECT_TRUE(paywick.out.contains(u"\n10|Owner|Olga|12 Elm St, Apt 3|Lee|$850.00|Y\n"));
    EXPECT_FALSE(paywick.out.contains(u"|Cole|"));
    // Listing never writes the upload file.
    EXPECT_FALSE(QFile::exists(uploadFile()));

    // Rent is not an accepted sort column, so the command is refused as a usage error.
    EXPECT_EQ(run({QStringLiteral("tenants"), QStringLiteral("--sort"), QStringLiteral("Rent")}).status, 2);
}

TEST_F(TenantCommands, SetPaywickEditsAsTheGridAndSavesOnExit)
{
    // Only y or n is accepted. One bad value rejects the command before anything is saved, so
    // tenant 18 keeps N and no file is written.
    const CliRun refused = run({QStringLiteral("set-paywick"), QStringLiteral("18=x")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.startsWith(u"[Paywick] Please enter 'Y' if this Tenant uses the Paywick"));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = 18")), u"N");
    EXPECT_FALSE(QFile::exists(uploadFile())) << "nothing changed, nothing written";

    // Both the plain number and the T-prefixed number name a tenant, and a lower-case y is stored
    // as Y. The marks are saved even though the upload that follows is refused, which is why the
    // status is 1.
    const CliRun accepted =
        run({QStringLiteral("set-paywick"), QStringLiteral("18=y"), QStringLiteral("T12=Y")});
    ASSERT_EQ(accepted.status, 1) << "Hal has no e-mail, so the upload is refused: "
                                  << accepted.out.toStdString();
    EXPECT_TRUE(accepted.out.startsWith(
        u"18|7 Ash Ave Apt 5|Kim|Hal|$900.00|Y\n12|12 Elm St Apt 5|Young|Cy|$700.00|Y\n"))
        << accepted.out.toStdString();
    EXPECT_TRUE(
        accepted.out.contains(u"[Create tenant setup file] Current tenant: Hal Kim - You are required"));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = 18")), u"Y");

    // Once Hal has an e-mail, the next save writes the upload. Hal was marked Y by the previous
    // command, so T18 appears in it.
    probe.exec(QStringLiteral("UPDATE Tenants SET TEmail1 = 'hal@example.com' WHERE TenantID = 18"));
    const CliRun fixed = run({QStringLiteral("set-paywick"), QStringLiteral("13=n")});
    ASSERT_EQ(fixed.status, 0) << fixed.out.toStdString();
    EXPECT_TRUE(fixed.out.contains(u"[Create Rentmoor] Tenant Recurring Payment File Created: "));
    EXPECT_TRUE(readBytes(uploadFile()).contains(",,T18,"));

    // One unknown tenant number refuses the whole command, so tenant 13's change is not saved
    // either.
    const CliRun unknown =
        run({QStringLiteral("set-paywick"), QStringLiteral("13=Y"), QStringLiteral("99=Y")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = 13")), u"N");
    // An argument with no equals sign is a usage error.
    EXPECT_EQ(run({QStringLiteral("set-paywick"), QStringLiteral("18")}).status, 2);

    // A tenant number written with leading zeros names the same tenant.
    const CliRun padded = run({QStringLiteral("set-paywick"), QStringLiteral("T013=n")});
    EXPECT_EQ(padded.status, 0) << padded.out.toStdString();
    EXPECT_TRUE(padded.out.startsWith(u"13|")) << padded.out.toStdString();
}

TEST_F(TenantCommands, SetPaywickAllIsTheSelectAllBox)
{
    // Answering No changes nothing: only Hal's original N is counted.
    const CliRun no = run({QStringLiteral("--answers"), QStringLiteral("N"), QStringLiteral("set-paywick"),
                           QStringLiteral("--all"), QStringLiteral("N")});
    EXPECT_EQ(no.status, 0);
    EXPECT_EQ(no.out, u"[Tenant Update] Are you SURE you want to REMOVE ALL Tenants from PAYWICK? -> No\n");
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Tenants WHERE TACH = 'N'")), u"1");

    // With --yes, all 10 tenants are set to N. The upload that follows then has no participants
    // and creates no file.
    const CliRun yes = run({QStringLiteral("--yes"), QStringLiteral("set-paywick"), QStringLiteral("--all"),
                            QStringLiteral("N")});
    EXPECT_EQ(yes.status, 0) << yes.out.toStdString();
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Tenants WHERE TACH = 'N'")), u"10");
    EXPECT_TRUE(yes.out.endsWith(
        u"[Create Rentmoor] There are no Paywick tenants selected. No upload file was created\n"));

    // With neither --yes nor --answers, the confirmation goes unanswered and the marks stay as the
    // previous command left them.
    EXPECT_EQ(run({QStringLiteral("set-paywick"), QStringLiteral("--all"), QStringLiteral("Y")}).status, 3)
        << "an unanswered question stops the command";
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Tenants WHERE TACH = 'N'")), u"10");
}

TEST_F(TenantCommands, ExportTenantsIsTheExportButton)
{
    const CliRun run1 = run({QStringLiteral("--yes"), QStringLiteral("export-tenants")});
    ASSERT_EQ(run1.status, 0) << run1.err.toStdString();
    EXPECT_TRUE(
        run1.out.contains(u"[Rentmoor Paywick Export] Export File Created\nFile Name: PaywickExport.csv\n"));
    EXPECT_TRUE(QFile::exists(ledger.workFile(QStringLiteral("PaywickExport.csv"))));
    // The export command takes no arguments, so an extra word is a usage error.
    EXPECT_EQ(run({QStringLiteral("export-tenants"), QStringLiteral("now")}).status, 2);

    // An upload still owed (Hal has no e-mail) is not the Export button's business: no message about
    // it, no upload file, and the export's own outcome decides the exit status.
    ASSERT_EQ(run({QStringLiteral("set-paywick"), QStringLiteral("18=Y")}).status, 1);
    // Tenant 18 now takes part without an e-mail, which is the state the earlier upload refused.
    const CliRun run2 = run({QStringLiteral("--yes"), QStringLiteral("export-tenants")});
    EXPECT_EQ(run2.status, 0) << run2.out.toStdString();
    EXPECT_FALSE(run2.out.contains(u"Create tenant setup file")) << run2.out.toStdString();
    EXPECT_FALSE(QFile::exists(uploadFile()));
}

} // namespace
