/*
 * Tests start-up of the payments program against a small sample installation, using scripted
 * dialogs and a fake platform. FormLoad must fill every setting and make the working folder. It
 * must also report broken installations, a ledger locked by another program, a missing preferences
 * file and a blank site ID. Each test builds its own installation in a temporary folder and runs
 * FormLoad or one of its parts. It then reads the outcome, the recorded dialog boxes, the Settings
 * fields and the ledger through an SQL probe. Further tests cover the virtual-server check with
 * its session printer, and the reading of the host's comma-delimited preferences file.
 */
#include "app/host_preferences.h"
#include "app/settings.h"
#include "app/startup.h"
#include "tests/support/broken_installation.h"
#include "tests/support/test_support.h"
#include "tools/fake_platform.h"
#include "ui/scripted_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

// The exact prompt text the site ID dialog must show.
const QString sitePrompt = QStringLiteral("Enter your company's SiteID for ACH Processing");

/// A small installation without its working folder, and everything start-up talks to.
struct Installation {
    // folder is declared first, so it is built before this body writes the sample into it.
    // Removing Corvane leaves start-up to create the working folder.
    Installation()
    {
        writeSample(folder.path(), 12, 5);
        QDir(folder.file(QStringLiteral("Corvane"))).removeRecursively();
        // The probe opens only after the sample ledger exists.
        probe = std::make_unique<SqlProbe>(folder.file(QStringLiteral("rmdatafl.mdb")));
        settings.ProgramFolder = folder.path();
    }

    Startup::Outcome load() { return Startup::FormLoad(settings, dialogs, platform); }

    // Members are destroyed in reverse order, so the probe closes the ledger before the temporary
    // folder is removed.
    TempFolder folder;
    std::unique_ptr<SqlProbe> probe;
    Settings settings;
    ScriptedDialogs dialogs;
    FakePlatform platform;
};

// Joining the gtest fixture with Installation lets each TEST_F body use folder, probe, settings,
// dialogs and platform directly.
class StartupTest : public ::testing::Test, public Installation {};

TEST_F(StartupTest, FixesEverySettingInOrder)
{
    // No box at all means nothing needed the user: the sample stores a site ID and has its
    // preferences file.
    ASSERT_EQ(load(), Startup::Outcome::Ready);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Corvane"))).isDir());
    EXPECT_EQ(settings.WorkFolder, folder.file(QStringLiteral("Corvane")));
    EXPECT_EQ(settings.DatabasePath, folder.file(QStringLiteral("rmdatafl.mdb")));
    ASSERT_TRUE(settings.HostDatabase);
    EXPECT_EQ(settings.SiteID, u"228731");
    EXPECT_FALSE(settings.OnVirtualServer);
    EXPECT_EQ(settings.PaymentsFile, u"RM_Corvane_ACH_Payments.txt");
    EXPECT_EQ(settings.PaymentsAnswerFile, u"RM_Corvane_ACH_Payments.txt.ANS");
    EXPECT_EQ(settings.OwnerAnswerFile, u"RM_Corvane_Owner_Template_Export.txt.ANS");
    EXPECT_EQ(settings.TenantPaymentsLastFile, u"RM_Corvane_Tenant_Payments_LastDownload.csv");
    EXPECT_EQ(settings.RentIncomeCategory, u"Rent Income;B-4010");
    EXPECT_EQ(settings.LateFeeDefault, u"Late Fee");
    EXPECT_EQ(Settings::version(), u"1.0.75");

    // A second start finds the working folder and leaves what is in it.
    writeBytes(folder.file(QStringLiteral("Corvane/keep.txt")), "x");
    // A fresh Settings stands for the second start, so only what is on disk carries over from the
    // first load.
    Settings again;
    again.ProgramFolder = folder.path();
    ASSERT_EQ(Startup::FormLoad(again, dialogs, platform), Startup::Outcome::Ready);
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("Corvane/keep.txt"))), QByteArray("x"));
}

TEST(StartupFailures, EachBrokenInstallationIsToldOnceAndLeavesNothingToWorkOn)
{
    // Only cases handled by the start-up front end run here; the shared table also holds cases for
    // other front ends.
    for (const BrokenInstallationCase& c : brokenInstallationCases()) {
        if (!(c.frontEnds & FrontEnds::StartUp))
            continue;
        SCOPED_TRACE(c.name);
        // The working folder is removed in each case, so the test can see whether start-up makes
        // it.
        BrokenInstallation t(c, BrokenInstallation::WorkingFolder::Removed);
        // Recorded before FormLoad, so the last check can show start-up created no program folder.
        const bool programFolderThere = QFileInfo::exists(t.programFolder());
        Settings settings;
        settings.ProgramFolder = t.programFolder();
        ScriptedDialogs dialogs;
        FakePlatform platform;
        QString problem;
        EXPECT_EQ(Startup::FormLoad(settings, dialogs, platform, Startup::LoadOptions(), &problem),
                  c.outcome);
        // Exactly one box per fault; a second box would mean the fault was reported twice.
        ASSERT_EQ(dialogs.boxes().size(), 1);
        const auto& box = dialogs.boxes().front();
        EXPECT_EQ(box.title, u"Paywick");
        EXPECT_EQ(box.icon, Dialogs::Icon::Information);
        // wholeMessage chooses between an exact match and a prefix match for each case's message.
        EXPECT_TRUE(c.wholeMessage ? box.text == t.message() : box.text.startsWith(t.message()))
            << box.text.toStdString();
        // When the settings could not be made, nothing may run on the ledger, and the reason is told.
        EXPECT_EQ(bool(settings.HostDatabase), c.outcome == Startup::Outcome::Ready);
        EXPECT_EQ(problem, t.reason());
        // The working folder is made only beside a ledger file that start-up could open and check,
        // and nothing is made in place of a missing program folder.
        EXPECT_EQ(QFileInfo(t.workingFolderPath()).isDir(), c.workingFolderMade);
        EXPECT_EQ(QFileInfo::exists(t.programFolder()), programFolderThere);
    }
}

/// Answers each Retry question from its queue after letting the other program go on: `release`
/// runs before the answer is given.
class RetryDialogs : public ScriptedDialogs {
public:
    // Set per case; when left empty, ask behaves as ScriptedDialogs::ask.
    std::function<void()> release;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        // Releasing before the answer means the ledger is already free when Retry is returned, so
        // the retried attempt can succeed.
        if (release)
            release();
        return ScriptedDialogs::ask(text, title, buttons, icon);
    }
};

TEST(StartupLocked, ALedgerHeldByAnotherProgramIsRetriedOrReported)
{
    const QString lockedText = QStringLiteral(
        "The Rentmoor data file rmdatafl.mdb is in use and locked by another program, so Paywick cannot "
        "start its work with it. Close Paywick, wait until the other program is done with the file, and "
        "start Paywick again.");
    struct Case {
        const char* name;
        const char* hostLock; ///< what the other program holds
        bool blankSiteId;     ///< the site ID must be stored, which needs the write lock
        bool offerRetry;
        QList<Dialogs::Answer> answers;
        Startup::Outcome outcome;
    };
    const QList<Case> cases = {
        {"held while the file opens, on the command line",
         "BEGIN EXCLUSIVE",
         false,
         false,
         {},
         Startup::Outcome::StoppedByError},
        {"held while the file opens, retried once it is free",
         "BEGIN EXCLUSIVE",
         false,
         true,
         {Dialogs::Answer::Yes},
         Startup::Outcome::Ready},
        {"held while the file opens, cancelled",
         "BEGIN EXCLUSIVE",
         false,
         true,
         {Dialogs::Answer::Cancel},
         Startup::Outcome::StoppedByError},
        {"held while a blank site ID is stored",
         "BEGIN IMMEDIATE; UPDATE Company SET CName1 = CName1",
         true,
         false,
         {},
         Startup::Outcome::StoppedByError},
        {"held while a blank site ID is stored, retried once it is free",
         "BEGIN IMMEDIATE; UPDATE Company SET CName1 = CName1",
         true,
         true,
         {Dialogs::Answer::Yes},
         Startup::Outcome::Ready},
    };
    for (const Case& c : cases) {
        Installation t;
        RetryDialogs dialogs;
        if (c.blankSiteId) {
            // Blanking the stored site ID makes start-up prompt for it and then write it; 3131 is
            // the reply that prompt receives.
            t.probe->exec(QStringLiteral("UPDATE Company SET CACHID = ''"));
            dialogs.reply(QStringLiteral("3131"));
        }
        for (Dialogs::Answer a : c.answers)
            dialogs.answer(a);
        // A second connection on the same ledger plays the other program holding a lock.
        SqlProbe host(t.folder.file(QStringLiteral("rmdatafl.mdb")));
        host.exec(QString::fromLatin1(c.hostLock));
        bool held = true;
        dialogs.release = [&] {
            // The lock is freed only when the first answer is Yes, and only once. After Cancel, or
            // when no question is asked, it stays held until after FormLoad.
            if (c.answers.value(0) == Dialogs::Answer::Yes && held) {
                host.exec(QStringLiteral("ROLLBACK"));
                held = false;
            }
        };
        Startup::LoadOptions options;
        options.offerRetryWhenLocked = c.offerRetry;
        // A short busy timeout makes each locked attempt fail after 100 ms instead of waiting on
        // the held lock.
        options.busyTimeoutMs = 100;
        QString problem;
        EXPECT_EQ(Startup::FormLoad(t.settings, dialogs, t.platform, options, &problem), c.outcome) << c.name;
        // The lock is dropped here if no Retry freed it, so the probe's reads below are not held
        // up by it.
        if (held)
            host.exec(QStringLiteral("ROLLBACK"));
        // No scripted reply is left over. In the blank site ID cases the prompt was shown and took
        // 3131, even when storing it then failed.
        EXPECT_EQ(dialogs.pendingReplies(), 0) << c.name;
        QStringList questions;
        for (const auto& box : dialogs.boxes())
            if (box.kind == ScriptedDialogs::Kind::Question) {
                EXPECT_EQ(box.buttons, Dialogs::Buttons::RetryCancel) << c.name;
                questions.append(box.text);
            }
        // Retry questions appear only when offerRetry is set, one for each scripted answer.
        EXPECT_EQ(questions.size(), c.answers.size()) << c.name;
        const QList<ScriptedDialogs::Box> messages = dialogs.messages();
        if (c.outcome == Startup::Outcome::Ready) {
            EXPECT_TRUE(messages.isEmpty()) << c.name;
            EXPECT_TRUE(t.settings.HostDatabase) << c.name;
            if (c.blankSiteId) {
                EXPECT_EQ(t.probe->value(QStringLiteral("SELECT CACHID FROM Company")), u"3131") << c.name;
            }
        } else {
            ASSERT_EQ(messages.size(), 1) << c.name;
            EXPECT_EQ(messages.front().text, lockedText) << c.name;
            EXPECT_EQ(problem, u"The Rentmoor data file is locked by another program.") << c.name;
            EXPECT_FALSE(t.settings.HostDatabase) << c.name;
            EXPECT_TRUE(t.settings.PaymentsAnswerFile.isEmpty()) << c.name << ": no file name is set";
            if (c.blankSiteId) {
                // The site ID stays blank in the ledger: the typed 3131 was not stored while the
                // lock was held.
                EXPECT_EQ(t.probe->value(QStringLiteral("SELECT CACHID FROM Company")), u"") << c.name;
            }
        }
    }
}

TEST_F(StartupTest, AMissingPreferencesFileIsReportedAndTheProgramGoesOn)
{
    QFile::remove(folder.file(QStringLiteral("IDFILE.DAT")));
    // Without IDFILE.DAT start-up still reaches Ready and reports the missing file in a single
    // box.
    ASSERT_EQ(load(), Startup::Outcome::Ready);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    // The box's text is the shared table's, which every front end is checked against.
    const auto& cases = brokenInstallationCases();
    const auto missing = std::find_if(cases.begin(), cases.end(), [](const BrokenInstallationCase& c) {
        return c.fault == InstallationFault::PreferencesFileMissing;
    });
    ASSERT_NE(missing, cases.end());
    // The expected text is the table's message with the program folder, in native separators,
    // filled into its placeholder.
    EXPECT_EQ(dialogs.boxes().front().text,
              QString::fromUtf8(missing->message).arg(QDir::toNativeSeparators(folder.path())));
    EXPECT_TRUE(settings.HostDatabase);
    EXPECT_EQ(settings.SiteID, u"228731");
    EXPECT_EQ(settings.PaymentsFile, u"RM_Corvane_ACH_Payments.txt");
    // The category fields that come from the preferences file stay empty.
    EXPECT_TRUE(settings.RentIncomeCategory.isEmpty());
    EXPECT_TRUE(settings.LateFeeCategory.isEmpty());
}

TEST_F(StartupTest, SiteIdIsAskedForWhileTheStoredOneIsBlank)
{
    struct Case {
        const char* stored; // nullptr for Null
        std::optional<QString> typed;
        const char* siteId;
        const char* storedAfter;
    };
    // A blank or NULL stored value brings the prompt. A typed value becomes SiteID unchanged but
    // is stored trimmed, so '  SITE 9  ' is stored as 'SITE 9'. With no answer, SiteID is empty
    // and the stored '' stays; typing blanks over blanks leaves '   ' in both places.
    const Case cases[] = {
        {"   ", QStringLiteral("  SITE 9  "), "  SITE 9  ", "SITE 9"},
        {nullptr, QStringLiteral("4411"), "4411", "4411"},
        {"", std::nullopt, "", ""},
        {"   ", QStringLiteral("   "), "   ", "   "},
    };
    for (const Case& c : cases) {
        Installation t;
        t.probe->exec(
            c.stored ? QStringLiteral("UPDATE Company SET CACHID = '%1'").arg(QString::fromLatin1(c.stored))
                     : QStringLiteral("UPDATE Company SET CACHID = NULL"));
        t.dialogs.reply(c.typed);
        ASSERT_EQ(t.load(), Startup::Outcome::Ready);
        ASSERT_EQ(t.dialogs.boxes().size(), 1);
        EXPECT_EQ(t.dialogs.boxes().front().text, sitePrompt);
        EXPECT_EQ(t.dialogs.boxes().front().title, u"Company SiteID");
        EXPECT_EQ(t.settings.SiteID, QString::fromLatin1(c.siteId));
        const QString after = t.probe->value(QStringLiteral("SELECT CACHID FROM Company"));
        if (c.stored)
            EXPECT_EQ(after, QString::fromLatin1(c.storedAfter));
        else
            EXPECT_EQ(after.isNull() ? QString() : after, QString::fromLatin1(c.storedAfter));
    }

    // A stored site ID is taken trimmed without asking; any text typed is stored as typed.
    probe->exec(QStringLiteral("UPDATE Company SET CACHID = '  77  '"));
    ASSERT_EQ(load(), Startup::Outcome::Ready);
    EXPECT_EQ(settings.SiteID, u"77");
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    // The reply holds quotes, a semicolon and SQL words. Finding it stored unchanged, with Company
    // still readable, shows it went in as a value.
    dialogs.reply(QStringLiteral("O'Neil \"7\"; DROP TABLE Company"));
    // PromptSiteID can be called on its own and asks even though a site ID is already stored.
    Startup::PromptSiteID(settings, dialogs);
    EXPECT_EQ(dialogs.boxes().front().defaultText, u"77") << "the box offers the stored site ID, trimmed";
    EXPECT_EQ(probe->value(QStringLiteral("SELECT CACHID FROM Company")),
              u"O'Neil \"7\"; DROP TABLE Company");
    // load asked nothing, so the single box is this prompt.
    EXPECT_EQ(dialogs.boxes().size(), 1);
}

TEST_F(StartupTest, VirtualServerAndItsSessionPrinter)
{
    struct Case {
        const char* computer;
        std::optional<int> session;
        const char* virtualServer;
        const char* printer;
    };
    // Only a COMPUTERNAME of RENTMOOR in that exact case marks a virtual server. There, sessions 2
    // and 12 move the default printer to their installed redirected printer. Session 7, whose
    // printer is not installed, and no session both keep Office Laser.
    const Case cases[] = {
        {"RENTMOOR", 2, "True", "Veltra Live (redirected 2)"},
        {"RENTMOOR", 12, "True", "Veltra Live (redirected 12)"},
        {"RENTMOOR", 7, "True", "Office Laser"},
        {"RENTMOOR", std::nullopt, "True", "Office Laser"},
        {"rentmoor", 2, "False", "Office Laser"},
        {"ACCOUNTS-PC", 2, "False", "Office Laser"},
    };
    for (const Case& c : cases) {
        Installation t;
        t.platform.variables.insert(QStringLiteral("COMPUTERNAME"), QString::fromLatin1(c.computer));
        t.platform.session = c.session;
        t.platform.installedPrinters = {QStringLiteral("Office Laser"),
                                        QStringLiteral("Veltra Live (redirected 2)"),
                                        QStringLiteral("Veltra Live (redirected 12)")};
        t.platform.printer = QStringLiteral("Office Laser");
        ASSERT_EQ(t.load(), Startup::Outcome::Ready);
        EXPECT_EQ(t.settings.OnVirtualServer, c.virtualServer == std::string_view("True")) << c.computer;
        EXPECT_EQ(t.platform.printer, QString::fromLatin1(c.printer)) << c.computer;
    }
    FakePlatform none;
    // Without a session the ID is the text 0; with session 3 it is 3.
    EXPECT_EQ(Startup::GetSessionID(none), u"0");
    none.session = 3;
    EXPECT_EQ(Startup::GetSessionID(none), u"3");
}

TEST(HostPreferences, ReadsTheHostsDelimitedFields)
{
    struct Case {
        const char* text;
        QStringList fields;
    };
    // Quoted fields keep their commas, and spaces around an unquoted value are dropped, so '  42 '
    // gives 42. A blank line yields no field, "" and an empty slot between commas each yield an
    // empty field, and empty text yields none.
    const Case cases[] = {
        {"\"a\",1,\"b, with comma\"\r\n  42 ,\"x\"\r\n", {"a", "1", "b, with comma", "42", "x"}},
        {"1\n2\n\n3", {"1", "2", "3"}},
        {"\"q\" ,  7\r\n\"\",,8", {"q", "7", "", "", "8"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostPreferences::readFields(QString::fromLatin1(c.text)), c.fields) << c.text;
}

TEST(HostPreferences, KeepsFieldsNineTenAndFifteenToEighteen)
{
    // Builds count fields numbered from 0, four to each CRLF-separated line. Every third field
    // from 0 is a bare number and the rest are quoted text holding a comma, so field 9 is 9 and
    // field 10 is "field 10, part".
    const auto fieldsText = [](int count) {
        QStringList lines;
        QStringList line;
        for (int i = 0; i < count; ++i) {
            line.append(i % 3 == 0 ? QString::number(i) : QStringLiteral("\"field %1, part\"").arg(i));
            if (line.size() == 4) {
                lines.append(line.join(u','));
                line.clear();
            }
        }
        if (!line.isEmpty())
            lines.append(line.join(u','));
        return lines.join(QStringLiteral("\r\n")).toLatin1();
    };
    struct Case {
        int fields;
        QStringList
            expected; // rent category, rent default, fee category, fee default, late category, late default
    };
    // Fields 9 and 10 fill the rent pair, and 15 to 18 fill the fee and late pairs. A file too
    // short for a pair leaves it as it was, so 12 fields (0 to 11) set only the rent pair and 5
    // fields set none.
    const Case cases[] = {
        {19, {"9", "field 10, part", "15", "field 16, part", "field 17, part", "18"}},
        {12, {"9", "field 10, part", "before", "before", "before", "before"}},
        {5, {"before", "before", "before", "before", "before", "before"}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeBytes(folder.file(QStringLiteral("IDFILE.DAT")), fieldsText(c.fields));
        Settings s;
        s.ProgramFolder = folder.path();
        // 'before' marks every value the load left untouched.
        s.RentIncomeCategory = s.RentIncomeDefault = s.MgmtFeeCategory = s.MgmtFeeDefault =
            s.LateFeeCategory = s.LateFeeDefault = QStringLiteral("before");
        HostPreferences::LoadIDFile(s);
        EXPECT_EQ(QStringList({s.RentIncomeCategory, s.RentIncomeDefault, s.MgmtFeeCategory, s.MgmtFeeDefault,
                               s.LateFeeCategory, s.LateFeeDefault}),
                  c.expected)
            << c.fields << " fields";
    }
}

} // namespace
