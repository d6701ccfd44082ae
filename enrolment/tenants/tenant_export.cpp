/*
 * Builds the merge-letter CSV of participating tenants. It reads the tenant join once through
 * TenantJoinRows, taking only the exported fields, and keeps rows whose trimmed mark is exactly
 * "Y" and whose trimmed first name is not "VACANT". It writes a header plus one line per kept row,
 * with each value trimmed and passed through csvValue. With no kept rows, any earlier export is
 * removed and the user is told; otherwise the file is written and its name and folder are shown.
 */
#include "tenant_export.h"

#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"
#include "ledger/host_queries.h"
#include "tenant_join_rows.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace TenantExport {

// Only a comma, a double quote, CR or LF forces quoting. For example, a,"b" becomes "a,""b"""
// (inner quotes doubled, outer ones added), while 850.00 comes back unchanged.
QString csvValue(const QString& value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); }))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace TenantExport

TenantExportOutcome CreateTenantExport(Database& db, const QString& workFolder, Dialogs& dialogs,
                                       const std::function<void(int, int)>& progress)
{
    // Wraps the optional callback so each step can report without testing it first.
    const auto report = [&](int done, int total) {
        if (progress)
            progress(done, total);
    };
    report(0, 0);
    const QString title = QStringLiteral("Rentmoor Paywick Export");
    const QString path = QDir(workFolder).filePath(TenantExport::fileName());
    // The query's own test follows the engine's text comparison; the exact "Y" is decided here.
    const QStringList exported{
        QStringLiteral("TFirstName1"), QStringLiteral("TLastName1"), QStringLiteral("PropName"),
        QStringLiteral("UAddress"),    QStringLiteral("TAddress"),   QStringLiteral("TCity"),
        QStringLiteral("TState"),      QStringLiteral("TZip"),       QStringLiteral("TEmail1"),
        QStringLiteral("TEmail2"),     QStringLiteral("TPhone1"),    QStringLiteral("TPhone2")};
    // TenantID and TACH are read first and the exported fields follow in header order, so the
    // columns list lines up with the header names after Tenant ID.
    const TenantJoinRows rows(db,
                              HostQueries::tenantJoin() + QStringLiteral(" WHERE Trim(Tenants.TACH) = 'Y'"),
                              QStringList{QStringLiteral("TenantID"), QStringLiteral("TACH")} + exported);
    const qsizetype tenantId = rows.column(QStringLiteral("TenantID"));
    const qsizetype mark = rows.column(QStringLiteral("TACH"));
    const qsizetype firstName = rows.column(QStringLiteral("TFirstName1"));
    QList<qsizetype> columns;
    for (const QString& field : exported)
        columns.append(rows.column(field));

    QStringList lines{QStringLiteral("Tenant ID,Tenant First Name,Tenant LastName,Property/Building Name,"
                                     "Rental Unit Address,Tenant Mailing Address,Tenant Mailing City,"
                                     "Tenant Mailing State,Tenant Mailing Zip,Tenant Email Address 1,"
                                     "Tenant Email Address 2,Tenant Phone 1,Tenant Phone 2")};
    // Progress counts every row read, skipped or not, so done runs from 0 to size - 1 in the loop
    // and reaches the total only after it.
    for (qsizetype row = 0; row < rows.size(); ++row) {
        report(int(row), int(rows.size()));
        if (Vb::trim(rows.text(row, mark)) != u"Y" || Vb::trim(rows.text(row, firstName)) == u"VACANT")
            continue;
        // The ID column is the tenant ID prefixed with T, neither trimmed nor quoted; every other
        // value is trimmed and then quoted only if needed.
        QStringList values{u'T' + rows.text(row, tenantId)};
        for (const qsizetype column : columns)
            values.append(TenantExport::csvValue(Vb::trim(rows.text(row, column))));
        lines.append(values.join(u','));
    }

    // Only the header line means no row qualified.
    if (lines.size() == 1) {
        // An earlier export would otherwise pass for this run's.
        QFile::remove(path);
        dialogs.message(QStringLiteral("There are no Paywick tenants selected. No export file was created"),
                        title, Dialogs::Icon::None);
        return TenantExportOutcome::NoTenants;
    }
    report(int(rows.size()), int(rows.size()));
    TextFile::write(path, lines);
    // The logged count leaves out the header line.
    qCInfo(lcEnrolment).noquote() << "tenant export written:" << path << "with" << lines.size() - 1
                                  << "tenants";
    dialogs.message(QStringLiteral("Export File Created\rFile Name: %1\rFile Path: %2")
                        .arg(TenantExport::fileName(), QDir::toNativeSeparators(path)),
                    title, Dialogs::Icon::Information);
    return TenantExportOutcome::Written;
}
