#pragma once

#include "enrolment/grid/participation_grid.h"
#include "tenant_export.h"
#include "tenant_recurring_upload.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Database;
class Dialogs;

/// frmTenantUpdate, the tenant participation screen: every tenant with owner, property and unit,
/// and the Paywick column in which the user marks who takes part in the recurring-payment service
/// ('Y' yes, 'N' no, 'D' delete from the service). Edits write Tenants.TACH through the grid's
/// dynaset over the tenant join. Closing the screen after a change writes the processor's
/// recurring-payment upload file; an upload that was refused or failed is remembered in the
/// program's own preferences, so the next close writes it even without an edit.
class TenantUpdate {
public:
    /// Columns of gridACH by index.
    enum Column {
        OID,
        PID,
        TID,
        OwnerLast,
        OwnerFirst,
        PropertyName,
        RentalUnitAddress,
        TenantLast,
        TenantFirst,
        Payment,
        Paywick,
        Email1
    };
    enum SortBy { OwnerName, PropertyBuildingName, RentalUnitAddressSort, TenantName, PaywickSort };
    enum Display { ShowPaywickTenants, ShowAllTenants };

    /// The option lists' items, in their order.
    static QStringList sortItems();
    static QStringList displayItems();
    /// Preference key of an upload that is still owed.
    static QString pendingUploadKey() { return QStringLiteral("TenantRecurringUpload/Pending"); }

    TenantUpdate(Database& db, const QString& workFolder, const QString& uploadFileName, Dialogs& dialogs);
    ~TenantUpdate();
    TenantUpdate(const TenantUpdate&) = delete;
    TenantUpdate& operator=(const TenantUpdate&) = delete;

    /// Form_Load: hides OID and PID, gives Email1 no width, shows all tenants sorted by rental unit
    /// address.
    void load();

    int sortBy() const { return m_sortBy; }
    int display() const { return m_display; }
    /// optSortBy's change: rebuilds the grid.
    void setSortBy(int item);
    /// optDisplay's change: rebuilds the grid, except for the one change made during load.
    void setDisplay(int item);

    /// Rebuilds the query, the column widths, the record source and the row count.
    void GridSQL();
    const QString& query() const { return m_query; }
    /// labCount.
    QString labCount() const { return QString::number(m_count); }

    RecordsetModel& grid() { return m_grid.model(); }
    const RecordsetModel& grid() const { return m_grid.model(); }
    DataControl& dataACH() { return m_grid.control(); }
    /// The columns a user sees (visible, with a width), in order.
    QList<int> visibleColumns() const { return m_grid.visibleColumns(); }
    /// One row's visible cells as the grid shows them.
    QStringList rowCells(int row) const { return m_grid.rowCells(row); }

    /// Types a value into a row's Paywick cell: true when the edit was accepted and written.
    bool editPaywick(int row, const QString& value);
    /// The rows whose TID is this tenant number.
    QList<int> rowsOfTenant(const QString& tenantId) const;

    bool changed() const { return m_grid.changed(); }
    bool selectAllChecked() const { return m_selectAll; }
    /// chkSelectAll clicked into the given state: asks, then marks every listed tenant "Y" or "N"
    /// in one unit of work (a tenant listed once per unit is marked once) and counts as a change.
    /// progress(done, total) may return false to cancel, which changes nothing. True when the
    /// tenants were marked.
    bool selectAllClicked(bool checked, const std::function<bool(int, int)>& progress = {});

    /// cmdExport: asks, then writes the tenant export file. Empty when the user said No.
    /// progress(done, total) as CreateTenantExport tells it, once the question is answered.
    std::optional<TenantExportOutcome> exportClicked(const std::function<void(int, int)>& progress = {});

    /// The screen unloads (Save and Exit, or the window closed): writes the upload file when the
    /// screen changed anything or an earlier upload is still owed. Empty when nothing was to write.
    std::optional<TenantUploadOutcome> unload();

private:
    void refresh();

    Database& m_db;
    QString m_workFolder;
    QString m_uploadFileName;
    Dialogs& m_dialogs;
    ParticipationGrid m_grid;
    QString m_query;
    qsizetype m_count = 0;
    int m_sortBy = -1;
    int m_display = -1;
    bool m_loading = false;
    bool m_selectAll = false;
    bool m_unloaded = false;
};
