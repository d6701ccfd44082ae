#include "screens.h"

#include "enrolment/payee_activation_view.h"
#include "enrolment/tenant_update_dialog.h"
#include "error_report.h"
#include "main_window.h"
#include "payee_wiring.h"
#include "settings.h"

void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Rent collection.
    // Owner and vendor payment batches.
    // Tenant enrolment.
    window.registerScreen(
        QStringLiteral("frmTenantUpdate"), [&settings, &dialogs](QWidget* owner) -> QWidget* {
            return new TenantUpdateDialog(
                *settings.HostDatabase, settings.WorkFolder, settings.TenantRecurringUploadFile, dialogs,
                [&dialogs](const std::exception& error) { ErrorReport::show(dialogs, error); }, owner);
        });
    // Owner and vendor enrolment.
    for (const PayeeKind kind : {PayeeKind::Owner, PayeeKind::Vendor})
        window.registerScreen(
            kind == PayeeKind::Owner ? QStringLiteral("frmActivateOwners")
                                     : QStringLiteral("frmActivateVendors"),
            [&settings, &dialogs, &platform, kind](QWidget* owner) -> QWidget* {
                return new PayeeActivationView(
                    kind, payeeSettingsOf(settings), dialogs, platform,
                    [&dialogs](const std::exception& error) { ErrorReport::show(dialogs, error); }, owner);
            });
}
