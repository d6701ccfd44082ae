/*
 * Tests the pwcrv-cli front end end to end: runCli runs it with arguments and returns its exit
 * status, standard output and standard error. Most tests build a sample installation in a
 * temporary folder with writeSample and inspect the ledger afterwards through SqlProbe. Together
 * they fix the exit codes: 0 for success, 1 for an error, 2 for bad usage, 3 when a prompt has no
 * answer, and 4 when start-up did not finish. They also fix the exact messages and the rule that a
 * failed start-up or a held ledger writes nothing.
 */
#include "base/dialogs.h"
#include "base/text_file.h"
#include "tests/support/broken_installation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// The run with 25 tenants and seed 4 must write a ledger with exactly 25 Tenants rows. A second
// run on the same folder must fail with status 1 rather than overwrite it.
TEST(CommandLine, WritesASampleInstallation)
{
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("install"));
    const CliRun run = runCli({QStringLiteral("sample-installation"), target, QStringLiteral("--tenants"),
                               QStringLiteral("25"), QStringLiteral("--seed"), QStringLiteral("4")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Sample installation written to ")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("tenants=25")));
    SqlProbe probe(target + QStringLiteral("/rmdatafl.mdb"));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Tenants")), u"25");

    const CliRun again = runCli({QStringLiteral("sample-installation"), target});
    EXPECT_EQ(again.status, 1) << "a folder with a ledger file is never overwritten";
    EXPECT_TRUE(again.out.startsWith(
        QStringLiteral("[Paywick Error Message] Error: a ledger file is already there")));
}

// Each case must stop with status 2 and print the usage line on standard error. The cases cover no
// arguments, an unknown command or option, --yes with --answers, --answers with Q in its list,
// --folder without a value, a missing DIR, and a non-numeric or zero --tenants.
TEST(CommandLine, BadUsageExitsWithTwo)
{
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("no-such-command")},
        {QStringLiteral("--bogus"), QStringLiteral("sample-installation"), QStringLiteral("x")},
        {QStringLiteral("--yes"), QStringLiteral("--answers"), QStringLiteral("Y"),
         QStringLiteral("settings")},
        {QStringLiteral("--answers"), QStringLiteral("Y,Q"), QStringLiteral("settings")},
        {QStringLiteral("--folder")},
        {QStringLiteral("sample-installation")},
        {QStringLiteral("sample-installation"), QStringLiteral("x"), QStringLiteral("--tenants"),
         QStringLiteral("many")},
        {QStringLiteral("sample-installation"), QStringLiteral("x"), QStringLiteral("--tenants"),
         QStringLiteral("0")},
    };
    // The joined arguments go into each failure message so a failing case can be told apart.
    for (const QStringList& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: pwcrv-cli"))) << args.join(u' ').toStdString();
    }
}

// Help must fit 100-character lines, list each command two spaces in, and put its description
// below it, indented six spaces.
TEST(CommandLine, HelpListsEveryCommandWithItsArgumentsAndWhatItDoes)
{
    const CliRun run = runCli({QStringLiteral("--help")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 100) << "too long to read in a terminal: " << line.toStdString();
    // Each command stands at the start of its line with its arguments; what it does is below it.
    const QList<std::pair<const char*, const char*>> commands = {
        {"settings", "print every process-wide setting"},
        {"post-answers", "post the processor's answer file"},
        {"import-rent [FILE]", "load the tenant payment report"},
        {"post-rent [FILE] [--deposit NUMBER | --no-deposit]", "post the tenant payment report"},
        {"select-payments [--sort Payee|Date|Amount|Entry]", "list the payments"},
        {"make-batch ACH|CC [--sort S] [--select all|CKID,...]", "write the payment batch file"},
        {"post-processed", "as the payment screen does"},
        {"tenants [--show paywick|all]", "tenant participation grid"},
        {"set-paywick TENANTID=Y|N|D ... | --all Y|N", "mark tenants"},
        {"export-tenants", "PaywickExport.csv"},
        {"owners [--show paywick|all] [--sort name|number|paywick]", "list the owners"},
        {"vendors [--show paywick|all] [--sort name|number|paywick]", "list the vendors"},
        {"set-ach owner|vendor ID=Y|N ...", "paid by ACH"},
        {"make-template owner|vendor", "enrolment template"},
        {"convert-template owner|vendor", "upload file"},
        {"import-tokens owner|vendor", "tokens"},
        {"sample-installation DIR [--tenants N] [--seed S]", "sample program folder"},
    };
    // Finds the first line that begins with the two-space indent and the usage text, then looks
    // for the description after it.
    for (const auto& [usage, what] : commands) {
        const QString start = QStringLiteral("  ") + QString::fromLatin1(usage);
        const auto at =
            std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
        ASSERT_NE(at, lines.end()) << usage;
        // A long argument list goes on over a further line before the description.
        auto description = std::next(at);
        // Continuation lines are indented twelve spaces; they are skipped first, since they would
        // also pass the six-space description test.
        while (description != lines.end() && description->startsWith(QStringLiteral("            ")))
            ++description;
        ASSERT_NE(description, lines.end()) << usage;
        EXPECT_TRUE(description->startsWith(u"      ") && description->contains(QString::fromLatin1(what)))
            << usage << ": " << description->toStdString();
    }
    EXPECT_TRUE(run.out.contains(u"--answers LIST"));
    EXPECT_TRUE(run.out.contains(u"4 start-up did not finish"));
}

// The sample with 10 tenants and seed 3 must print exactly these settings names, in this order,
// one per line.
TEST(CommandLine, SettingsPrintsTheInstallationsSettingsInOrder)
{
    TempFolder folder;
    writeSample(folder.path(), 10, 3);
    const CliRun run = runCli({QStringLiteral("--folder"), folder.path(), QStringLiteral("settings")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QStringList names;
    // The name is the text before the first '='; a line without '=' would be taken whole.
    for (const QString& line : lines)
        names.append(line.section(u'=', 0, 0));
    EXPECT_EQ(names, QStringList({"ProgramFolder",
                                  "DatabasePath",
                                  "WorkFolder",
                                  "SiteID",
                                  "OnVirtualServer",
                                  "PaymentType",
                                  "TenantRecurringUploadFile",
                                  "OwnerTemplateFile",
                                  "VendorTemplateFile",
                                  "OwnerUploadFile",
                                  "VendorUploadFile",
                                  "OwnerAnswerFile",
                                  "VendorAnswerFile",
                                  "PaymentsFile",
                                  "PaymentsAnswerFile",
                                  "TenantPaymentsFile",
                                  "TenantPaymentsLastFile",
                                  "RentIncomeCategory",
                                  "RentIncomeDefault",
                                  "MgmtFeeCategory",
                                  "MgmtFeeDefault",
                                  "LateFeeCategory",
                                  "LateFeeDefault"}));
    // The site id is the company's CACHID written by the sample, and the work folder is the
    // Corvane folder under the program folder, as an absolute path.
    EXPECT_TRUE(lines.contains(QStringLiteral("SiteID=228731")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("WorkFolder=") + QDir(folder.path()).absoluteFilePath("Corvane")));
    EXPECT_TRUE(lines.contains(QStringLiteral("PaymentsAnswerFile=RM_Corvane_ACH_Payments.txt.ANS")));
    EXPECT_TRUE(lines.contains(QStringLiteral("LateFeeCategory=Late Fee Received;B-4020")));
}

// Runs three start-ups that do not finish and one that does. An empty folder gives status 4, a
// blank site id with no answer gives status 3, --site-id lets it through, and a Company table
// without the site-id column gives status 4.
TEST(CommandLine, StartUpFailuresAndPrompts)
{
    TempFolder empty;
    CliRun run = runCli({QStringLiteral("--folder"), empty.path(), QStringLiteral("settings")});
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(
        run.out.startsWith(QStringLiteral("[Paywick] Rentmoor data file not found - be sure that the Paywick "
                                          "Program is copied into the same directory or folder as the main "
                                          "Rentmoor Program.\n")))
        << run.out.toStdString();
    // The folder in the message uses the platform's native separators, so the expected text is
    // built the same way.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Paywick looked for rmdatafl.mdb in the folder %1.")
                                     .arg(QDir::toNativeSeparators(QDir(empty.path()).absolutePath()))))
        << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(empty.file(QStringLiteral("Corvane"))))
        << "no folder is made without a ledger";

    TempFolder folder;
    writeSample(folder.path(), 10, 3);
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    // Two spaces count as a missing site id, so start-up asks for one, and without --yes or
    // answers it stops with status 3.
    probe.exec(QStringLiteral("UPDATE Company SET CACHID = '  '"));
    run = runCli({QStringLiteral("--folder"), folder.path(), QStringLiteral("settings")});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err.trimmed(), u"no answer for: Enter your company's SiteID for ACH Processing");
    EXPECT_FALSE(run.out.contains(QStringLiteral("SiteID="))) << "nothing after the prompt is done";

    // The site id given keeps its spaces in the printed setting, but the ledger stores it trimmed
    // to 9090.
    run = runCli({QStringLiteral("--folder"), folder.path(), QStringLiteral("--site-id"),
                  QStringLiteral(" 9090 "), QStringLiteral("settings")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("SiteID= 9090 \n")));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT CACHID FROM Company")), u"9090");

    // Replaces Company with a table that lacks the site-id column, which start-up reports as a
    // missing field with status 4.
    probe.exec(QStringLiteral(
        "DROP TABLE Company; CREATE TABLE Company (CName1 TEXT); INSERT INTO Company VALUES ('x')"));
    run = runCli({QStringLiteral("--folder"), folder.path(), QStringLiteral("settings")});
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("[Paywick] Company Paywick field not found\n")));
}

// Every broken installation meant for the command line must stop post-answers before it asks or
// posts anything, with the case's own status and message.
TEST(CommandLine, NoCommandRunsAfterAStartUpThatDidNotFinish)
{
    for (const BrokenInstallationCase& c : brokenInstallationCases()) {
        // Cases whose flags exclude the command-line front end are skipped.
        if (!(c.frontEnds & FrontEnds::CommandLine))
            continue;
        SCOPED_TRACE(c.name);
        BrokenInstallation t(c);
        // The printed checks are read before the run and compared after it to show that nothing
        // was posted.
        const std::optional<QString> printedBefore = t.printedChecks();
        QStringList arguments{QStringLiteral("--folder"), t.programFolder(), QStringLiteral("--yes")};
        // A case that supplies a site id passes it, so the run gets past the site-id prompt to the
        // failure under test.
        if (c.siteId)
            arguments << QStringLiteral("--site-id") << QString::fromLatin1(c.siteId);
        const CliRun run = runCli(arguments + QStringList{QStringLiteral("post-answers")});
        // letGo() is called after the run and before the checks.
        t.letGo();
        EXPECT_EQ(run.status, c.cliStatus) << run.out.toStdString();
        // The message is expected with Dialogs::withLineFeeds applied, after the "[Paywick] "
        // prefix.
        EXPECT_TRUE(run.out.contains(QStringLiteral("[Paywick] ") + Dialogs::withLineFeeds(t.message())))
            << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(u"-> Yes")) << "no payment was offered";
        EXPECT_FALSE(run.out.contains(u"Process Complete"));
        EXPECT_FALSE(run.out.contains(u"make sure that rmdatafl.mdb is in"));
        EXPECT_EQ(t.printedChecks(), printedBefore) << "nothing was posted";
    }
}

// With 60 tenants and seed 8 the answer file must hold more than two accepted lines. Posting it
// once must write one CheckDepPrinted row per acceptance, and a second posting must change
// nothing.
TEST(CommandLine, PostAnswersPostsTheSampleAnswerFileOnce)
{
    TempFolder folder;
    writeSample(folder.path(), 60, 8);
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    // Counts accepted answers by the "|Y|ACCEPT|" run inside each answer line, which the declined
    // line lacks.
    const int accepted =
        int(TextFile::read(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")))
                .count(QStringLiteral("|Y|ACCEPT|")));
    ASSERT_GT(accepted, 2);

    CliRun run = runCli(
        {QStringLiteral("--folder"), folder.path(), QStringLiteral("--yes"), QStringLiteral("post-answers")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // --yes answers each posting question, and one question appears per accepted answer.
    EXPECT_EQ(run.out.count(QStringLiteral("(Cancel will skip ALL posting) -> Yes\n")), accepted);
    EXPECT_TRUE(run.out.endsWith(
        QStringLiteral("[Payment Distribution Notice] Process Complete - if any transactions did not get "
                       "posted with Paywick be "
                       "sure to correct the error and try again or process them manually.\n")));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(), accepted);
    // Count and sum of Transactions, joined as "count/sum", snapshot the ledger so the second run
    // can be compared with one string.
    const QString ledger =
        probe.value(QStringLiteral("SELECT count(*) || '/' || sum(TransAmount) FROM Transactions"));

    run = runCli(
        {QStringLiteral("--folder"), folder.path(), QStringLiteral("--yes"), QStringLiteral("post-answers")});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.out.contains(QStringLiteral("-> Yes")));
    // On the second run each accepted check is reported as already posted, and no question is
    // asked.
    EXPECT_EQ(run.out.count(QStringLiteral(" was already posted by Paywick on ")), accepted);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt(), accepted);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) || '/' || sum(TransAmount) FROM Transactions")),
              ledger);

    // Answers run out: the command stops at the question, with nothing of that check written.
    TempFolder other;
    writeSample(other.path(), 60, 8);
    // "Y,N" supplies two answers. The next question finds none and ends the run with status 3, and
    // the test expects exactly one CheckDepPrinted row.
    run = runCli({QStringLiteral("--folder"), other.path(), QStringLiteral("--answers"),
                  QStringLiteral("Y,N"), QStringLiteral("post-answers")});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("no answer for: ")));
    EXPECT_FALSE(run.err.contains(u'\r')) << "the prompt's line breaks reach the terminal as line feeds";
    // The unanswered prompt must show its amount and date on separate lines ending in line feeds
    // only.
    EXPECT_TRUE(run.err.contains(QRegularExpression(QStringLiteral("\nAmount: \\$[0-9.]+\nDate: "))))
        << run.err.toStdString();
    SqlProbe otherProbe(other.file(QStringLiteral("rmdatafl.mdb")));
    EXPECT_EQ(otherProbe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"1");

    // Without an answer file the command fails with status 1 and names the absolute path it looked
    // for.
    QFile::remove(folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")));
    run = runCli({QStringLiteral("--folder"), folder.path(), QStringLiteral("post-answers")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        QStringLiteral("[Paywick] Could not find the payment file: ") +
            QDir(folder.path()).absoluteFilePath(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")) +
            u'\n');
}

// A write lock held by another connection must stop the posting before any question, with status
// 1, error 75 naming the ledger file, and no rows written.
TEST(CommandLine, ALedgerHeldByTheHostStopsThePostingWithNothingWritten)
{
    TempFolder folder;
    writeSample(folder.path(), 30, 8);
    SqlProbe host(folder.file(QStringLiteral("rmdatafl.mdb")));
    // BEGIN IMMEDIATE with a no-op UPDATE takes the write lock and holds it until the ROLLBACK
    // after runCli returns.
    host.exec(QStringLiteral("BEGIN IMMEDIATE; UPDATE Company SET CName1 = CName1"));
    const CliRun run = runCli(
        {QStringLiteral("--folder"), folder.path(), QStringLiteral("--yes"), QStringLiteral("post-answers")});
    host.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(run.status, 1);
    // Nothing is asked before the user is told which file refuses the posting.
    EXPECT_EQ(run.out,
              QStringLiteral("[Paywick Error Message] Error 75: The ledger file could not be written, so "
                             "nothing was posted (another program is using it; try again once it is "
                             "done): ") +
                  folder.file(QStringLiteral("rmdatafl.mdb")) + u'\n');
    EXPECT_EQ(host.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"0");
    // CkType 'X' rows are counted as well, so neither posting table may have changed.
    EXPECT_EQ(host.value(QStringLiteral("SELECT count(*) FROM CheckEntered WHERE CkType = 'X'")), u"0");
}

} // namespace

// --folder DIR and --folder=DIR must both reach the sample's folder, and a command's own option
// must also accept the joined form.
TEST(CommandLineArguments, BothOptionFormsReachTheSameFolder)
{
    TempFolder folder;
    writeSample(folder.path(), 10, 3);
    const QString workFolder =
        QStringLiteral("WorkFolder=") + QDir(folder.path()).absoluteFilePath(QStringLiteral("Corvane"));
    for (const QStringList& args :
         {QStringList{QStringLiteral("--folder"), folder.path(), QStringLiteral("settings")},
          QStringList{QStringLiteral("--folder=") + folder.path(), QStringLiteral("settings")},
          // A command's own option in the joined form, next to a global one in the split form.
          QStringList{QStringLiteral("--folder"), folder.path(), QStringLiteral("tenants"),
                      QStringLiteral("--show=all")}}) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0) << args.join(u' ').toStdString() << run.err.toStdString();
        // The settings cases are checked by the WorkFolder line and the tenants case by its count
        // of 10.
        if (args.contains(QStringLiteral("settings")))
            EXPECT_TRUE(run.out.split(u'\n').contains(workFolder)) << run.out.toStdString();
        else
            EXPECT_TRUE(run.out.contains(QStringLiteral("Tenants Listed: 10"))) << run.out.toStdString();
    }
}

// --version, per-command help and unknown or incomplete options are all handled before start-up. A
// folder without a ledger shows this, because start-up there would end with status 4.
TEST(CommandLineArguments, HelpVersionAndUnknownOptions)
{
    TempFolder empty; // no ledger file: a command's help must not start up
    TempFolder sample;
    writeSample(sample.path(), 10, 3);
    // out and err are substrings each stream must contain; an empty string matches anything.
    struct Case {
        QStringList args;
        int status;
        const char* out;
        const char* err;
    };
    const QList<Case> cases = {
        {{QStringLiteral("--version")}, 0, "pwcrv-cli " PWCRV_VERSION "\n", ""},
        {{QStringLiteral("--folder"), empty.path(), QStringLiteral("post-rent"), QStringLiteral("--help")},
         0,
         "  post-rent [FILE] [--deposit NUMBER | --no-deposit]",
         ""},
        {{QStringLiteral("make-batch"), QStringLiteral("--help")}, 0, "write the payment batch file", ""},
        {{QStringLiteral("sample-installation"), QStringLiteral("--help")},
         0,
         "write a sample program folder",
         ""},
        {{QStringLiteral("--bogus"), QStringLiteral("settings")}, 2, "", "Unknown option 'bogus'."},
        // A command's unknown option is told before start-up, on a folder without a ledger file too.
        {{QStringLiteral("--folder"), empty.path(), QStringLiteral("post-rent"), QStringLiteral("x.csv"),
          QStringLiteral("--deposit")},
         2,
         "",
         "Missing value after '--deposit'."},
        {{QStringLiteral("--folder"), sample.path(), QStringLiteral("make-batch"), QStringLiteral("ACH"),
          QStringLiteral("--bogus=1")},
         2,
         "",
         "Unknown option 'bogus'."},
        {{QStringLiteral("--folder="), QStringLiteral("settings")}, 2, "", "--folder needs a folder"},
        {{QStringLiteral("no-such-command"), QStringLiteral("--help")},
         2,
         "",
         "unknown command no-such-command"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        const std::string name = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.status, c.status) << name << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.out))) << name << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.err))) << name << ": " << run.err.toStdString();
        // Help that succeeds must print neither start-up messages (lines with "[Paywick") nor the
        // full command list.
        if (c.status == 0 && c.args.contains(QStringLiteral("--help"))) {
            EXPECT_FALSE(run.out.contains(u"[Paywick")) << name << ": the help ran start-up";
            EXPECT_FALSE(run.out.contains(u"commands:"))
                << name << ": the command's help, not the whole help";
        }
    }
    // No Corvane folder in the empty folder means no start-up ran for any case.
    EXPECT_FALSE(QDir(empty.file(QStringLiteral("Corvane"))).exists()) << "no start-up for a command's help";
}

// With --verbose, every standard-error line carries a UTC millisecond timestamp and a pwcrv
// category, and no token, owner e-mail or nine-digit run appears. Without the option standard
// error stays empty, and QT_LOGGING_RULES can enable a single category.
TEST(CommandLineDiagnostics, VerbosePrintsEachStepOnStandardErrorAndNoBankNumbers)
{
    TempFolder folder;
    writeSample(folder.path(), 30, 8);
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    const QStringList posting{QStringLiteral("--folder"), folder.path(), QStringLiteral("--yes"),
                              QStringLiteral("post-answers")};

    CliRun run = runCli(QStringList{QStringLiteral("--verbose")} + posting);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << run.err.toStdString();
    // Matches a stamp such as 2026-12-01T09:07:13.123Z followed by a lowercase category like
    // pwcrv.ledger.
    const QRegularExpression stamped(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z pwcrv\\.[a-z]+ "));
    for (const QString& line : lines)
        EXPECT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("pwcrv.startup start-up: Paywick " PWCRV_VERSION)))
        << lines.front().toStdString();
    EXPECT_TRUE(lines.front().contains(QDir(folder.path()).absolutePath()));
    // The posting summary line must name the number of CheckDepPrinted rows the run actually
    // wrote.
    const int posted = probe.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")).toInt();
    ASSERT_GT(posted, 0);
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("pwcrv.ledger answer posting done: %1 checks posted,").arg(posted)))
        << run.err.toStdString();
    // Bank details never reach the lines: no payee token, no e-mail address and no run of digits as
    // long as a routing or account number.
    for (const QString& token :
         probe.column(QStringLiteral("SELECT OACHID FROM Owners WHERE trim(ifnull(OACHID, '')) <> '' UNION "
                                     "SELECT VACHID FROM Vendors WHERE trim(ifnull(VACHID, '')) <> '' UNION "
                                     "SELECT OEmail1 FROM Owners WHERE trim(ifnull(OEmail1, '')) <> ''")))
        EXPECT_FALSE(run.err.contains(token)) << token.toStdString();
    // Any run of nine or more digits fails the test; the message totals and counts must stay
    // shorter than that.
    EXPECT_FALSE(run.err.contains(QRegularExpression(QStringLiteral("\\d{9,}")))) << run.err.toStdString();
    // Diagnostics go only to standard error; no log file may appear in the folder.
    EXPECT_FALSE(QDir(folder.path()).entryList({QStringLiteral("*.log")}, QDir::Files).size() > 0);

    // Silent without the option; one subsystem at a time through Qt's own rules.
    TempFolder quiet;
    writeSample(quiet.path(), 30, 8);
    run = runCli(
        {QStringLiteral("--folder"), quiet.path(), QStringLiteral("--yes"), QStringLiteral("post-answers")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, QString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("pwcrv.ledger=true"));
    // This second posting on the quiet folder finds every check already posted, so the ledger
    // category reports 0 checks. The start-up category stays silent because only pwcrv.ledger is
    // enabled.
    run = runCli(
        {QStringLiteral("--folder"), quiet.path(), QStringLiteral("--yes"), QStringLiteral("post-answers")},
        environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("pwcrv.ledger answer posting done: 0 checks posted,")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("pwcrv.startup"))) << run.err.toStdString();
}

// The rent posting and the ACH batch must each log one line naming their count and total, and
// neither may log a payee token or a nine-digit run.
TEST(CommandLineDiagnostics, VerboseNamesTheRentPostingAndTheBatchWithTheirTotals)
{
    TempFolder folder;
    writeSample(folder.path(), 30, 8);
    QDir(folder.path()).mkpath(QStringLiteral("reports"));
    const QString report = folder.file(QStringLiteral("reports/export.csv"));
    // A copy of the sample report outside Corvane is given to post-rent as its file.
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("Corvane/export.csv")), report));
    SqlProbe probe(folder.file(QStringLiteral("rmdatafl.mdb")));
    const QStringList tokens =
        probe.column(QStringLiteral("SELECT OACHID FROM Owners WHERE trim(ifnull(OACHID, '')) <> '' UNION "
                                    "SELECT VACHID FROM Vendors WHERE trim(ifnull(VACHID, '')) <> ''"));
    ASSERT_FALSE(tokens.isEmpty());

    struct Case {
        QStringList command;
        QRegularExpression line;
    };
    // Both cases run in order on the same folder, so make-batch sees the ledger after the rent
    // posting. The deposit number 4242 is short enough to pass the nine-digit check.
    const QList<Case> cases = {
        {{QStringLiteral("post-rent"), report, QStringLiteral("--deposit"), QStringLiteral("4242")},
         QRegularExpression(QStringLiteral("Z pwcrv\\.download rent posting: [1-9]\\d* payments posted, "
                                           "total \\$[\\d,]+\\.\\d\\d - deposit 4242\n"))},
        {{QStringLiteral("make-batch"), QStringLiteral("ACH"), QStringLiteral("--select"),
          QStringLiteral("all")},
         QRegularExpression(
             QStringLiteral("Z pwcrv\\.payments ACH batch written: .*RM_Corvane_ACH_Payments\\.txt "
                            "with [1-9]\\d* payments, total [\\d.]+ - "))},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(QStringList{QStringLiteral("--verbose"), QStringLiteral("--folder"),
                                              folder.path(), QStringLiteral("--yes")} +
                                  c.command);
        const std::string name = c.command.front().toStdString();
        ASSERT_EQ(run.status, 0) << name << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(c.line.match(run.err).hasMatch()) << name << ": " << run.err.toStdString();
        for (const QString& token : tokens)
            EXPECT_FALSE(run.err.contains(token)) << name << ": " << token.toStdString();
        EXPECT_FALSE(run.err.contains(QRegularExpression(QStringLiteral("\\d{9,}"))))
            << run.err.toStdString();
    }
}
