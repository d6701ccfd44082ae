#pragma once

#include "payments/batch_settings.h"
#include "settings.h"

/// The payment screen's view of the process-wide settings and of its payment type ("ACH" or "CC"),
/// for the window and the command line alike; taken afresh each time, since the menu changes the
/// type while the screen is open.
inline BatchSettings batchSettingsOf(const Settings& settings, const QString& paymentType)
{
    return {settings.ProgramFolder,
            settings.WorkFolder,
            settings.SiteID,
            paymentType,
            settings.OnVirtualServer,
            settings.PaymentsFile,
            settings.PaymentsAnswerFile};
}
