#pragma once

#include "base/currency.h"
#include "batch_settings.h"
#include "payment_batch_writer.h"
#include "payment_rows_model.h"
#include "processed_payments.h"
#include "ui/data_control.h"
#include "ui/selected_rows.h"

#include <QObject>

#include <functional>
#include <memory>

class Database;
class Dialogs;
class Platform;

/// frmMakePayments, the payment selection screen: the entered checks of enrolled owners and vendors,
/// the rows the user chooses, their total, and the buttons that write the batch file and post the
/// processor's answers. The window only lays out the controls; every handler lives here.
///
/// The selection is a set: a row is selected at most once, however it was chosen.
class MakePayments : public QObject {
    Q_OBJECT
public:
    /// settings is asked afresh at each use: the main menu may change PaymentType while the screen
    /// stays open.
    MakePayments(Database& db, Dialogs& dialogs, Platform& platform, std::function<BatchSettings()> settings,
                 QObject* parent = nullptr);
    ~MakePayments() override;

    /// Told how far a long step is (Select All, the total, the batch file): done of total.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    /// The grid's columns, in order.
    static QList<GridColumn> gridColumns();

    /// Form_Load: removes the split lines a posting left marked "X", then lists the rows sorted by
    /// payee. The file's failures are passed over as the host's load does; the grid is then empty.
    void load();
    /// optSortBy changed: the query is built again and run; the selection is lost. A failure of
    /// the file leaves the grid empty and is passed to the caller.
    void setSortOption(const QString& option);
    const QString& sortOption() const { return m_sortOption; }
    const QString& selectionSql() const { return m_selectionSql; }
    /// False while the last run of the query failed.
    bool isListed() const { return m_data.hasRecordset(); }
    /// Runs the query again (after a posting) and clears the selection.
    void refresh();

    PaymentRowsModel& grid() { return *m_grid; }
    SelectedRows& selectedRows() { return m_selected; }
    Recordset& rows() { return m_data.recordset(); }
    int rowCount() const;

    /// The checks whose payee name matches more than one enrolled payee, one line each, in grid
    /// order: "Check 2046, Ann Lee, $300.00: the name belongs to more than one payee (O3, O21)".
    /// Such a check is listed once and cannot be selected.
    const QStringList& ambiguousChecks() const { return m_ambiguousLines; }

    /// cmdSelectAll: adds every row not yet selected that can be paid.
    void selectAll();
    /// cmdDeSelectAll: clears the selection; the total shows "0".
    void deselectAll();
    /// Selects the row of the given check unless already selected or its name belongs to more than
    /// one payee. False when no row carries that CkID.
    bool selectCheck(qint64 checkId);

    Currency total();
    /// The selected rows' total as the screen shows it.
    const QString& totalText() const { return m_totalText; }

    /// Writes the batch of the selected rows for the processor and starts its upload program
    /// (the screen's "CREATE Payment File Now").
    BatchOutcome createPaymentFile();
    /// cmdPostProcessed: posts the processor's answer file, then lists the rows again.
    ProcessedPaymentsResult postProcessedPayments();

    /// CheckForDistributionFile: tells the user when the saved login is incomplete.
    static void CheckForDistributionFile(bool loginIncomplete, Dialogs& dialogs);
    /// DeleteEnteredSplits: removes the split lines marked "X". Returns how many were removed.
    static int DeleteEnteredSplits(Database& db);

signals:
    void totalChanged(const QString& text);
    /// The rows were listed again; ambiguousChecks() is current.
    void rowsReloaded();

private:
    void run();
    /// Adds the grid rows not selected yet, in the order given.
    void selectRows(const QList<int>& rows);
    void updateTotal();

    Database& m_db;
    Dialogs& m_dialogs;
    Platform& m_platform;
    std::function<BatchSettings()> m_settings;
    const int m_vendorCheckFlag = -1;
    QString m_sortOption;
    QString m_selectionSql;
    DataControl m_data;
    SelectedRows m_selected;
    std::unique_ptr<PaymentRowsModel> m_grid;
    QHash<qint64, QStringList> m_payeesOfCheck;
    QHash<qint64, QList<int>> m_rowsOfCheck;
    QStringList m_ambiguousLines;
    Progress m_progress;
    QString m_totalText;
};
