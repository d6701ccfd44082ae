#include "tests/support/test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

/// Writes an answer file that accepts every entered check of the installation.
void acceptEveryCheck(const TempFolder& folder, SqlProbe& probe)
{
    QByteArray answers;
    int n = 0;
    for (const auto& row : probe.rows(QStringLiteral("SELECT CkID, CkVendorID, CkAmount FROM CheckEntered")))
        answers += QStringLiteral("%1|228731|12/01/2026|Y|ACCEPT|AUTH|%2%3B%4|%5\r\n")
                       .arg(++n)
                       .arg(row[1] == u"-1" ? u'V' : u'O')
                       .arg(1)
                       .arg(row[0], row[2])
                       .toLatin1();
    writeBytes(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")), answers);
}

/// What every check must satisfy, whether the posting run got to it or not: a check and its lines
/// are posted together or not at all.
void expectEveryCheckWholeOrUntouched(SqlProbe& probe, int originalChecks, double balancesBefore)
{
    const auto number = [&](const char* sql) { return probe.value(QString::fromLatin1(sql)).toDouble(); };
    EXPECT_EQ(probe.value(QStringLiteral("PRAGMA integrity_check")), u"ok");
    EXPECT_EQ(
        number("SELECT count(*) FROM CheckEntered c WHERE (c.CkType = 'X') <> (SELECT count(*) = 2 FROM "
               "SplitChecks s WHERE s.CkNumber = c.CkID AND s.CkType = 'X')"),
        0)
        << "an entered check is marked exactly when all its lines are";
    EXPECT_EQ(
        number("SELECT count(*) FROM SplitChecks s WHERE s.CkType = 'X' AND s.CkNumber IN (SELECT CkID FROM "
               "CheckEntered WHERE CkType <> 'X')"),
        0);
    const double posted = number("SELECT count(*) FROM CheckEntered WHERE CkType = 'X'") + originalChecks -
                          number("SELECT count(*) FROM CheckEntered");
    EXPECT_EQ(number("SELECT count(*) FROM CheckDepPrinted"), posted);
    EXPECT_EQ(number("SELECT count(*) FROM SplitPrintedChecks"), 2 * posted);
    EXPECT_EQ(number("SELECT count(*) FROM SplitChecks WHERE CkType = 'X'"), 2 * posted);
    EXPECT_EQ(number("SELECT count(*) FROM Transactions"), 2 * posted);
    const double change =
        number("SELECT coalesce(sum(abs(CkAmount) * CASE CkPostTo WHEN 'B' THEN 2 ELSE 1 END), 0) "
               "FROM SplitChecks WHERE CkType = 'X'");
    EXPECT_NEAR(number("SELECT (SELECT sum(OCurrBal) FROM Owners) + (SELECT sum(PCurrBal) FROM Properties) + "
                       "(SELECT sum(TCurrBal) FROM Tenants) + (SELECT sum(UCurrBal) FROM Units)"),
                balancesBefore - change, 0.001);
}

TEST(PostingCrash, AKilledRunLeavesEveryCheckWholeOrUntouched)
{
    TempFolder folder;
    writeSample(folder.path(), 2500, 21);
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    acceptEveryCheck(folder, probe);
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
        child.start(QStringLiteral(PWCRV_CRASH_CHILD), {folder.path(), QString::number(printedLines)});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was to stop itself mid-check";
        expectEveryCheckWholeOrUntouched(probe, checks, before);
        EXPECT_LT(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(), checks);
    }

    // A full run afterwards finishes the rest, and nothing is posted twice.
    QProcess child;
    child.start(QStringLiteral(PWCRV_CLI), {QStringLiteral("--folder"), folder.path(),
                                            QStringLiteral("--yes"), QStringLiteral("post-answers")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    expectEveryCheckWholeOrUntouched(probe, checks, before);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckEntered")), u"0");
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(), checks);
}

} // namespace
