#include "startup.h"

#include "base/dialogs.h"
#include "base/file_error.h"
#include "base/vb_text.h"
#include "error_report.h"
#include "host_preferences.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/recordset.h"
#include "settings.h"
#include "tools/platform.h"

#include <QDir>

namespace Startup {

namespace {

const QString paywick = QStringLiteral("Paywick");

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

void chooseVirtualServerPrinter(Platform& platform)
{
    const QString session = GetSessionID(platform);
    if (session == u"0")
        return;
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

void PromptSiteID(Settings& settings, Dialogs& dialogs)
{
    Recordset company = settings.HostDatabase->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
    company.moveFirst();
    const QString current = Vb::trim(company.field(QStringLiteral("CACHID")).toText());
    const auto answer = dialogs.input(siteIdPrompt(), QStringLiteral("Company SiteID"), current);
    settings.SiteID = answer.value_or(QString());
    const QString trimmed = Vb::trim(settings.SiteID);
    if (trimmed.isEmpty())
        return;
    company.edit();
    company.setField(QStringLiteral("CACHID"), trimmed);
    company.update();
}

void CheckForPaymentFile(Settings& settings)
{
    HostPreferences::LoadIDFile(settings);
}

QString siteIdPrompt()
{
    return QStringLiteral("Enter your company's SiteID for ACH Processing");
}

QString ledgerNotOpenText()
{
    return QStringLiteral(
        "The Rentmoor data file could not be opened when Paywick started, so this cannot be done "
        "now. Close Paywick, make sure that rmdatafl.mdb is in the Paywick folder, and start "
        "Paywick again.");
}

Outcome FormLoad(Settings& settings, Dialogs& dialogs, Platform& platform)
{
    try {
        const QDir program(settings.ProgramFolder);
        if (!QDir(program.filePath(QStringLiteral("Corvane"))).exists() &&
            !program.mkdir(QStringLiteral("Corvane")))
            throw FileError(FileError::PathFileAccess, QStringLiteral("Path/File access error"),
                            program.filePath(QStringLiteral("Corvane")));
        settings.WorkFolder = program.filePath(QStringLiteral("Corvane"));
        settings.DatabasePath = program.filePath(QStringLiteral("rmdatafl.mdb"));

        settings.HostDatabase = std::make_unique<Database>(settings.DatabasePath);

        settings.OnVirtualServer = platform.environment(QStringLiteral("COMPUTERNAME")) == u"RENTMOOR"
                                       ? QStringLiteral("True")
                                       : QStringLiteral("False");
        if (settings.OnVirtualServer == u"True")
            chooseVirtualServerPrinter(platform);

        {
            Recordset company =
                settings.HostDatabase->openRecordset(QStringLiteral("Company"), RecordsetType::Table);
            company.moveFirst();
            const FieldValue siteId = company.field(QStringLiteral("CACHID"));
            if (siteId.isNull() || Vb::trim(siteId.toText()).isEmpty())
                PromptSiteID(settings, dialogs);
            else
                settings.SiteID = Vb::trim(siteId.toText());
        }

        setFileNames(settings);
        CheckForPaymentFile(settings);
        return Outcome::Ready;
    } catch (const EngineError& error) {
        if (error.number() == EngineError::FileNotFound) {
            dialogs.message(
                QStringLiteral("Rentmoor data file not found - be sure that the Paywick Program is copied "
                               "into the same directory or folder as the main Rentmoor Program."),
                paywick, Dialogs::Icon::Information);
            return Outcome::EndProgram;
        }
        if (error.number() == EngineError::ItemNotFound) {
            dialogs.message(QStringLiteral("Company Paywick field not found"), paywick,
                            Dialogs::Icon::Information);
            return Outcome::EndProgram;
        }
        ErrorReport::show(dialogs, error);
    } catch (const UnansweredPrompt&) {
        throw;
    } catch (const std::exception& error) {
        ErrorReport::show(dialogs, error);
    }
    return Outcome::StoppedByError;
}

} // namespace Startup
