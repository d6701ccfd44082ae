#include "screens.h"

#include "enrolment/tenant_update_dialog.h"
#include "error_report.h"
#include "main_window.h"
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
    (void)window;
    (void)settings;
    (void)dialogs;
    (void)platform;
}
