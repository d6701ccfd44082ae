#pragma once

#include "payments/batch_settings.h"
#include "settings.h"

/// The payment screen's view of the process-wide settings, for the window and the command line
/// alike; taken afresh each time, since the menu changes PaymentType while the screen is open.
inline BatchSettings batchSettingsOf(const Settings& settings)
{
    return {settings.ProgramFolder,     settings.WorkFolder,      settings.SiteID,
            settings.PaymentType,       settings.OnVirtualServer, settings.PaymentsFile,
            settings.PaymentsAnswerFile};
}
