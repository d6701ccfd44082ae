/*
 * Builds the rent collection screen's download settings from the process-wide settings. It adds
 * the current user's download folder and the six host preference values for rent income, late fees
 * and management fees.
 */
#include "rent_collection.h"

#include "settings.h"
#include "tools/platform.h"

DownloadSettings rentCollectionSettings(const Settings& settings, const Platform& platform)
{
    DownloadSettings download{
        settings.HostDatabase.get(),
        settings.WorkFolder,
        settings.OnVirtualServer,
        DownloadReview::userDownloadFolder(platform.environment(QStringLiteral("USERNAME"))),
        {.rentIncomeCategory = settings.RentIncomeCategory,
         .rentIncomeDefault = settings.RentIncomeDefault,
         .lateFeeCategory = settings.LateFeeCategory,
         .lateFeeDefault = settings.LateFeeDefault,
         .mgmtFeeCategory = settings.MgmtFeeCategory,
         .mgmtFeeDefault = settings.MgmtFeeDefault}};
    // A bare file name from start-up, assigned onto the built value after its braced construction.
    download.tenantPaymentsFile = settings.TenantPaymentsFile;
    return download;
}
