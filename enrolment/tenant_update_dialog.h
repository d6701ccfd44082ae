#pragma once

#include "tenant_update.h"

#include <QDialog>

#include <exception>
#include <functional>

class DataGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

/// The window of frmTenantUpdate ("Paywick Tenant Update"): lays out the controls over the screen
/// model and forwards their events to it. The grid reads its rows from the ledger as it scrolls,
/// so a ledger with tens of thousands of tenants opens without loading them all into widgets.
class TenantUpdateDialog : public QDialog {
    Q_OBJECT
public:
    /// Shows a failure that has no message of its own (a locked ledger, a file that cannot be read).
    using ErrorHandler = std::function<void(const std::exception&)>;

    TenantUpdateDialog(Database& db, const QString& workFolder, const QString& uploadFileName,
                       Dialogs& dialogs, ErrorHandler onError, QWidget* parent = nullptr);

    TenantUpdate& screen() { return m_screen; }
    DataGrid* grid() const { return m_grid; }

    /// Unloading the screen, by "Save and Exit" or by closing the window, writes the upload file
    /// when anything changed.
    void done(int result) override;

    /// A cell typed into by the user: the screen's validation decides.
    void commitCell(int row, int column, const QString& text);

private:
    template <typename Work> void guarded(Work&& work);
    void applyColumnLayout();
    void showCount();
    void selectAll(bool checked);

    TenantUpdate m_screen;
    ErrorHandler m_onError;
    DataGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QList<QRadioButton*> m_sortButtons;
    QList<QRadioButton*> m_displayButtons;
    bool m_closing = false;
};
