#include "screens.h"

#include "enrolment/payee_activation_view.h"
#include "error_report.h"
#include "main_window.h"
#include "payee_wiring.h"
#include "settings.h"

void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Rent collection.
    // Owner and vendor payment batches.
    // Tenant enrolment.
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
    (void)window;
    (void)settings;
    (void)dialogs;
    (void)platform;
}
