/*
 * Registers, under each main-menu button's name, either a factory that builds that button's screen
 * or a routine that it runs. Each factory receives the owning widget and builds a new screen from
 * the settings, dialogs and platform. These are captured by reference, so they have to live as
 * long as any factory or routine may still be called. The payment batch screen reads the window's
 * payment type through a callable on each use, and a screenRaised connection tells an already
 * built payment screen which batch it now makes.
 */
#include "screens.h"

#include "download/frm_download.h"
#include "enrolment/payees/payee_activation_view.h"
#include "enrolment/tenants/tenant_update_dialog.h"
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
#include "ui/error_report.h"

void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Rent collection.
    window.registerScreen(QStringLiteral("frmDownload"), [&settings, &dialogs, &platform](QWidget* owner) {
        // The download settings are built afresh each time the screen is made, and load() runs
        // before the screen is handed to the window.
        auto* screen = new FrmDownload(rentCollectionSettings(settings, platform), dialogs, platform, owner);
        screen->load();
        return static_cast<QWidget*>(screen);
    });
    // Owner and vendor payment batches.
    const auto batchSettings = [&settings, &window] {
        // Passed as a callable rather than a value, so each call reads the window's payment type
        // at that moment.
        return batchSettingsOf(settings, window.paymentType());
    };
    // batchSettings is copied into the factory because it is a local that ends with this function;
    // its own captures are references.
    window.registerScreen(QStringLiteral("frmMakePayments"), [&, batchSettings](QWidget* owner) {
        return new MakePaymentsWindow(*settings.HostDatabase, dialogs, platform, batchSettings, owner);
    });
    // One screen makes both batches: brought forward by the other button, it says which it makes now.
    QObject::connect(&window, &MainWindow::screenRaised, &window, [](const QString&, QWidget* screen) {
        // Any other raised screen is passed over, since qobject_cast gives null for it.
        if (auto* payments = qobject_cast<MakePaymentsWindow*>(screen))
            payments->showPaymentType();
    });
    // The card batch is written to the program folder, not the working folder.
    window.registerScreen(QStringLiteral("frmViewFiles"), [&](QWidget* owner) {
        // An empty payment type is passed, since only the card output path is taken from these
        // batch settings.
        return new ViewFilesWindow(settings.WorkFolder,
                                   {batchSettingsOf(settings, QString()).cardOutputPath()}, dialogs, platform,
                                   owner);
    });
    window.registerAction(QStringLiteral("cmdVirtualTerminal"),
                          [&] { VirtualTerminal::open(settings.WorkFolder, dialogs, platform); });
    // An open payment screen lists its rows again by itself once the posting has committed.
    window.registerAction(QStringLiteral("cmdPostACHPaymentFile"),
                          [&] { MenuCommands::postProcessedPayments(settings, dialogs, true); });
    // Posting history.
    window.registerScreen(QStringLiteral("frmHistory"), [&settings, &dialogs](QWidget* owner) -> QWidget* {
        return new FrmHistory(*settings.HostDatabase, dialogs, settings.WorkFolder, owner);
    });
    // Tenant enrolment.
    window.registerScreen(
        QStringLiteral("frmTenantUpdate"), [&settings, &dialogs](QWidget* owner) -> QWidget* {
            // The dialog's failures go to the general error report through the captured dialogs.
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
                // kind is captured by value, so each of the two registrations keeps its own payee
                // kind after the loop ends.
                return new PayeeActivationView(
                    kind, payeeSettingsOf(settings), dialogs, platform,
                    [&dialogs](const std::exception& error) { ErrorReport::show(dialogs, error); }, owner);
            });
}
