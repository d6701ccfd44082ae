#pragma once

#include "enrolment/grid/enrolment_grid_dialog.h"
#include "tenant_update.h"

class DataGrid;
class QCheckBox;
class QLabel;

/// The window of frmTenantUpdate ("Paywick Tenant Update"): lays out the controls over the screen
/// model and forwards their events to it. The grid reads its rows from the ledger as it scrolls,
/// so a ledger with tens of thousands of tenants opens without loading them all into widgets.
/// Unloading the screen, by "Save and Exit" or by closing the window, writes the upload file when
/// anything changed.
class TenantUpdateDialog : public EnrolmentGridDialog {
    Q_OBJECT
public:
    TenantUpdateDialog(Database& db, const QString& workFolder, const QString& uploadFileName,
                       Dialogs& dialogs, ErrorHandler onError, QWidget* parent = nullptr);

    TenantUpdate& screen() { return m_screen; }
    DataGrid* grid() const { return m_grid; }

    /// A cell typed into by the user: the screen's validation decides.
    void commitCell(int row, int column, const QString& text) override;

protected:
    void unloadScreen() override;
    void showState() override;

private:
    void applyColumnLayout();
    void selectAll(bool checked);
    void exportTenants();

    TenantUpdate m_screen;
    DataGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QCheckBox* m_selectAll = nullptr;
};
