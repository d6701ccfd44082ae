#include "screens.h"

#include "main_window.h"
#include "settings.h"

void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform)
{
    // Rent collection.
    // Owner and vendor payment batches.
    // Tenant enrolment.
    // Owner and vendor enrolment.
    (void)window;
    (void)settings;
    (void)dialogs;
    (void)platform;
}
