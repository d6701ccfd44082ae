#pragma once

#include "ledger/engine/database.h"

#include <QString>

#include <memory>

/// Every process-wide setting of the program, fixed by start-up and passed by reference to whatever
/// needs it. The names are the host program's own.
struct Settings {
    // Where the program runs and what it works on.
    QString ProgramFolder;
    QString DatabasePath;
    std::unique_ptr<Database> HostDatabase; ///< open for the whole run; empty when it could not be opened
    QString WorkFolder;
    QString SiteID;
    bool OnVirtualServer = false; ///< on the hosted virtual server

    // The exchange files, as bare names in WorkFolder unless said otherwise.
    QString TenantRecurringUploadFile;
    QString OwnerTemplateFile;
    QString VendorTemplateFile;
    QString OwnerUploadFile;
    QString VendorUploadFile;
    QString OwnerAnswerFile;
    QString VendorAnswerFile;
    QString PaymentsFile;
    QString PaymentsAnswerFile;
    QString TenantPaymentsFile;
    QString TenantPaymentsLastFile;
    QString FileNumber;

    // The host preferences from IDFILE.DAT.
    QString RentIncomeCategory;
    QString RentIncomeDefault;
    QString MgmtFeeCategory;
    QString MgmtFeeDefault;
    QString LateFeeCategory;
    QString LateFeeDefault;

    /// The program's own version as major.minor.revision.
    static QString version();

    /// Every setting that the command line's "settings" prints, as name and value, in its order,
    /// with the flags in the host's words ("True", "False"). PaymentType keeps its place, empty: the
    /// payment screen that the menu opens owns it, not the settings.
    QList<std::pair<QString, QString>> listing() const;
};
