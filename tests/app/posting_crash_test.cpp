/*
 * Crash tests for posting: a child process kills itself partway through a posting run on a sample
 * installation, and the ledger is then checked with SQL. The checks look for checks left half
 * posted, for printed rows and transactions out of step with the marked checks, and for owner,
 * property, tenant and unit balances that do not match what was posted. The first test kills a
 * payment posting several times in the same folder and then lets a full run finish. The second, in
 * WAL mode, kills each of two posting commands at every commit point in turn, and requires a rerun
 * to reach the same books as an uninterrupted run.
 */
#include "tests/support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// Writes an answer file that accepts every entered check of the installation.
void acceptEveryCheck(const TempFolder& folder, SqlProbe& probe)
{
    QByteArray answers;
    int n = 0;
    // QString::arg fills the lowest placeholder first, so the chained calls fill %1 to %5 in
    // order, and the two-argument call puts CkID in %4 and CkAmount in %5. For the third row with
    // CkVendorID -1, CkID 7 and CkAmount 150 the line reads
    // 3|228731|12/01/2026|Y|ACCEPT|AUTH|V1B7|150.
    for (const auto& row : probe.rows(QStringLiteral("SELECT CkID, CkVendorID, CkAmount FROM CheckEntered")))
        answers += QStringLiteral("%1|228731|12/01/2026|Y|ACCEPT|AUTH|%2%3B%4|%5\r\n")
                       .arg(++n)
                       .arg(row[1] == u"-1" ? u'V' : u'O')
                       .arg(1)
                       .arg(row[0], row[2])
                       .toLatin1();
    // The path matches the working folder and payments answer file name that start-up sets, so
    // posting commands find the file without further options.
    writeBytes(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")), answers);
}

/// What every check must satisfy, whether the posting run got to it or not: a check and its lines
/// are posted together or not at all.
void expectEveryCheckWholeOrUntouched(SqlProbe& probe, int originalChecks, double balancesBefore)
{
    // Reads a one-value query as a double, so counts and sums compare with each other and with the
    // computed posted figure.
    const auto number = [&](const char* sql) { return probe.value(QString::fromLatin1(sql)).toDouble(); };
    EXPECT_EQ(probe.value(QStringLiteral("PRAGMA integrity_check")), u"ok");
    // A check is marked 'X' exactly when two of its split lines are marked. A marked check with
    // fewer marked lines, or an unmarked one with both lines marked, counts here as a half-posted
    // check.
    EXPECT_EQ(
        number("SELECT count(*) FROM CheckEntered c WHERE (c.CkType = 'X') <> (SELECT count(*) = 2 FROM "
               "SplitChecks s WHERE s.CkNumber = c.CkID AND s.CkType = 'X')"),
        0)
        << "an entered check is marked exactly when all its lines are";
    // No marked split line may belong to a check that is still in CheckEntered and unmarked.
    EXPECT_EQ(
        number("SELECT count(*) FROM SplitChecks s WHERE s.CkType = 'X' AND s.CkNumber IN (SELECT CkID FROM "
               "CheckEntered WHERE CkType <> 'X')"),
        0);
    // Posted checks are those still present but marked, plus those gone from CheckEntered. With 10
    // checks at first and 7 left, 3 of them marked, posted is 3 + 10 - 7 = 6.
    const double posted = number("SELECT count(*) FROM CheckEntered WHERE CkType = 'X'") + originalChecks -
                          number("SELECT count(*) FROM CheckEntered");
    // Each posted check accounts for one printed check row, two printed lines, two marked split
    // lines and two transactions, so every count here follows from posted.
    EXPECT_EQ(number("SELECT count(*) FROM CheckDepPrinted"), posted);
    EXPECT_EQ(number("SELECT count(*) FROM SplitPrintedChecks"), 2 * posted);
    EXPECT_EQ(number("SELECT count(*) FROM SplitChecks WHERE CkType = 'X'"), 2 * posted);
    EXPECT_EQ(number("SELECT count(*) FROM Transactions"), 2 * posted);
    // Lines posted to 'B' count their amount twice toward the expected fall. A marked line of -50
    // to 'B' and one of 20 elsewhere give 50 * 2 + 20 = 120.
    const double change =
        number("SELECT coalesce(sum(abs(CkAmount) * CASE CkPostTo WHEN 'B' THEN 2 ELSE 1 END), 0) "
               "FROM SplitChecks WHERE CkType = 'X'");
    // The four balance totals must have fallen by exactly change; the 0.001 tolerance absorbs
    // floating-point summing.
    EXPECT_NEAR(number("SELECT (SELECT sum(OCurrBal) FROM Owners) + (SELECT sum(PCurrBal) FROM Properties) + "
                       "(SELECT sum(TCurrBal) FROM Tenants) + (SELECT sum(UCurrBal) FROM Units)"),
                balancesBefore - change, 0.001);
}

// All killed runs share one folder, so each run starts where the last one stopped, and the
// invariants must hold after every kill, not only the first.
TEST(PostingCrash, AKilledRunLeavesEveryCheckWholeOrUntouched)
{
    TempFolder folder;
    writeSample(folder.path(), 2500, 21);
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    acceptEveryCheck(folder, probe);
    // The check count and the balance total are taken before any run, and every later check
    // compares against them.
    const int checks = probe.value(QStringLiteral("SELECT count(*) FROM CheckEntered")).toInt();
    const double before =
        probe
            .value(QStringLiteral("SELECT (SELECT sum(OCurrBal) FROM Owners) + (SELECT "
                                  "sum(PCurrBal) FROM Properties) + (SELECT sum(TCurrBal) FROM "
                                  "Tenants) + (SELECT sum(UCurrBal) FROM Units)"))
            .toDouble();

    // Each run is killed in the middle of a check: right after the printed check and its first
    // printed line are written, before its second line.
    for (int printedLines : {1, 5, 41}) {
        QProcess child;
        // The crash child gets the folder and printedLines as its two arguments.
        child.start(QStringLiteral(PWCRV_CRASH_CHILD), {folder.path(), QString::number(printedLines)});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was to stop itself mid-check";
        expectEveryCheckWholeOrUntouched(probe, checks, before);
        // At least one check must still be unposted; otherwise the kill came after the run's end
        // and proved nothing.
        EXPECT_LT(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(), checks);
    }

    // A full run afterwards finishes the rest, and nothing is posted twice.
    QProcess child;
    child.start(QStringLiteral(PWCRV_CLI), {QStringLiteral("--folder"), folder.path(),
                                            QStringLiteral("--yes"), QStringLiteral("post-answers")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    expectEveryCheckWholeOrUntouched(probe, checks, before);
    // A completed posting leaves CheckEntered empty and exactly one printed row per original
    // check, which fails if a check killed midway was skipped or printed twice.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckEntered")), u"0");
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(), checks);
}

/// Copies every file of a program folder into another, keeping the subfolders.
void copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        // The target mirrors the source's path relative to from, under to.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, hence the remove first.
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

/// What a posting leaves in the books: a payment posted twice, or not at all, changes it.
QString booksOf(const QString& folder)
{
    // Each call opens its own probe on that folder's ledger and closes it on return.
    SqlProbe probe(QDir(folder).filePath(QStringLiteral("rmdatafl.mdb")));
    EXPECT_EQ(probe.value(QStringLiteral("PRAGMA integrity_check")), u"ok");
    // total() gives 0.0 where sum() would give NULL on an empty table, so the concatenated string
    // never turns NULL. A payment posted twice or skipped changes some count or total in it.
    return probe.value(QStringLiteral(
               "SELECT (SELECT count(*) || '/' || total(TransAmount) FROM Transactions) || '/' || (SELECT "
               "count(*) FROM CheckDepPrinted) || '/' || (SELECT count(*) FROM SplitPrintedChecks) || '/' || "
               "(SELECT total(OCurrBal) FROM Owners) || '/' || (SELECT total(TCurrBal) FROM Tenants) || '/' "
               "|| "
               "(SELECT total(UCurrBal) FROM Units) || '/' || (SELECT total(PCurrBal) FROM Properties)")) +
           u'/' + journalCount(probe);
}

TEST(PostingCrash, InWalModeARunKilledAtAnyCommitIsFinishedByTheNextRunWithNothingPostedTwice)
{
    TempFolder pristine;
    writeSample(pristine.path(), 40, 11);
    {
        SqlProbe probe(pristine.file(QStringLiteral("rmdatafl.mdb")));
        ASSERT_EQ(probe.value(QStringLiteral("PRAGMA journal_mode = WAL")), u"wal");
        acceptEveryCheck(pristine, probe);
    }
    const QString report = pristine.file(QStringLiteral("reports/export.csv"));
    QDir().mkpath(QFileInfo(report).absolutePath());
    ASSERT_TRUE(QFile::copy(pristine.file(QStringLiteral("Corvane/export.csv")), report));

    // Each run works on its own copy of the report: a finished rent posting removes it.
    const auto reportIn = [&](const QString& folder) {
        const QString copy = QDir(folder).filePath(QStringLiteral("reports/export.csv"));
        QFile::remove(copy);
        QFile::copy(report, copy);
        return copy;
    };
    struct Road {
        const char* name;
        std::function<QStringList(const QString& folder)> command;
    };
    // Each road maps a folder to the command arguments that follow the common options.
    const Road roads[] = {
        {"post-rent",
         [&](const QString& folder) {
             return QStringList{QStringLiteral("post-rent"), reportIn(folder), QStringLiteral("--deposit"),
                                QStringLiteral("1001")};
         }},
        {"post-processed", [](const QString&) { return QStringList{QStringLiteral("post-processed")}; }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const auto arguments = [&](const QString& folder) {
            return QStringList{QStringLiteral("--folder"), folder, QStringLiteral("--yes")} +
                   road.command(folder);
        };
        QString expected;
        {
            TempFolder once;
            copyFolder(pristine.path(), once.path());
            // A run that is never interrupted sets the books every crashed run must end with.
            const CliRun run = runCli(arguments(once.path()));
            ASSERT_EQ(run.status, 0) << (run.out + run.err).toStdString();
            expected = booksOf(once.path());
            // If the road posted nothing, every later comparison would pass trivially.
            ASSERT_NE(expected, booksOf(pristine.path())) << "the road posts something";
        }
        for (const char* point : {"@commit", "@committed"}) {
            bool finished = false;
            // n selects the commit point to crash at. The loop stops once a run exits normally,
            // which means the crash point n was not reached, and 99 bounds it.
            for (int n = 1; !finished && n < 100; ++n) {
                SCOPED_TRACE(std::string(point) + " " + std::to_string(n));
                TempFolder folder;
                // Every attempt starts from a fresh copy of the pristine folder, so no kill builds
                // on an earlier one.
                copyFolder(pristine.path(), folder.path());
                QProcess child;
                child.start(QStringLiteral(PWCRV_CLI_CRASH_CHILD),
                            QStringList{QString::fromLatin1(point), QString::number(n)} +
                                arguments(folder.path()));
                ASSERT_TRUE(child.waitForFinished(120000));
                finished = child.exitStatus() == QProcess::NormalExit;
                // The user runs the same posting again, on the same report and answer file.
                const CliRun again = runCli(arguments(folder.path()));
                EXPECT_NE(again.status, -1);
                EXPECT_EQ(booksOf(folder.path()), expected) << (again.out + again.err).toStdString();
            }
            // If no run reached its end, some commit points of the run would have gone untried.
            EXPECT_TRUE(finished) << point << ": the run was never left to finish";
        }
    }
}

} // namespace
