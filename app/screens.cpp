#include "screens.h"

#include "download/frm_download.h"
#include "enrolment/payee_activation_view.h"
#include "enrolment/tenant_update_dialog.h"
#include "error_report.h"
#include "history/frm_history.h"
#include "main_window.h"
#include "menu_commands.h"
#include "payee_wiring.h"
#include "payment_wiring.h"
#include "payments/make_payments_window.h"
#include "payments/view_files_window.h"
#include "rent_collection.h"
#include "settings.h"
#include "tools/virtual_terminal.h"

void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Rent collection.
    window.registerScreen(QStringLiteral("frmDownload"), [&settings, &dialogs, &platform](QWidget* owner) {
        auto* screen = new FrmDownload(rentCollectionSettings(settings, platform), dialogs, platform, owner);
        screen->load();
        return static_cast<QWidget*>(screen);
    });
    // Owner and vendor payment batches.
    const auto reportError = [&dialogs](const std::exception& error) { ErrorReport::show(dialogs, error); };
    const auto batchSettings = [&settings] { return batchSettingsOf(settings); };
    window.registerScreen(QStringLiteral("frmMakePayments"), [&, reportError, batchSettings](QWidget* owner) {
        return new MakePaymentsWindow(*settings.HostDatabase, dialogs, platform, batchSettings, reportError,
                                      owner);
    });
    window.registerScreen(QStringLiteral("frmViewFiles"), [&, reportError](QWidget* owner) {
        return new ViewFilesWindow(settings.WorkFolder, dialogs, platform, reportError, owner);
    });
    window.registerAction(QStringLiteral("cmdVirtualTerminal"),
                          [&] { VirtualTerminal::open(settings.WorkFolder, dialogs, platform); });
    // The payment screen stays open beside the menu: after the menu's answer posting its rows are
    // listed again, so that a posted check is not offered for payment a second time.
    window.registerAction(QStringLiteral("cmdPostACHPaymentFile"), [&] {
        MenuCommands::postProcessedPayments(settings, dialogs);
        if (auto* screen =
                qobject_cast<MakePaymentsWindow*>(window.openScreen(QStringLiteral("frmMakePayments"))))
            screen->refreshRows();
    });
    // Posting history.
    window.registerScreen(QStringLiteral("frmHistory"), [&settings, &dialogs](QWidget* owner) -> QWidget* {
        return new FrmHistory(*settings.HostDatabase, dialogs, settings.WorkFolder, owner);
    });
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
