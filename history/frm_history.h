#pragma once

#include <QDialog>

#include <functional>

class Database;
class Dialogs;
class PaymentListModel;
class PaymentReversal;
struct ReversalResult;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QTableView;
class RunListModel;
class RunReport;

/// frmHistory: the posting runs, newest first, and below them the selected run's payments. The
/// selected run can be printed (the printer dialog, PDF included) or saved as CSV; a rent payment
/// or a whole rent run can be reversed.
class FrmHistory : public QDialog {
    Q_OBJECT
public:
    /// Asks where to save the CSV; an empty text when the user cancels.
    using SavePath = std::function<QString(const QString& suggested)>;

    FrmHistory(Database& db, Dialogs& dialogs, const QString& workFolder, QWidget* parent = nullptr);

    /// Replaces the file dialog that asks where the CSV goes.
    void setSavePath(SavePath ask) { m_savePath = std::move(ask); }
    /// Draws the selected run's report onto a paged device (a printer or a PDF writer).
    void printTo(QPagedPaintDevice& device) const;

    RunListModel& runs() const { return *m_runs; }
    PaymentListModel& payments() const { return *m_payments; }
    QTableView& runView() const { return *m_runView; }
    QTableView& paymentView() const { return *m_paymentView; }

private:
    void showSelectedRun();
    void updateButtons();
    RunReport selectedReport() const;
    void print();
    void saveCsv();
    void reversePayment();
    void reverseRun();
    void reverse(const std::function<ReversalResult(PaymentReversal&)>& step);
    void reloadKeepingRun();
    std::int64_t selectedRunId() const;

    Database& m_db;
    Dialogs& m_dialogs;
    QString m_workFolder;
    RunListModel* m_runs;
    PaymentListModel* m_payments;
    QTableView* m_runView;
    QTableView* m_paymentView;
    QLabel* m_note;
    QPushButton* m_print;
    QPushButton* m_saveCsv;
    QPushButton* m_reversePayment;
    QPushButton* m_reverseRun;
    SavePath m_savePath;
};
