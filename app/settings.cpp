/*
 * Gives the program's version and the ordered name-and-value list that the command line's settings
 * output prints.
 */
#include "settings.h"

QString Settings::version()
{
    // PWCRV_VERSION must expand to a string literal, since QStringLiteral accepts only literals.
    return QStringLiteral(PWCRV_VERSION);
}

QList<std::pair<QString, QString>> Settings::listing() const
{
    // The order here is the printed order. FileNumber is not listed. PaymentType is always empty
    // and kept only for its position. OnVirtualServer is spelled True or False, as in the host's
    // listing.
    return {
        {QStringLiteral("ProgramFolder"), ProgramFolder},
        {QStringLiteral("DatabasePath"), DatabasePath},
        {QStringLiteral("WorkFolder"), WorkFolder},
        {QStringLiteral("SiteID"), SiteID},
        {QStringLiteral("OnVirtualServer"),
         OnVirtualServer ? QStringLiteral("True") : QStringLiteral("False")},
        {QStringLiteral("PaymentType"), QString()},
        {QStringLiteral("TenantRecurringUploadFile"), TenantRecurringUploadFile},
        {QStringLiteral("OwnerTemplateFile"), OwnerTemplateFile},
        {QStringLiteral("VendorTemplateFile"), VendorTemplateFile},
        {QStringLiteral("OwnerUploadFile"), OwnerUploadFile},
        {QStringLiteral("VendorUploadFile"), VendorUploadFile},
        {QStringLiteral("OwnerAnswerFile"), OwnerAnswerFile},
        {QStringLiteral("VendorAnswerFile"), VendorAnswerFile},
        {QStringLiteral("PaymentsFile"), PaymentsFile},
        {QStringLiteral("PaymentsAnswerFile"), PaymentsAnswerFile},
        {QStringLiteral("TenantPaymentsFile"), TenantPaymentsFile},
        {QStringLiteral("TenantPaymentsLastFile"), TenantPaymentsLastFile},
        {QStringLiteral("RentIncomeCategory"), RentIncomeCategory},
        {QStringLiteral("RentIncomeDefault"), RentIncomeDefault},
        {QStringLiteral("MgmtFeeCategory"), MgmtFeeCategory},
        {QStringLiteral("MgmtFeeDefault"), MgmtFeeDefault},
        {QStringLiteral("LateFeeCategory"), LateFeeCategory},
        {QStringLiteral("LateFeeDefault"), LateFeeDefault},
    };
}
