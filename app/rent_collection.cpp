#include "rent_collection.h"

#include "settings.h"
#include "tools/platform.h"

DownloadSettings rentCollectionSettings(const Settings& settings, const Platform& platform)
{
    DownloadSettings download{
        settings.HostDatabase.get(),
        settings.WorkFolder,
        settings.OnVirtualServer == u"True",
        DownloadReview::userDownloadFolder(platform.environment(QStringLiteral("USERNAME"))),
        settings.RentIncomeCategory,
        settings.RentIncomeDefault,
        settings.MgmtFeeCategory,
        settings.MgmtFeeDefault,
        settings.LateFeeCategory,
        settings.LateFeeDefault};
    download.tenantPaymentsFile = settings.TenantPaymentsFile;
    return download;
}
