/*
 * Drives the payment commands of the command-line program end to end against a sample ledger
 * written into a temporary folder. Each test runs the program through runCli, parses the grid
 * rows, batch file or answer file it produces, and checks them against SQL read directly through
 * SqlProbe. The batch test turns the keys of a written ACH batch into an accepted answer file, so
 * post-answers must post exactly those checks. The exit statuses checked are 0 for success, 1 when
 * nothing is selected, 2 for a rejected argument and 3 for a question left without an answer.
 */
#include "base/text_file.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QSet>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Splits on CRLF and drops empty pieces, so a trailing line ending adds no empty last line; a file
// with bare LF endings would come back as a single element.
QStringList fileLines(const QString& path)
{
    return TextFile::read(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

TEST(PaymentCommands, SelectPaymentsPrintsTheGridRowsInTheChosenOrder)
{
    TempFolder folder;
    // The probe reads the same sample database directly, beside the program, so expected values
    // come from SQL rather than from the program itself.
    SqlProbe probe(writeSample(folder.path()));
    const CliRun run = runCli({"--folder", folder.path(), "select-payments", "--sort", "Amount"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Each printed line is one grid row of seven '|'-separated cells: cell 1 is the check id and
    // cell 5 the amount, with negative amounts shown in parentheses.
    const QStringList rows = run.out.split(u'\n', Qt::SkipEmptyParts);
    // More than two rows are required so that the order comparison below cannot pass trivially.
    ASSERT_GT(rows.size(), 2);
    QStringList ids;
    for (const QString& row : rows) {
        const QStringList cells = row.split(u'|');
        ASSERT_EQ(cells.size(), 7) << row.toStdString();
        EXPECT_TRUE(cells[5].startsWith(u'$') || cells[5].startsWith(u"($")) << row.toStdString();
        ids.append(cells[1]);
    }
    // The expected order is SQLite ordering the same ids by amount and then date, the same keys as
    // the Amount option's ORDER BY clause.
    EXPECT_EQ(ids, probe.column(QStringLiteral("SELECT CkID FROM CheckEntered WHERE CkID IN (") +
                                ids.join(u',') + QStringLiteral(") ORDER BY CkAmount, CkDate")));
    // An unknown sort option is a usage error and lists nothing.
    EXPECT_EQ(runCli({"--folder", folder.path(), "select-payments", "--sort", "Size"}).status, 2);
    // Every spelling of an option lists the same rows as the option itself.
    const struct {
        const char* spelling;
        const char* option;
    } spellings[] = {{"amount", "Amount"}, {"entry", "Entry Order"}, {"ENTRY ORDER", "Entry Order"}};
    for (const auto& c : spellings) {
        const CliRun spelled = runCli({"--folder", folder.path(), "select-payments", "--sort", c.spelling});
        const CliRun plain = runCli({"--folder", folder.path(), "select-payments", "--sort", c.option});
        ASSERT_EQ(spelled.status, 0) << c.spelling << ": " << spelled.err.toStdString();
        EXPECT_EQ(spelled.out, plain.out) << c.spelling;
    }
}

TEST(PaymentCommands, BatchOfAllRowsCarriesKeysThatTheAnswerPostingAccepts)
{
    TempFolder folder;
    SqlProbe probe(writeSample(folder.path()));
    // The ACH batch lives in a subfolder, and its answer file has the same name with ".ANS"
    // appended.
    const QString ach = folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt"));
    const QString answers = ach + QStringLiteral(".ANS");
    // Collects field 6, the payment key, of every sample answer line whose field 4 reads ACCEPT.
    QSet<QString> sampleKeys;
    for (const QString& line : fileLines(answers))
        if (line.section(u'|', 4, 4) == u"ACCEPT")
            sampleKeys.insert(line.section(u'|', 6, 6));

    // Gives the command a setup.exe to start; the output must end by reporting that start.
    QDir(folder.path()).mkpath(QStringLiteral("SLIMACH-Installer"));
    writeBytes(folder.file(QStringLiteral("SLIMACH-Installer/setup.exe")), "MZ");
    const CliRun run = runCli({"--folder", folder.path(), "make-batch", "ACH", "--select", "all"});
    ASSERT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    // The order of the report is checked: the total comes first, the output-file message follows,
    // and the start line comes last.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Total Amount to be Paid: $"))) << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("[Output file] ACH Output file created in your Rentmoor folder: ")));
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("[start] ") +
                                 folder.file(QStringLiteral("SLIMACH-Installer/setup.exe")) + u'\n'))
        << run.out.toStdString();

    // The processor accepts every payment of the batch; the answer posting then posts each check.
    const QStringList batch = fileLines(ach);
    QStringList accepted;
    QSet<QString> batchKeys;
    // Every batch line must have 32 fields. Field 0 is the line number, field 12 the payment key
    // and field 15 the amount, and each is copied into an answer line laid out like the sample's,
    // with ACCEPT in field 4 and the key in field 6.
    for (const QString& line : batch) {
        const QStringList f = line.split(u'|');
        ASSERT_EQ(f.size(), 32) << line.toStdString();
        batchKeys.insert(f[12]);
        accepted.append(QStringLiteral("%1|228731|12/01/2026|Y|ACCEPT|AUTH|%2|%3").arg(f[0], f[12], f[15]));
    }
    // The set has as many keys as the batch has lines only if no key repeats.
    EXPECT_EQ(batchKeys.size(), batch.size()) << "no check is paid twice";
    // QSet::contains with a set requires every key the sample's answers accepted to appear in the
    // batch.
    EXPECT_TRUE(batchKeys.contains(sampleKeys)) << "the sample's answers name the payees the batch names";
    // Overwrites the sample's answer file, so posting reads only the answers built above.
    TextFile::write(answers, accepted);
    const QString before = probe.value(QStringLiteral("SELECT count(*) FROM CheckEntered"));
    // With --yes no confirmation stops the posting, so a zero status means the whole answer file
    // was processed.
    const CliRun posting = runCli({"--folder", folder.path(), "--yes", "post-answers"});
    ASSERT_EQ(posting.status, 0) << posting.out.toStdString();
    EXPECT_FALSE(posting.out.contains(QStringLiteral("were not posted"))) << posting.out.toStdString();
    // The test expects CheckDepPrinted to start empty in the sample: each posted check adds one
    // row there and removes one from CheckEntered.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")),
              QString::number(batch.size()));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckEntered")).toInt(),
              before.toInt() - batch.size());
}

TEST(PaymentCommands, ACheckOfNamesakesIsListedOnceAndNamedByMakeBatchSelectedOrNot)
{
    TempFolder folder;
    SqlProbe probe(writeSample(folder.path()));
    // Two enrolled owners with tokens share one name, and a check is made out to that name, so the
    // owner join would match it twice.
    probe.exec(QStringLiteral("INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OACH, OACHID) VALUES "
                              "(9001, 'Zed', 'Namesake', 'Y', 't1'), (9002, 'Zed', 'Namesake', 'Y', 't2');"
                              "INSERT INTO CheckEntered (CkID, CkPayee, CkVendorID, CkAmount, CkDate) VALUES "
                              "(990001, 'Zed Namesake', -1, 300, '2026-11-01');"));
    const QStringList rows =
        runCli({"--folder", folder.path(), "select-payments"}).out.split(u'\n', Qt::SkipEmptyParts);
    // Although both owners match, the check appears on only one row, and that row carries the
    // namesake mark.
    EXPECT_EQ(rows.filter(QStringLiteral("|990001|")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral("Zed Namesake (more than one payee)|990001|")).size(), 1);

    const QString line =
        QStringLiteral("Check 990001, Zed Namesake, $300.00: the name belongs to more than one "
                       "payee (O9001, O9002)\n");
    // The namesake message is printed whether the check falls under "all" or is asked for by its
    // id.
    for (const char* select : {"all", "990001"}) {
        SCOPED_TRACE(select);
        const CliRun run = runCli({"--folder", folder.path(), "make-batch", "ACH", "--select", select});
        EXPECT_TRUE(run.out.contains(line)) << run.out.toStdString();
    }
    // Without --select the message still appears, followed by the nothing-selected report.
    const CliRun none = runCli({"--folder", folder.path(), "make-batch", "ACH"});
    EXPECT_TRUE(none.out.contains(line)) << none.out.toStdString();
    EXPECT_TRUE(none.out.contains(QStringLiteral("There are no payments selected")));
}

TEST(PaymentCommands, SelectionByCheckIdAndItsFailures)
{
    TempFolder folder;
    SqlProbe probe(writeSample(folder.path()));
    const QStringList listed =
        runCli({"--folder", folder.path(), "select-payments"}).out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(listed.size(), 2);
    // The ids are taken in reverse grid order, so the card file must follow the order given on the
    // command line, not the grid's order.
    const QString first = listed[1].section(u'|', 1, 1);
    const QString second = listed[0].section(u'|', 1, 1);
    CliRun run = runCli({"--folder", folder.path(), "make-batch", "CC", "--select", first + u',' + second});
    ASSERT_EQ(run.status, 0) << run.out.toStdString();
    const QStringList card = fileLines(folder.file(QStringLiteral("RM_Corvane_CC_Payments.csv")));
    ASSERT_EQ(card.size(), 2);
    // A card line names its check through a key that ends in "B" and the check id, immediately
    // followed by the closing quote.
    EXPECT_TRUE(card[0].contains(QStringLiteral("B") + first + u'"')) << card[0].toStdString();
    EXPECT_TRUE(card[1].contains(QStringLiteral("B") + second + u'"')) << card[1].toStdString();

    // A batch with no selection exits with status 1 and must not create the ACH file.
    run = runCli({"--folder", folder.path(), "make-batch", "ACH"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("[Make Payments] There are no payments selected")));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt"))));
    // An id that is not listed is refused as a usage error, and so is a batch command without a
    // payment type.
    EXPECT_EQ(runCli({"--folder", folder.path(), "make-batch", "ACH", "--select", "999999"}).status, 2);
    EXPECT_EQ(runCli({"--folder", folder.path(), "make-batch", "--select", "all"}).status, 2);
}

TEST(PaymentCommands, PostProcessedAsksAboutTheRefusedPaymentAndPostsTheRest)
{
    TempFolder folder;
    SqlProbe probe(writeSample(folder.path()));
    const QString answers = folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS"));
    // Counts the sample answers that were accepted; the first question must name this count.
    const int accepted = int(fileLines(answers).filter(QStringLiteral("|Y|ACCEPT|")).size());
    // Snapshots every check's type so that the declined run can be shown to change nothing.
    const QString before = probe.value(QStringLiteral("SELECT group_concat(CkType) FROM CheckEntered"));
    // The first question names the payments and their total; without an answer, or with No,
    // nothing is written.
    CliRun run = runCli({"--folder", folder.path(), "post-processed"});
    // With no scripted answer, the first question ends the run with status 3, and its text,
    // including the count and a dollar total, appears on stderr.
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.contains(QRegularExpression(
        QStringLiteral("no answer for: Post %1 payments? totalling \\$[0-9,]+\\.\\d\\d to the Rentmoor "
                       "ledgers\\?")
            .arg(accepted))))
        << run.err.toStdString();
    // Answering No is a normal exit: the answer is echoed, check types are unchanged and no
    // journal entry is written.
    run = runCli({"--folder", folder.path(), "--answers", "N", "post-processed"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral(" to the Rentmoor ledgers? -> No"))) << run.out.toStdString();
    EXPECT_EQ(probe.value(QStringLiteral("SELECT group_concat(CkType) FROM CheckEntered")), before);
    EXPECT_EQ(journalCount(probe), u"0");

    // "Y,N" confirms the posting and declines stopping at each unprocessed transaction; every
    // accepted payment is then posted and no Transactions row gains a payment type.
    run = runCli({"--folder", folder.path(), "--answers", "Y,N", "post-processed"});
    ASSERT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("stopping at each unprocessed transaction? -> No")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("[Payment Distribution Notice] Process Complete")));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(), accepted);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Transactions WHERE TransPmtType IS NOT NULL")),
              u"0");
}

} // namespace
