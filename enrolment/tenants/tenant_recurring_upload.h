#pragma once

#include "base/currency.h"

#include <QString>

#include <optional>

class Database;
class Dialogs;
class FieldValue;

/// How a run of CreateTenantRecurringUpload ended.
enum class TenantUploadOutcome {
    Written,        ///< the file holds a line for every participating tenant's unit
    NoParticipants, ///< no tenant participates: no upload file is left in the working folder
    Refused,        ///< a participating tenant has no e-mail or an unreadable amount: no file is left
    Failed          ///< the file could not be written: no file is left, the reason was shown
};

/// The processor's recurring-payment upload file for every tenant whose trimmed Paywick mark is
/// exactly "Y": one line per tenant and unit, in the ledger's own order.
///
/// Every participating tenant is checked before anything is written: a tenant without an e-mail,
/// or whose payment holds text that is not an amount, would be dropped from the processor's set-up
/// or set up with a wrong amount, so one message names every such tenant and no upload file is
/// left in the working folder (an earlier one no longer matches the marks and is removed too).
/// The processor's format has no quoting, so commas and line breaks are taken out of every value.
/// The file is written under a temporary name and moved into place when complete.
TenantUploadOutcome CreateTenantRecurringUpload(Database& db, const QString& workFolder,
                                                const QString& uploadFileName, Dialogs& dialogs);

namespace TenantRecurringUpload {

/// The header line, its two ", " separators and trailing blank included.
QString headerLine();

/// The amount a tenant's payment field sets up: Null or blank text gives no amount (an empty
/// column); an amount, or text that reads as one (an optional currency word after it, as older host
/// versions stored it: " 850.00 USD"), gives its value; anything else is not readable.
struct Amount {
    bool readable = true;
    std::optional<Currency> value; ///< empty for an empty column
};
Amount recurringAmount(const FieldValue& payment);

} // namespace TenantRecurringUpload
