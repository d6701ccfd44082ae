#pragma once

#include "enrolment/payees/payee_settings.h"
#include "settings.h"

/// The owner and vendor enrolment's view of the process-wide settings, for the screens and the
/// command line alike. Settings.HostDatabase must be open.
inline PayeeSettings payeeSettingsOf(Settings& settings)
{
    return PayeeSettings{*settings.HostDatabase,
                         settings.ProgramFolder,
                         settings.WorkFolder,
                         settings.SiteID,
                         settings.OnVirtualServer,
                         {settings.OwnerTemplateFile, settings.OwnerUploadFile, settings.OwnerAnswerFile},
                         {settings.VendorTemplateFile, settings.VendorUploadFile, settings.VendorAnswerFile}};
}
