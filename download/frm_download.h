#pragma once

#include "download_review.h"

#include <QDialog>

#include <functional>
#include <memory>

class ArrowCursorDialogs;
class DataGrid;
class Platform;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class BusyProgress;
class QPushButton;

/// frmDownload, the review screen of the tenant rent payments: a thin view over DownloadReview.
/// The controls carry the screen's own names as objectName.
class FrmDownload : public QDialog {
    Q_OBJECT
public:
    FrmDownload(DownloadSettings settings, Dialogs& dialogs, Platform& platform, QWidget* parent = nullptr);
    ~FrmDownload() override;

    /// The screen's load: the report is asked for, read and shown.
    DownloadReview::LoadOutcome load();
    DownloadReview& review() { return *m_review; }

    /// cmdUpdate: the posting run; the screen closes once it has posted.
    void updateLedgers();
    /// cmdPrintScreen: the review list through the print dialog, on the program's current printer.
    void printScreen();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showProgress(int done, int total);
    /// Closes the progress dialog of a finished step, so that the next step starts its own.
    void endProgress();
    void depositBoxLeft();
    /// Runs a handler of the screen; a failure is shown, never thrown into the window's event loop.
    void guarded(const std::function<void()>& handler);

    /// The boxes of the screen show the arrow, never the busy cursor of the step behind them.
    std::unique_ptr<ArrowCursorDialogs> m_dialogs;
    std::unique_ptr<DownloadReview> m_review;
    Platform& m_platform;
    DataGrid* m_grid;
    QCheckBox* m_postMgmtFees;
    QCheckBox* m_createDeposit;
    QLineEdit* m_depositNumber;
    QButtonGroup* m_remarkChoice;
    QLineEdit* m_remark;
    QLabel* m_transTotal;
    QLabel* m_payments;
    QPushButton* m_update;
    QPushButton* m_print;
    QPushButton* m_deleteAll;
    QPushButton* m_undoDelete;
    QPushButton* m_exit;
    std::unique_ptr<BusyProgress> m_step; ///< the long step running now, with its progress dialog
    bool m_shownOnce = false;
};
