#pragma once

#include <functional>

#include <QString>

class Database;
class Dialogs;

/// How a run of CreateTenantExport ended.
enum class TenantExportOutcome {
    Written,  ///< the file holds the header and a line for every participating tenant's unit
    NoTenants ///< no tenant participates: no file is left in the working folder
};

/// The merge-letter export "PaywickExport.csv" in the working folder: a header and one line per
/// participating tenant and unit (a tenant with two units has two lines), vacant units left out.
///
/// Spreadsheets and word processors read this file, so a value that holds a comma, a double quote
/// or a line break is written in double quotes with inner quotes doubled; every other value is
/// written as it stands, trimmed. The file is replaced only once the new one is complete.
/// progress(done, total) is told of each participating row written, and of the read before them as (0, 0).
TenantExportOutcome CreateTenantExport(Database& db, const QString& workFolder, Dialogs& dialogs,
                                       const std::function<void(int, int)>& progress = {});

namespace TenantExport {

inline QString fileName()
{
    return QStringLiteral("PaywickExport.csv");
}

/// One value of the export as a spreadsheet reads it back.
QString csvValue(const QString& value);

} // namespace TenantExport
