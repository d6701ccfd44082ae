#include "screens.h"

#include "main_window.h"
#include "settings.h"

#include "error_report.h"
#include "menu_commands.h"
#include "payments/make_payments_window.h"
#include "payments/view_files_window.h"
#include "tools/virtual_terminal.h"

void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Rent collection.
    // Owner and vendor payment batches.
    const auto reportError = [&dialogs](const std::exception& error) { ErrorReport::show(dialogs, error); };
    const auto batchSettings = [&settings] {
        return BatchSettings{settings.ProgramFolder,     settings.WorkFolder,      settings.SiteID,
                             settings.PaymentType,       settings.OnVirtualServer, settings.PaymentsFile,
                             settings.PaymentsAnswerFile};
    };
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
    // Tenant enrolment.
    // Owner and vendor enrolment.
}
