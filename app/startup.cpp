/*
 * Runs the start-up that the window and the command line share. It opens rmdatafl.mdb in the
 * program folder and checks its schema, then makes the Corvane working folder beside it, detects
 * the virtual server, reads or asks for the site ID, and sets the exchange file names. After that
 * it loads the host preferences. Each ledger step runs through a guard that can offer Retry while
 * the file is locked. A missing folder, ledger file or field ends the program; other failures stop
 * work with the ledger and release HostDatabase; missing preferences are only reported.
 */
#include "startup.h"

#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/file_error.h"
#include "base/vb_text.h"
#include "host_preferences.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/recordset.h"
#include "ledger/host_schema_check.h"
#include "settings.h"
#include "tools/platform.h"
#include "ui/error_report.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace Startup {

namespace {

const QString paywick = QStringLiteral("Paywick");

// Each answer file name is its upload or payments file name with .ANS appended, e.g.
// RM_Corvane_ACH_Payments.txt gives RM_Corvane_ACH_Payments.txt.ANS.
void setFileNames(Settings& s)
{
    s.TenantRecurringUploadFile =
        QStringLiteral("RM_Corvane_Tenant_Recurring_Upload") + QStringLiteral(".csv");
    s.OwnerTemplateFile = QStringLiteral("RM_Corvane_Owner_Template") + QStringLiteral(".csv");
    s.VendorTemplateFile = QStringLiteral("RM_Corvane_Vendor_Template") + QStringLiteral(".csv");
    s.OwnerUploadFile = QStringLiteral("RM_Corvane_Owner_Template_Export") + QStringLiteral(".txt");
    s.VendorUploadFile = QStringLiteral("RM_Corvane_Vendor_Template_Export") + QStringLiteral(".txt");
    s.OwnerAnswerFile = s.OwnerUploadFile + QStringLiteral(".ANS");
    s.VendorAnswerFile = s.VendorUploadFile + QStringLiteral(".ANS");
    s.PaymentsFile = QStringLiteral("RM_Corvane_ACH_Payments") + QStringLiteral(".txt");
    s.PaymentsAnswerFile = s.PaymentsFile + QStringLiteral(".ANS");
    s.TenantPaymentsFile = QStringLiteral("RM_Corvane_Tenant_Payments") + QStringLiteral(".csv");
    s.TenantPaymentsLastFile =
        QStringLiteral("RM_Corvane_Tenant_Payments_LastDownload") + QStringLiteral(".csv");
}

// On the virtual server, makes current the printer redirected from the user's own session, when a
// printer of exactly that name exists; otherwise the current printer is left as it was.
void chooseVirtualServerPrinter(Platform& platform)
{
    const QString session = GetSessionID(platform);
    // "0" is also what GetSessionID gives when the session cannot be told; either way no
    // redirected printer is looked for.
    if (session == u"0")
        return;
    // For session 3 the name built ends in "(redirected 3)".
    const QString wanted = QStringLiteral("Veltra Live (redirected ") + session + u')';
    for (const QString& printer : platform.printers())
        if (printer == wanted)
            platform.setCurrentPrinter(printer);
}

} // namespace

QString GetSessionID(const Platform& platform)
{
    const auto session = platform.sessionOfCurrentProcess();
    return session ? QString::number(*session) : QStringLiteral("0");
}

namespace {

/// Runs one step on the ledger file. When another program holds the file locked and the caller
/// allows it, the user is asked whether to try again; otherwise the failure goes on to the caller.
template <typename Step> void withRetry(Dialogs& dialogs, const LoadOptions& options, Step step)
{
    // Loops until the step succeeds or an error leaves. Each Retry runs the whole step again from
    // its start, so a step must undo or redo whatever it set before failing.
    for (;;) {
        try {
            step();
            return;
        } catch (const EngineError& error) {
            // Only a lock error is retried, and only when the caller asked; every other engine
            // error leaves at once, and other exception types are never caught here.
            if (error.number() != EngineError::Locked || !options.offerRetryWhenLocked)
                throw;
            // Only Dialogs::Answer::Yes repeats the step; any other answer rethrows the lock error
            // to the caller.
            if (dialogs.ask(QStringLiteral("The Rentmoor data file rmdatafl.mdb is in use and locked by "
                                           "another program, so Paywick cannot start its work with it.\r\r"
                                           "Choose Retry once the other program is done with it, or Cancel."),
                            paywick, Dialogs::Buttons::RetryCancel,
                            Dialogs::Icon::Exclamation) != Dialogs::Answer::Yes)
                throw;
        }
    }
}

/// The input box, and the answer stored trimmed in Company.CACHID; `guard` runs each step on the file.
template <typename Guard> void promptSiteId(Settings& settings, Dialogs& dialogs, Guard guard)
{
    // The stored CACHID, trimmed, becomes the input box's default answer.
    QString current;
    guard([&] {
        Recordset company =
            settings.HostDatabase->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
        company.moveFirst();
        current = Vb::trim(company.field(QStringLiteral("CACHID")).toText());
    });
    const auto answer = dialogs.input(siteIdPrompt(), QStringLiteral("Company SiteID"), current);
    settings.SiteID = answer.value_or(QString());
    const QString trimmed = Vb::trim(settings.SiteID);
    // A blank or cancelled answer writes nothing, so CACHID keeps its old value.
    if (trimmed.isEmpty())
        return;
    // A fresh recordset is opened for the write, so a retried step starts again from the first
    // row.
    guard([&] {
        Recordset company =
            settings.HostDatabase->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
        company.moveFirst();
        company.edit();
        company.setField(QStringLiteral("CACHID"), trimmed);
        company.update();
    });
}

// A message for the box, and a one-sentence problem for the caller's problem pointer.
struct Failure {
    QString message;
    QString problem;
};

const QString notALedger = QStringLiteral(
    "The file rmdatafl.mdb in the Paywick folder is not a Rentmoor data file (%1). Make sure that Paywick "
    "is copied into the main Rentmoor folder, beside Rentmoor's own data file.");

/// What start-up says when the ledger file is there but cannot be worked with.
std::optional<Failure> ledgerFailure(const EngineError& error)
{
    // The engine's detail is preferred for %1, and its description stands in when the detail is
    // empty.
    const QString detail = error.detail().isEmpty() ? error.description() : error.detail();
    switch (error.number()) {
    case EngineError::Locked:
        return Failure{
            QStringLiteral("The Rentmoor data file rmdatafl.mdb is in use and locked by another "
                           "program, so Paywick cannot start its work with it. Close Paywick, wait "
                           "until the other program is done with the file, and start Paywick "
                           "again."),
            QStringLiteral("The Rentmoor data file is locked by another program.")};
    // A file that is not a database and a file without the expected table are both reported as not
    // a ledger.
    case EngineError::NotADatabase:
    case EngineError::TableNotFound:
        return Failure{notALedger.arg(detail), QStringLiteral("rmdatafl.mdb is not a Rentmoor data file.")};
    case EngineError::NoCurrentRecord:
        return Failure{QStringLiteral("The Rentmoor data file has no company record, so Paywick cannot read "
                                      "the company's SiteID. Set up the company in Rentmoor and start "
                                      "Paywick again."),
                       QStringLiteral("The Rentmoor data file has no company record.")};
    // No tailored message; FormLoad then shows the general error report.
    default:
        return std::nullopt;
    }
}

} // namespace

void PromptSiteID(Settings& settings, Dialogs& dialogs)
{
    // The guard runs each step once with no retry, so a locked file goes straight to the caller.
    promptSiteId(settings, dialogs, [](const auto& step) { step(); });
}

void CheckForPaymentFile(Settings& settings)
{
    // Any failure to read the preferences passes to the caller; FormLoad tells a missing file
    // apart from other failures.
    HostPreferences::LoadIDFile(settings);
}

QString siteIdPrompt()
{
    return QStringLiteral("Enter your company's SiteID for ACH Processing");
}

QString ledgerNotOpenText()
{
    return QStringLiteral(
        "Paywick could not start its work with the Rentmoor data file, so this cannot be done now. Close "
        "Paywick, mend what was reported when it started, and start Paywick again.");
}

QString companyName(Settings& settings)
{
    // With no open ledger, as after a stopped start-up, the name is empty and the engine is not
    // touched.
    if (!settings.HostDatabase)
        return {};
    try {
        Recordset company =
            settings.HostDatabase->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
        // An empty Company table gives an empty name.
        if (company.eof())
            return {};
        return Vb::trim(company.field(QStringLiteral("CName1")).toText());
    } catch (const EngineError&) {
        return {};
    }
}

Outcome FormLoad(Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Default options mean no retry on a lock and a 5000 ms busy timeout, and no problem or
    // missing-settings output is given.
    return FormLoad(settings, dialogs, platform, LoadOptions(), nullptr, nullptr);
}

QString accountSettingsMissingText(const Settings& settings)
{
    // %1 is the program folder written with the platform's native separators.
    return QStringLiteral("The account settings file IDFILE.DAT is not in the Paywick folder %1, so Paywick "
                          "has no account settings for rent income, management fees and late fees. \"Post "
                          "Rent Payments to Rentmoor ledgers\" needs them and is turned off; the other "
                          "buttons work as usual. Copy Paywick into the main Rentmoor folder, where "
                          "IDFILE.DAT is, and start it again.")
        .arg(QDir::toNativeSeparators(settings.ProgramFolder));
}

Outcome FormLoad(Settings& settings, Dialogs& dialogs, Platform& platform, const LoadOptions& options,
                 QString* problem, bool* accountSettingsMissing)
{
    // The steps that make the settings: the working folder, the ledger file, the site ID, the file
    // names. Whatever stops them stops the program's work with the ledger.
    qCInfo(lcStartup).noquote() << "start-up: Paywick" << Settings::version() << "- program folder"
                                << settings.ProgramFolder << "- computer"
                                << platform.environment(QStringLiteral("COMPUTERNAME")) << "- user"
                                << platform.environment(QStringLiteral("USERNAME"));
    // Logs the reason and releases the ledger so nothing later uses a half-checked file. It also
    // hands the reason to the caller and yields StoppedByError. The EndProgram paths use it only
    // for these effects.
    const auto stop = [&](const QString& why) {
        qCWarning(lcStartup).noquote() << "start-up stopped:" << why;
        settings.HostDatabase.reset();
        if (problem)
            *problem = why;
        return Outcome::StoppedByError;
    };
    // Binds the caller's dialogs and options, so each ledger step below is retried as LoadOptions
    // allows.
    const auto guard = [&](const auto& step) { withRetry(dialogs, options, step); };
    const QDir program(settings.ProgramFolder);
    const QString shownFolder = QDir::toNativeSeparators(settings.ProgramFolder);
    try {
        // Without its folder the program has nothing to work on; the host's "Path/File access
        // error" would not say which folder or why.
        if (!program.exists()) {
            dialogs.message(QStringLiteral("The Paywick folder %1 does not exist, so Paywick cannot find the "
                                           "Rentmoor data file in it. Start Paywick from the main Rentmoor "
                                           "folder, where Rentmoor's data file rmdatafl.mdb is.")
                                .arg(shownFolder),
                            paywick, Dialogs::Icon::Information);
            stop(QStringLiteral("The Paywick folder %1 does not exist.").arg(shownFolder));
            return Outcome::EndProgram;
        }
        // The ledger is always rmdatafl.mdb directly in the program folder.
        settings.DatabasePath = program.filePath(QStringLiteral("rmdatafl.mdb"));

        guard([&] {
            // The old handle is released before the new open, so after a failed open HostDatabase
            // is empty rather than holding an earlier connection.
            settings.HostDatabase.reset();
            settings.HostDatabase = std::make_unique<Database>(settings.DatabasePath, options.busyTimeoutMs);
        });

        // What the postings rely on is checked before any command can post into the file.
        QStringList lacks;
        guard([&] {
            // A file without the company table is no ledger at all, and is named so.
            settings.HostDatabase->tableInfo(QStringLiteral("Company"));
            // An empty list lets start-up go on.
            lacks = HostSchemaCheck::missing(*settings.HostDatabase);
        });
        if (!lacks.isEmpty()) {
            dialogs.message(
                QStringLiteral("The file rmdatafl.mdb in the Paywick folder lacks what Paywick needs "
                               "to post payments: %1. Make sure that Paywick is copied into the "
                               "main Rentmoor folder, beside Rentmoor's own data file.")
                    .arg(lacks.join(QStringLiteral(", "))),
                paywick, Dialogs::Icon::Information);
            return stop(
                QStringLiteral("The Rentmoor data file lacks %1.").arg(lacks.join(QStringLiteral(", "))));
        }

        // The working folder is made only beside a ledger file: a start from any other folder
        // leaves no trace there.
        const QString workFolder = program.filePath(QStringLiteral("Corvane"));
        // mkdir fails both when a file of that name exists and when the program folder takes no
        // new folder; the lines below tell the two apart.
        if (!QDir(workFolder).exists() && !program.mkdir(QStringLiteral("Corvane"))) {
            const QString shownWork = QDir::toNativeSeparators(workFolder);
            // Anything still at the path after a failed mkdir is not a folder, so it is taken as a
            // file in the way.
            const QString cause =
                QFileInfo::exists(workFolder)
                    ? QStringLiteral("a file of that name is in the way")
                    : QStringLiteral("the Paywick folder takes no new folder (is it read-only?)");
            dialogs.message(QStringLiteral("Paywick cannot make its working folder %1: %2. Paywick keeps its "
                                           "payment files there; mend this and start Paywick again.")
                                .arg(shownWork, cause),
                            paywick, Dialogs::Icon::Information);
            return stop(
                QStringLiteral("Paywick cannot make its working folder %1: %2.").arg(shownWork, cause));
        }
        settings.WorkFolder = workFolder;

        // The virtual server is recognised only by its computer name, compared exactly and
        // case-sensitively.
        settings.OnVirtualServer = platform.environment(QStringLiteral("COMPUTERNAME")) == u"RENTMOOR";
        if (settings.OnVirtualServer)
            chooseVirtualServerPrinter(platform);

        // The raw field is kept so that a null value and a blank one both lead to the prompt.
        FieldValue siteId;
        guard([&] {
            Recordset company =
                settings.HostDatabase->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
            company.moveFirst();
            siteId = company.field(QStringLiteral("CACHID"));
        });
        // A null or all-blank CACHID asks the user, through the same retrying guard; otherwise the
        // stored ID is used, trimmed.
        if (siteId.isNull() || Vb::trim(siteId.toText()).isEmpty())
            promptSiteId(settings, dialogs, guard);
        else
            settings.SiteID = Vb::trim(siteId.toText());

        // Set last, so the names are filled only when every earlier step has succeeded.
        setFileNames(settings);
    } catch (const EngineError& error) {
        // A missing ledger file ends the program rather than only stopping work with the ledger.
        if (error.number() == EngineError::FileNotFound) {
            dialogs.message(
                QStringLiteral("Rentmoor data file not found - be sure that the Paywick Program is copied "
                               "into the same directory or folder as the main Rentmoor Program.") +
                    QStringLiteral("\r\rPaywick looked for rmdatafl.mdb in the folder %1.").arg(shownFolder),
                paywick, Dialogs::Icon::Information);
            stop(QStringLiteral("The Rentmoor data file rmdatafl.mdb is not in the Paywick folder."));
            return Outcome::EndProgram;
        }
        // A missing field in the Company row ends the program too.
        if (error.number() == EngineError::ItemNotFound) {
            dialogs.message(QStringLiteral("Company Paywick field not found"), paywick,
                            Dialogs::Icon::Information);
            stop(QStringLiteral("The Rentmoor data file has no Paywick field in its company record."));
            return Outcome::EndProgram;
        }
        // Known ledger states get their own message and problem; all others fall to the general
        // report below.
        if (const auto failure = ledgerFailure(error)) {
            dialogs.message(failure->message, paywick, Dialogs::Icon::Information);
            return stop(failure->problem);
        }
        ErrorReport::show(dialogs, error);
        return stop(ErrorReport::text(error));
    } catch (const UnansweredPrompt&) {
        settings.HostDatabase.reset();
        throw;
    } catch (const std::exception& error) {
        ErrorReport::show(dialogs, error);
        return stop(ErrorReport::text(error));
    }

    // The host preferences come after the settings: without them the program goes on, and the rent
    // posting reports the missing account categories in its own words.
    try {
        // Reached only when every settings step above has finished.
        CheckForPaymentFile(settings);
    } catch (const UnansweredPrompt&) {
        // Passed on as in the settings steps, but here the ledger stays open.
        throw;
    } catch (const FileError& error) {
        // Any file error marks the account settings as missing, so the rent posting has no
        // accounts to post to.
        if (accountSettingsMissing)
            *accountSettingsMissing = true;
        // A file error other than not-found gets the general report and start-up still ends Ready;
        // only a missing file gets the message that names the folder.
        if (error.number() != FileError::FileNotFound) {
            ErrorReport::show(dialogs, error);
            return Outcome::Ready;
        }
        dialogs.message(accountSettingsMissingText(settings), paywick, Dialogs::Icon::Information);
    } catch (const std::exception& error) {
        if (accountSettingsMissing)
            *accountSettingsMissing = true;
        ErrorReport::show(dialogs, error);
    }
    return Outcome::Ready;
}

} // namespace Startup
