/*
 * Runs the command-line program end to end against a sample installation and checks the rent
 * import and posting commands. It checks what import prints, and that posting asks before writing
 * and never posts a row twice. It checks that bad arguments exit 2 and refused input exits 1, and
 * that deleted rows stay unposted. It checks that the virtual-server mode takes the report from
 * the user's download folder. It also checks that a posting process killed mid-write leaves the
 * database as it was.
 */
#include "sample_books.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Installation = SampleBooks;

TEST(RentCommands, ImportPrintsTheReviewRowsAndPostRentPostsThemOnce)
{
    Installation sample;
    const QString report = sample.report();
    const CliRun imported = runCli(sample.args({"import-rent", report}));
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    const QStringList lines = imported.out.split(u'\n', Qt::SkipEmptyParts);
    // Import prints the review rows, then a count line, then a total line. The n lines just above
    // the count line are the review rows, and those starting with O are counted as the rows a
    // posting must write.
    const qsizetype numbered =
        lines.indexOf(QRegularExpression(QStringLiteral("^Number of Paywick Payments: \\d+$")));
    ASSERT_GT(numbered, 0) << imported.out.toStdString();
    const int n = lines[numbered].section(u' ', -1).toInt();
    int matched = 0;
    for (qsizetype i = numbered - n; i < numbered; ++i) {
        // Each review row has twelve bar-separated columns.
        EXPECT_EQ(lines[i].count(u'|'), 11) << lines[i].toStdString();
        matched += lines[i].startsWith(u'O') ? 1 : 0;
    }
    EXPECT_TRUE(lines[numbered + 1].startsWith(u"Total of Paywick Payments: $"));

    const CliRun unanswered = runCli(sample.args({"post-rent", report, "--deposit", "1001"}));
    // Without --yes the posting question gets no answer, and the run exits with 3 before anything
    // is written.
    EXPECT_EQ(unanswered.status, 3) << "the posting question has no answer";
    EXPECT_TRUE(unanswered.err.contains(
        QRegularExpression(QStringLiteral("Post %1 payments totalling \\$[0-9,]+\\.\\d\\d to the Rentmoor "
                                          "ledgers, with deposit 1001\\?")
                               .arg(matched))))
        << unanswered.err.toStdString();
    EXPECT_EQ(sample.sql("SELECT count(*) FROM Transactions"), u"0")
        << "nothing is written before the answer";

    const CliRun post =
        runCli(sample.args({"--yes", "post-rent", report, "--deposit", "1001", "--mgmt-fees"}));
    EXPECT_EQ(post.status, 0) << post.out.toStdString();
    EXPECT_TRUE(post.out.contains(u" to the Rentmoor ledgers, with deposit 1001? -> Yes"));
    EXPECT_TRUE(post.out.contains(u"[Rentmoor Paywick] Your Rentmoor Ledgers are now updated."));
    EXPECT_EQ(sample.sql("SELECT count(*) FROM Transactions WHERE TransType = 'I'").toInt(), matched);
    // The deposit record holds the deposit number and the sum of the posted payments, joined by
    // SQLite's ||.
    EXPECT_EQ(sample.sql("SELECT CkNumber || ' ' || CkAmount FROM CheckDepPrinted WHERE CkType = 'D'"),
              QStringLiteral("1001 ") +
                  sample.sql("SELECT sum(TransAmount) FROM Transactions WHERE TransType = 'I'"));

    // Posting the same report again with a new deposit number must post nothing: the transaction
    // count stays at matched and no second deposit record appears.
    const CliRun again =
        runCli(sample.args({"--yes", "post-rent", sample.report(), "--deposit", "1002", "--mgmt-fees"}));
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.out.contains(u"were posted before and will not be posted again"));
    EXPECT_EQ(sample.sql("SELECT count(*) FROM Transactions WHERE TransType = 'I'").toInt(), matched);
    EXPECT_EQ(sample.sql("SELECT count(*) FROM CheckDepPrinted WHERE CkType = 'D'"), u"1");
}

TEST(RentCommands, StopsUsageAndExitStatus)
{
    Installation sample;
    const QString report = sample.report();
    QDir().mkpath(sample.folder.file("reports/header"));
    // This copy holds only the report's header line, so import finds no payment rows.
    writeBytes(sample.folder.file("reports/header/export.csv"), readBytes(report).split('\n').front() + '\n');
    struct Case {
        QStringList args;
        int exitCode;
        const char* output;
    };
    // Usage errors such as a missing FILE or an out-of-range option exit 2, and refused files and
    // deposit numbers exit 1. stdout and stderr are searched together.
    const QList<Case> cases{
        {{"import-rent"}, 2, "import-rent needs the report's FILE"},
        {{"post-rent", report, "--remark-choice", "3"}, 2, "--remark-choice takes 0, 1 or 2"},
        {{"post-rent", report, "--delete-rows", "99"}, 2, "there is no row 99"},
        {{"post-rent", sample.folder.file("reports/EXPORT.CSV")}, 1, "[Paywick] No valid file was selected"},
        {{"post-rent", sample.folder.file("reports/copy.csv"), "--deposit", "1"},
         1,
         "[Paywick] No valid file was selected"},
        {{"import-rent", sample.folder.file("reports/header/export.csv")},
         1,
         "[Rentmoor Paywick] There were no tenant payments found to process"},
        {{"post-rent", report, "--deposit", "99999999999"},
         1,
         "[Create Deposit] The Deposit Number is too large."},
        {{"post-rent", report}, 1, "[Paywick] You MUST enter a Deposit Number"},
        {{"post-rent", report, "--deposit", "12A"},
         1,
         "[Create Deposit] Please enter a number only for the Deposit Number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = runCli(sample.args(c.args));
        EXPECT_EQ(run.status, c.exitCode);
        EXPECT_TRUE((run.out + run.err).contains(QString::fromLatin1(c.output)))
            << (run.out + run.err).toStdString();
    }
    // None of the failed runs may write a transaction.
    EXPECT_EQ(sample.sql("SELECT count(*) FROM Transactions"), u"0");
}

TEST(RentCommands, DeletedRowsAreNotPostedAndAreOfferedAgain)
{
    Installation sample;
    const auto matchedRows = [&] {
        const CliRun listed = runCli(sample.args({"import-rent", sample.report()}));
        return listed.out.split(u'\n').filter(QRegularExpression(QStringLiteral("^O\\d")));
    };
    const QStringList before = matchedRows();
    ASSERT_GE(before.size(), 3);
    ASSERT_TRUE(before[0].startsWith(u'O') && before[1].startsWith(u'O'))
        << "the sample's first rows are matched";
    // Rows 2 and 1 of the review list are deleted, and the remark options make December the only
    // remark stored.
    const CliRun run =
        runCli(sample.args({"--yes", "post-rent", sample.report(), "--no-deposit", "--delete-rows", "2,1",
                            "--remark-choice", "2", "--remark", "December"}));
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_EQ(sample.sql("SELECT group_concat(DISTINCT TransRemark) FROM Transactions"), u"December");
    EXPECT_EQ(sample.sql("SELECT count(*) FROM Transactions").toInt(), before.size() - 2);
    // The next import lists exactly the two deleted rows, so deleting a row skips it without
    // marking it posted.
    EXPECT_EQ(matchedRows(), before.mid(0, 2)) << "the deleted rows are offered again, the rest was posted";
}

TEST(RentCommands, TheVirtualServerPostsTheReportFromTheUsersDownloadFolder)
{
    Installation sample;
    const QString home = sample.folder.file(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/Downloads"));
    QFile::copy(sample.report(), home + QStringLiteral("/Downloads/export.csv"));
    const auto run = [&](const QStringList& command) {
        // The program sees a virtual-server machine name and a home inside the temp folder.
        // XDG_DOWNLOAD_DIR is removed so that the download folder is HOME/Downloads.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("COMPUTERNAME"), QStringLiteral("RENTMOOR"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.remove(QStringLiteral("XDG_DOWNLOAD_DIR"));
        return runCli(sample.args(QStringList{QStringLiteral("--yes")} + command), environment);
    };
    // In this mode a FILE argument is a usage error.
    EXPECT_EQ(run({"post-rent", sample.report(), "--no-deposit"}).status, 2)
        << "no FILE on the virtual server";
    const CliRun posted = run({"post-rent", "--no-deposit"});
    EXPECT_EQ(posted.status, 0) << (posted.out + posted.err).toStdString();
    EXPECT_TRUE(posted.out.contains(u"You are using the Rentmoor Virtual Server") &&
                posted.out.contains(u" -> Yes"));
    EXPECT_GT(sample.sql("SELECT count(*) FROM Transactions").toInt(), 0);
    // After posting, export.csv is gone from Downloads and one dated copy stays.
    const QStringList left = QDir(home + QStringLiteral("/Downloads")).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].startsWith(u"RM_Corvane_Tenant_Payments-"))
        << "export.csv is gone, the dated copy stays";
}

QString ledgerSnapshot(const Installation& sample)
{
    // One string of row counts and balance totals across the ledger tables, compared as text.
    // SQLite's total() gives 0.0 and not NULL for an empty table.
    return sample.sql(
        "SELECT (SELECT count(*) FROM Transactions) || '/' || (SELECT count(*) FROM CheckDepPrinted) || '/' "
        "|| "
        "(SELECT count(*) FROM SplitPrintedChecks) || '/' || (SELECT total(TCurrBal) FROM Tenants) || '/' || "
        "(SELECT total(UCurrBal) FROM Units) || '/' || (SELECT total(OCurrBal) FROM Owners)");
}

TEST(RentCommands, AKilledPostingRunLeavesTheLedgerAsItWas)
{
    Installation sample;
    const QString before = ledgerSnapshot(sample);
    const QString report = sample.report();
    const QStringList post{"--yes", "post-rent", report, "--deposit", "1001", "--mgmt-fees"};
    struct Kill {
        const char* table;
        int row;
    };
    for (const Kill& kill :
         {Kill{"Transactions", 1}, Kill{"Transactions", 9}, Kill{"PaywickPostedPayments", 4},
          Kill{"CheckDepPrinted", 1}, Kill{"SplitPrintedChecks", 5}}) {
        SCOPED_TRACE(std::string(kill.table) + " " + std::to_string(kill.row));
        QProcess child;
        // The crash child takes a table and a row before the normal arguments and must end in a
        // crash. Each pair stops the posting at a different point, including the deposit and split
        // check tables.
        child.start(QStringLiteral(PWCRV_CLI_CRASH_CHILD),
                    QStringList{QString::fromLatin1(kill.table), QString::number(kill.row)} +
                        sample.args(post));
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
        // After each crash the database must pass integrity_check and match the snapshot, so a
        // posting's writes, its journal table included, are all kept or all lost.
        EXPECT_EQ(sample.sql("PRAGMA integrity_check"), u"ok");
        EXPECT_EQ(ledgerSnapshot(sample), before);
        EXPECT_EQ(sample.sql("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Paywick%'"), u"0")
            << "the journal table is made in the posting's unit, and went back with it";
        // The report stays in place, so a later run can still post it.
        EXPECT_TRUE(QFile::exists(sample.folder.file(QStringLiteral("Corvane/export.csv"))))
            << "nothing is tidied";
    }
    // A full run afterwards still posts, so the crashes left nothing that blocks the posting.
    const CliRun finished = runCli(sample.args(post));
    EXPECT_EQ(finished.status, 0);
    EXPECT_NE(ledgerSnapshot(sample), before);
    // The crashed runs and the full run together leave exactly one deposit record.
    EXPECT_EQ(sample.sql("SELECT count(*) FROM CheckDepPrinted WHERE CkType = 'D'"), u"1");
}

} // namespace
