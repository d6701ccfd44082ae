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
    /// The grid's columns by index.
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
    enum SortOption { OwnerName, PropertyBuildingName, RentalUnitAddressSort, TenantName, PaywickSort };
    enum DisplayOption { ShowPaywickTenants, ShowAllTenants };

    /// The texts of the sort and display options, in their order.
    static QStringList sortOptions();
    static QStringList displayOptions();
    /// Preference key of an upload that is still owed.
    static QString pendingUploadKey() { return QStringLiteral("TenantRecurringUpload/Pending"); }

    TenantUpdate(Database& db, const QString& workFolder, const QString& uploadFileName, Dialogs& dialogs);
    ~TenantUpdate();
    TenantUpdate(const TenantUpdate&) = delete;
    TenantUpdate& operator=(const TenantUpdate&) = delete;

    /// Form_Load: hides OID and PID, gives Email1 no width, shows all tenants sorted by rental unit
    /// address.
    void load();

    int sortOption() const { return m_sortOption; }
    int displayOption() const { return m_displayOption; }
    /// Another sort option: the rows are listed again.
    void setSortOption(int option);
    /// Another display option: the rows are listed again, except for the one change made during load.
    void setDisplayOption(int option);

    /// Rebuilds the query, the column widths, the record source and the row count.
    void GridSQL();
    const QString& query() const { return m_query; }
    /// How many rows are listed, and the words the screen shows before that number.
    int listedCount() const { return int(m_listedCount); }
    QString listedTitle() const;
    /// The title and the count, as the screen shows them side by side: "Tenants Listed: 11".
    QString listedCaption() const;

    RecordsetModel& grid() { return m_grid.model(); }
    const RecordsetModel& grid() const { return m_grid.model(); }
    /// The columns a user sees (visible, with a width), in order.
    QList<int> visibleColumns() const { return m_grid.visibleColumns(); }
    /// One row's visible cells as the grid shows them.
    QStringList rowCells(int row) const { return m_grid.rowCells(row); }

    /// Types a participation mark into a row, as the user would: true when it was accepted and
    /// written.
    bool enterMark(int row, const QString& mark);
    /// The rows whose TID is this tenant number.
    QList<int> rowsOfTenant(const QString& tenantId) const;

    bool changed() const { return m_grid.changed(); }
    /// Whether the last select-all took every listed tenant in (true) or out (false), asked or not.
    bool allSelected() const { return m_allSelected; }
    /// Select or de-select all: asks, then marks every listed tenant "Y" (selected) or "N" in one
    /// unit of work (a tenant listed once per unit is marked once) and counts as a change.
    /// progress(done, total) may return false to cancel, which changes nothing. True when the
    /// tenants were marked.
    bool selectAll(bool selected, const std::function<bool(int, int)>& progress = {});

    /// Asks, then writes the tenant export file. Empty when the user said No.
    /// progress(done, total) as CreateTenantExport tells it, once the question is answered.
    std::optional<TenantExportOutcome> exportFile(const std::function<void(int, int)>& progress = {});

    /// The screen closes (Save and Exit, or the window closed), once: writes the upload file when
    /// the screen changed anything or an earlier upload is still owed. Empty when nothing was to
    /// write.
    std::optional<TenantUploadOutcome> close();

private:
    void refresh();

    Database& m_db;
    QString m_workFolder;
    QString m_uploadFileName;
    Dialogs& m_dialogs;
    ParticipationGrid m_grid;
    QString m_query;
    qsizetype m_listedCount = 0;
    int m_sortOption = -1;
    int m_displayOption = -1;
    bool m_loading = false;
    bool m_allSelected = false;
    bool m_closed = false;
};
