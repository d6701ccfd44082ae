#include "screens.h"

#include "download/frm_download.h"
#include "enrolment/payee_activation_view.h"
#include "enrolment/tenant_update_dialog.h"
#include "error_report.h"
#include "main_window.h"
#include "payee_wiring.h"
#include "rent_collection.h"
#include "settings.h"

void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Rent collection.
    window.registerScreen(QStringLiteral("frmDownload"), [&settings, &dialogs, &platform](QWidget* owner) {
        auto* screen = new FrmDownload(rentCollectionSettings(settings, platform), dialogs, platform, owner);
        screen->load();
        return static_cast<QWidget*>(screen);
    });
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
