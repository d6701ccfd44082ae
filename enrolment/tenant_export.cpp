/*
 * Writes the tenant export. The file has one header line, then one comma-separated line for each
 * tenant marked for Paywick: a 'T' before the tenant ID, followed by the twelve fields. The rows
 * are read in one pass through TenantJoinRows and filtered again here. When no tenant qualifies,
 * any earlier file is removed and nothing is written. In both cases the user sees a message.
 */
#include "tenant_export.h"

#include "base/dialogs.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"
#include "ledger/host_queries.h"
#include "tenant_join_rows.h"

#include <QDir>
#include <QFile>

namespace TenantExport {

QString csvValue(const QString& value)
{
    // A value is quoted only when it holds a comma, a double quote, a CR or an LF, and each double
    // quote inside it is doubled. Example: a"b,c becomes "a""b,c", while abc is returned
    // unchanged.
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); }))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace TenantExport

TenantExportOutcome CreateTenantExport(Database& db, const QString& workFolder, Dialogs& dialogs)
{
    const QString title = QStringLiteral("Rentmoor Paywick Export");
    const QString path = QDir(workFolder).filePath(TenantExport::fileName());
    // The query's own test follows the engine's text comparison; the exact "Y" is decided here.
    static const char* const fields[] = {"TFirstName1", "TLastName1", "PropName", "UAddress",
                                         "TAddress",    "TCity",      "TState",   "TZip",
                                         "TEmail1",     "TEmail2",    "TPhone1",  "TPhone2"};
    QStringList read{QStringLiteral("TenantID"), QStringLiteral("TACH")};
    for (const char* field : fields)
        read.append(QString::fromLatin1(field));
    const TenantJoinRows rows(
        db, HostQueries::tenantJoin() + QStringLiteral(" WHERE Trim(Tenants.TACH) = 'Y'"), read);

    QStringList lines{QStringLiteral("Tenant ID,Tenant First Name,Tenant LastName,Property/Building Name,"
                                     "Rental Unit Address,Tenant Mailing Address,Tenant Mailing City,"
                                     "Tenant Mailing State,Tenant Mailing Zip,Tenant Email Address 1,"
                                     "Tenant Email Address 2,Tenant Phone 1,Tenant Phone 2")};
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // A row is skipped when its mark is not exactly Y after trimming, or when its trimmed
        // first name is VACANT.
        if (Vb::trim(rows.text(row, QStringLiteral("TACH"))) != u"Y" ||
            Vb::trim(rows.text(row, QStringLiteral("TFirstName1"))) == u"VACANT")
            continue;
        // The ID is written without trimming or quoting, so ID 42 becomes T42. This column and the
        // twelve fields make up the thirteen columns of the header.
        QStringList values{u'T' + rows.text(row, QStringLiteral("TenantID"))};
        for (const char* field : fields)
            values.append(TenantExport::csvValue(Vb::trim(rows.text(row, QString::fromLatin1(field)))));
        lines.append(values.join(u','));
    }

    // A list holding only the header line means that no tenant passed the filter.
    if (lines.size() == 1) {
        // An earlier export would otherwise pass for this run's.
        QFile::remove(path);
        dialogs.message(QStringLiteral("There are no Paywick tenants selected. No export file was created"),
                        title, Dialogs::Icon::None);
        return TenantExportOutcome::NoTenants;
    }
    TextFile::write(path, lines);
    dialogs.message(QStringLiteral("Export File Created\rFile Name: %1\rFile Path: %2")
                        .arg(TenantExport::fileName(), QDir::toNativeSeparators(path)),
                    title, Dialogs::Icon::Information);
    return TenantExportOutcome::Written;
}
