/*
 * Posts the sample books' rent report through the command line, then checks the history listing,
 * the run report and the reversal commands against the ledger's own tables. Books adds the posting
 * command and three SQL readings: balances() packs every tenant, unit, owner and property balance
 * into one string, snapshot() adds the row counts of each table a reversal writes, and
 * firstGatewayId() picks the first journaled payment. Tests compare these strings before and after
 * a command, so an equal string means nothing was written and a different one means something was.
 * Every test builds fresh Books, so the first posting is run 1.
 */
#include "sample_books.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

/// The sample books, posted and reversed through the command line.
struct Books : SampleBooks {
    // Later checks look for deposit number 1001 in the history, the reversal deposit and the run
    // report.
    CliRun post() const { return cli({"--yes", "post-rent", report(), "--deposit", "1001", "--mgmt-fees"}); }
    /// Every balance of the books, row by row.
    QString balances() const
    {
        // The result has the form "1:100,2:0/1:50,.../1:0,.../10:0,...", four groups split by '/'.
        // One string comparison therefore covers every balance in the books.
        return sql(
            QStringLiteral("SELECT (SELECT group_concat(TenantID || ':' || TCurrBal) FROM Tenants) || '/' || "
                           "(SELECT group_concat(UTenantID || ':' || UCurrBal) FROM Units) || '/' || "
                           "(SELECT group_concat(OwnerID || ':' || OCurrBal) FROM Owners) || '/' || "
                           "(SELECT group_concat(PropID || ':' || PCurrBal) FROM Properties)"));
    }
    /// Everything a reversal could write, to tell that nothing was.
    QString snapshot() const
    {
        // The last count covers journal rows marked as reversed, so a reversal that only marks
        // rows still changes the snapshot.
        return balances() +
               sql(QStringLiteral(
                   "SELECT (SELECT count(*) FROM Transactions) || '/' || (SELECT count(*) FROM "
                   "CheckDepPrinted) || '/' || (SELECT count(*) FROM SplitPrintedChecks) || '/' || "
                   "(SELECT count(*) FROM PaywickRuns) || '/' || (SELECT count(*) FROM "
                   "PaywickPostedPayments WHERE ReversedBy IS NOT NULL)"));
    }
    QString firstGatewayId() const
    {
        // Ordered by rowid, this is the first payment the journal received.
        return sql(QStringLiteral("SELECT Reference FROM PaywickPostedPayments ORDER BY rowid LIMIT 1"));
    }
};

TEST(PostingHistory, ReversingARunRestoresEveryBalanceAndEveryDepositStillEqualsItsSplits)
{
    Books books;
    // Taken before posting, so the reversal can be shown to bring every balance back exactly.
    const QString before = books.balances();
    // The highest TransID before posting, or 0 on an empty table. Later queries treat rows with
    // larger IDs as belonging to the run and its reversal.
    const QString lastTransaction =
        books.sql(QStringLiteral("SELECT ifnull(max(TransID), 0) FROM Transactions"));
    ASSERT_EQ(books.post().status, 0);
    const int posted = books.sql(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments")).toInt();
    ASSERT_GT(posted, 2);
    // Only income rows ('I') are summed. This total must match the history's total and, negated,
    // the reversal deposit.
    const QString total =
        books.sql(QStringLiteral("SELECT sum(TransAmount) FROM Transactions WHERE TransType = 'I'"));
    ASSERT_NE(books.balances(), before);

    const CliRun history = books.cli({"history"});
    EXPECT_EQ(history.status, 0);
    // Each history line has eight '|' fields: run number, kind, an unchecked field, source file,
    // payment count, total, deposit number, and the run that reversed it. The last field stays
    // empty until a reversal exists.
    const QStringList run = history.out.trimmed().split(u'|');
    ASSERT_EQ(run.size(), 8) << history.out.toStdString();
    EXPECT_EQ(run[0], u"1");
    EXPECT_EQ(run[1], u"RENT");
    EXPECT_EQ(run[3], u"export.csv");
    EXPECT_EQ(run[4].toInt(), posted);
    EXPECT_EQ(run[5], total);
    EXPECT_EQ(run[6], u"1001");
    EXPECT_EQ(run[7], u"");

    // Answering N to the prompt still exits 0. The prompt names the payment count, and the run
    // table keeps its single row.
    const CliRun declined = books.cli({"--answers", "N", "reverse-run", "1"});
    EXPECT_EQ(declined.status, 0);
    EXPECT_TRUE(declined.out.contains(QStringLiteral("Reverse %1 payments of run 1").arg(posted)))
        << declined.out.toStdString();
    EXPECT_EQ(books.sql(QStringLiteral("SELECT count(*) FROM PaywickRuns")), u"1");

    const CliRun reversed = books.cli({"--yes", "reverse-run", "1"});
    ASSERT_EQ(reversed.status, 0) << reversed.out.toStdString();
    EXPECT_EQ(books.balances(), before) << "every tenant, unit, owner and property balance as it was";
    // Rows since lastTransaction are grouped by tenant. Each tenant's posting and reversal rows
    // must cancel to zero.
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT count(*) FROM (SELECT TransTID FROM Transactions WHERE TransID > %1 "
                                 "GROUP BY TransTID HAVING sum(TransAmount) <> 0)")
                      .arg(lastTransaction)),
        u"0")
        << "the run's rows and their reversal sum to zero for each tenant";
    // The integer count(*)/2 of all new rows must equal the rows remarked "Reversal: " and dated
    // today or later. So each posted row gets exactly one reversal row.
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT count(*) FROM Transactions WHERE TransID > %1 AND TransRemark "
                                 "LIKE 'Reversal: %' AND TransDate >= date('now', 'localtime')")
                      .arg(lastTransaction)),
        books.sql(
            QStringLiteral("SELECT count(*) / 2 FROM Transactions WHERE TransID > %1").arg(lastTransaction)));
    // Every deposit's amount must equal the total of its split lines. This holds for the original
    // deposit and for the negative reversal deposit.
    EXPECT_EQ(books.sql(QStringLiteral(
                  "SELECT count(*) FROM CheckDepPrinted d WHERE CkType = 'D' AND CkAmount <> "
                  "(SELECT total(CkAmount) FROM SplitPrintedChecks s WHERE s.CkNumber = d.CkID)")),
              u"0");
    // The reversal deposit reuses number 1001 and carries the negated total. A total of 1500 would
    // read "1001 DEPOSIT -1500".
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT CkNumber || ' ' || CkPayee || ' ' || CkAmount FROM CheckDepPrinted "
                                 "WHERE CkRemark = 'PAYWICK DEPOSIT REVERSAL'")),
        QStringLiteral("1001 DEPOSIT -") + total);
    // Run 2 is the reversal itself. Every journal row of run 1 now points to it.
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments WHERE ReversedBy = 2")).toInt(),
        posted);
    // The history is listed newest first, so the reversal's line comes before run 1.
    EXPECT_TRUE(books.cli({"history"}).out.startsWith(QStringLiteral("2|REVERSAL|")));
    // Run 1's line now ends with 2, the run that reversed it.
    EXPECT_TRUE(books.cli({"history"}).out.contains(QStringLiteral("|1001|2\n")));

    // Nothing is left to reverse: every road is refused and nothing is written.
    const QString after = books.snapshot();
    // Five refusals are tried: run 1 again, a payment already reversed, the reversal run itself, a
    // run number that does not exist, and an unknown gateway ID. Each must exit 1, print the
    // tagged message and leave the snapshot untouched.
    for (const QStringList& again :
         {QStringList{"--yes", "reverse-run", "1"},
          QStringList{"--yes", "reverse-payment", books.firstGatewayId()},
          QStringList{"--yes", "reverse-run", "2"}, QStringList{"--yes", "reverse-run", "9"},
          QStringList{"--yes", "reverse-payment", "NO-SUCH-ID"}}) {
        SCOPED_TRACE(again.join(u' ').toStdString());
        const CliRun refused = books.cli(again);
        EXPECT_EQ(refused.status, 1) << refused.out.toStdString();
        EXPECT_TRUE(refused.out.contains(u"[Paywick]")) << refused.out.toStdString();
        EXPECT_EQ(books.snapshot(), after);
    }
}

TEST(PostingHistory, AReversedPaymentPostsAgainAndKeepsBothRows)
{
    Books books;
    ASSERT_EQ(books.post().status, 0);
    const QString gatewayId = books.firstGatewayId();
    const QString amount = books.sql(
        QStringLiteral("SELECT Amount FROM PaywickPostedPayments WHERE Reference = '%1'").arg(gatewayId));
    // The payee is stored as 'T' followed by the tenant number, so substr from position 2 leaves
    // the number used in the tenant queries.
    const QString tenant =
        books.sql(QStringLiteral("SELECT substr(Payee, 2) FROM PaywickPostedPayments WHERE Reference = '%1'")
                      .arg(gatewayId));
    const QString balance =
        books.sql(QStringLiteral("SELECT TCurrBal FROM Tenants WHERE TenantID = %1").arg(tenant));

    const CliRun reversed = books.cli({"--yes", "reverse-payment", gatewayId});
    ASSERT_EQ(reversed.status, 0) << reversed.out.toStdString();
    EXPECT_TRUE(reversed.out.contains(QStringLiteral("Reverse 1 payment of run 1")))
        << reversed.out.toStdString();
    // Reversing the one payment takes its amount off that tenant's balance again.
    EXPECT_DOUBLE_EQ(
        books.sql(QStringLiteral("SELECT TCurrBal FROM Tenants WHERE TenantID = %1").arg(tenant)).toDouble(),
        balance.toDouble() - amount.toDouble());

    // The same report is posted again with a new deposit and no fee option. Only the reversed
    // payment is picked up, as run 3's single payment shows.
    const CliRun again = books.cli({"--yes", "post-rent", books.report(), "--deposit", "1002"});
    ASSERT_EQ(again.status, 0) << again.out.toStdString();
    // Both rows share one Reference: run 1's row marked by reversal run 2, and run 3's new row
    // with no ReversedBy.
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT group_concat(ifnull(ReversedBy, '-') || ' ' || RunID, ',') FROM "
                                 "PaywickPostedPayments WHERE Reference = '%1'")
                      .arg(gatewayId)),
        u"2 1,- 3")
        << "the reversed row stays, the new posting has a row of its own";
    EXPECT_EQ(books.sql(QStringLiteral("SELECT Payments || ' ' || Deposit FROM PaywickRuns WHERE RunID = 3")),
              u"1 1002");
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT TCurrBal FROM Tenants WHERE TenantID = %1").arg(tenant)).toDouble(),
        balance.toDouble());

    // The next reversal takes the row not yet reversed.
    EXPECT_EQ(books.cli({"--yes", "reverse-payment", gatewayId}).status, 0);
    EXPECT_EQ(books.sql(QStringLiteral("SELECT ReversalOf FROM PaywickRuns WHERE RunID = 4")), u"3");
    EXPECT_EQ(books.cli({"--yes", "reverse-payment", gatewayId}).status, 1);
}

TEST(PostingHistory, AReversalStopsBeforeWritingWhenARowItNeedsIsGone)
{
    // removal is SQL with %1 standing for the payment's tenant, and named is text the refusal must
    // contain.
    struct Case {
        const char* what;
        const char* removal; ///< %1: the payment's tenant
        const char* named;
    };
    for (const Case& c :
         {Case{"ledger row", "DELETE FROM Transactions WHERE TransTID = %1 AND TransType = 'I'",
               "its ledger row (TransID"},
          Case{"tenant", "DELETE FROM Tenants WHERE TenantID = %1", "its tenant T"},
          Case{"unit", "DELETE FROM Units WHERE UTenantID = %1", "the unit of tenant T"},
          Case{"split", "DELETE FROM SplitPrintedChecks WHERE CkPostToID = %1", "its deposit line"}}) {
        SCOPED_TRACE(c.what);
        Books books;
        ASSERT_EQ(books.post().status, 0);
        const QString gatewayId = books.firstGatewayId();
        const QString tenant = books.sql(
            QStringLiteral("SELECT substr(Payee, 2) FROM PaywickPostedPayments WHERE Reference = '%1'")
                .arg(gatewayId));
        // The row is deleted straight in the ledger file, outside the command line, before
        // reversal is attempted.
        SqlProbe(books.folder.file(QStringLiteral("rmdatafl.mdb")))
            .exec(QString::fromLatin1(c.removal).arg(tenant));
        const QString before = books.snapshot();
        // Reversing the whole run must be refused for the payment whose row is gone. Because the
        // snapshot stays equal, the refusal comes before any write.
        const CliRun refused = books.cli({"--yes", "reverse-run", "1"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.out.contains(QStringLiteral("Gateway ID %1 cannot be reversed").arg(gatewayId)))
            << refused.out.toStdString();
        EXPECT_TRUE(refused.out.contains(QString::fromLatin1(c.named))) << refused.out.toStdString();
        EXPECT_EQ(books.snapshot(), before);
    }
}

TEST(PostingHistory, AKilledReversalLeavesNothingHalfDone)
{
    Books books;
    ASSERT_EQ(books.post().status, 0);
    const QString posted = books.snapshot();
    // The table and row number are passed to the crash child ahead of the command's own arguments.
    // The test requires that child to end with a crash exit.
    struct Kill {
        const char* table;
        int row;
    };
    for (const Kill& kill : {Kill{"Transactions", 1}, Kill{"Transactions", 7}, Kill{"CheckDepPrinted", 1},
                             Kill{"SplitPrintedChecks", 3}, Kill{"PaywickRuns", 1}}) {
        SCOPED_TRACE(std::string(kill.table) + " " + std::to_string(kill.row));
        QProcess child;
        child.start(QStringLiteral(PWCRV_CLI_CRASH_CHILD),
                    QStringList{QString::fromLatin1(kill.table), QString::number(kill.row)} +
                        books.args({"--yes", "reverse-run", "1"}));
        // Waits up to 120 seconds for the child to finish.
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
        // After every crash the database passes integrity_check and matches the posted state, so
        // no part of the interrupted reversal was kept.
        EXPECT_EQ(books.sql(QStringLiteral("PRAGMA integrity_check")), u"ok");
        EXPECT_EQ(books.snapshot(), posted);
    }
    // After all the crashes, an ordinary reversal still succeeds and changes the books.
    EXPECT_EQ(books.cli({"--yes", "reverse-run", "1"}).status, 0);
    EXPECT_NE(books.snapshot(), posted);
}

TEST(PostingHistory, TheRunReportHoldsTheTotalInItsPdfAndCsv)
{
    Books books;
    ASSERT_EQ(books.post().status, 0);
    const QString pdf = books.folder.file(QStringLiteral("run.pdf"));
    const QString csv = books.folder.file(QStringLiteral("run.csv"));
    // The report prints one output line per payment and writes both a PDF and a CSV.
    const CliRun report = books.cli({"report", "1", "--pdf", pdf, "--csv", csv});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    const int payments = books.sql(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments")).toInt();
    EXPECT_EQ(report.out.trimmed().split(u'\n').size(), payments);
    EXPECT_TRUE(report.out.contains(u"|deposit 1001|")) << report.out.toStdString();

    const QString total = books.sql(QStringLiteral("SELECT Total FROM PaywickRuns WHERE RunID = 1"));
    QLocale english(QLocale::English, QLocale::UnitedStates);
    // Formats with US English grouping and two decimals, so a total of 1234.5 becomes "$1,234.50".
    const QString dollars = QStringLiteral("$") + english.toString(total.toDouble(), 'f', 2);
    QProcess text;
    // pdftotext with "-" as its output writes the PDF's text to standard output. The tool must be
    // on the path.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("Total of %1 payments: %2").arg(payments).arg(dollars)))
        << words.toStdString();
    // The PDF carries the source file's hash stored on the run.
    EXPECT_TRUE(words.contains(books.sql(QStringLiteral("SELECT SourceSha256 FROM PaywickRuns"))));
    const QString saved = QString::fromUtf8(readBytes(csv));
    EXPECT_TRUE(saved.contains(QStringLiteral("Total of %1 payments: %2").arg(payments).arg(dollars)))
        << saved.toStdString();
    // The CSV header row ends in CR LF.
    EXPECT_TRUE(saved.contains(u"Payment,Date,Payee,Amount,Fee,Became,Reversed by\r\n"));

    ASSERT_EQ(books.cli({"--yes", "reverse-payment", books.firstGatewayId()}).status, 0);
    // Run 2 here is the single-payment reversal, so its report has one line and its CSV names run
    // 1.
    const CliRun reversal = books.cli({"report", "2", "--csv", csv});
    EXPECT_EQ(reversal.out.trimmed().split(u'\n').size(), 1);
    EXPECT_TRUE(QString::fromUtf8(readBytes(csv)).contains(u"Reverses run: 1"));
}

TEST(PostingHistory, AJournalOfAnEarlierVersionGetsItsColumnsAndItsRowsStayEarlierPostings)
{
    Books books;
    SqlProbe ledger(books.folder.file(QStringLiteral("rmdatafl.mdb")));
    // The journal is built in its earlier layout: seven columns, a unique index on (Kind,
    // Reference) with no condition, and one row, OLD-1.
    ledger.exec(QStringLiteral(
        "CREATE TABLE PaywickPostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT, "
        "Amount TEXT, Payee TEXT, Detail TEXT); CREATE UNIQUE INDEX PaywickPostedPaymentsKey ON "
        "PaywickPostedPayments (Kind, Reference); INSERT INTO PaywickPostedPayments VALUES ('RENT', 'OLD-1', "
        "'2026-01-02T10:00:00', '2026-01-02', '100', 'T1', '900')"));
    // Posting upgrades the table. The rebuilt key index ends in "WHERE ReversedBy IS NULL", so a
    // reversed row no longer blocks a new one with the same Reference. OLD-1 gets no RunID.
    ASSERT_EQ(books.post().status, 0);
    EXPECT_TRUE(
        ledger.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'PaywickPostedPaymentsKey'"))
            .endsWith(u"WHERE ReversedBy IS NULL"));
    EXPECT_EQ(ledger.value(QStringLiteral(
                  "SELECT ifnull(RunID, 'none') FROM PaywickPostedPayments WHERE Reference = 'OLD-1'")),
              u"none");
    const CliRun refused = books.cli({"--yes", "reverse-payment", "OLD-1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.contains(u"earlier postings")) << refused.out.toStdString();
}

TEST(PostingHistory, AnAnswerPostingIsARunThatIsListedButNotReversed)
{
    Books books;
    // Posting the answers file journals rows of Kind CHECK and records one ANSWERS run naming that
    // file.
    const CliRun posted = books.cli({"--yes", "post-answers"});
    ASSERT_EQ(posted.status, 0) << posted.out.toStdString();
    const QString checks =
        books.sql(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments WHERE Kind = 'CHECK'"));
    ASSERT_GT(checks.toInt(), 0) << posted.out.toStdString();
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT Kind || ' ' || Payments || ' ' || SourceFile FROM PaywickRuns")),
        QStringLiteral("ANSWERS %1 RM_Corvane_ACH_Payments.txt.ANS").arg(checks));
    // Every CHECK row's Effects list has a Check entry, either first or after a ';'.
    EXPECT_EQ(
        books.sql(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments WHERE Effects LIKE 'Check:%' "
                                 "OR Effects LIKE '%;Check:%'")),
        checks);
    // Such a run is refused for reversal, and the message points to voiding the printed check
    // instead.
    const CliRun refused = books.cli({"--yes", "reverse-run", "1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.contains(u"void the printed check in Rentmoor")) << refused.out.toStdString();
}

TEST(PostingHistory, AnAnswerPostingEndedWithCancelLeavesARunOfWhatLanded)
{
    Books books;
    // The first prompt is answered Y and the second C, so only one payment lands. The run's count
    // and total describe just that payment.
    const CliRun posted = books.cli({"--answers", "Y,C", "post-answers"});
    ASSERT_EQ(posted.status, 0) << posted.out.toStdString();
    EXPECT_EQ(books.sql(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments")), u"1");
    // In SQLite the comparison r.Total = p.Amount yields 1 when true.
    EXPECT_EQ(books.sql(QStringLiteral("SELECT r.Payments || ' ' || (r.Total = p.Amount) FROM PaywickRuns r "
                                       "JOIN PaywickPostedPayments p ON p.RunID = r.RunID")),
              u"1 1");

    Books nothing;
    // Cancelling at the first prompt posts nothing, and the run table is not even created.
    EXPECT_EQ(nothing.cli({"--answers", "C", "post-answers"}).status, 0);
    EXPECT_EQ(nothing.sql(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'PaywickRuns'")),
              u"0")
        << "a run that posted nothing leaves no row";
}

} // namespace
