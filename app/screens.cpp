#include "screens.h"

#include "download/frm_download.h"
#include "main_window.h"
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
    // Owner and vendor enrolment.
    (void)window;
    (void)settings;
    (void)dialogs;
    (void)platform;
}
