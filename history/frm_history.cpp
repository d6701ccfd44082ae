/*
 * Shows the posting history: the run list on top and the selected run's payments below, with
 * buttons to print, save as CSV or reverse. When the current run row changes, PostingHistory loads
 * that run's payments into the payment model, and then updateButtons recomputes which buttons are
 * enabled and the note text. Print and CSV both go through selectedReport, which pairs the current
 * run with the payments the payment model holds, so they rely on showSelectedRun having run for
 * that row. Reversals go through reverse, which runs one PaymentReversal step under a window
 * guard. Only when the step reports Reversed does it reload the run list, keeping the same run
 * selected.
 */
#include "frm_history.h"

#include "base/dialogs.h"
#include "base/file_error.h"
#include "history_models.h"
#include "ledger/journal.h"
#include "ledger/payment_reversal.h"
#include "ledger/run_report.h"
#include "ui/window_guard.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rows are selected whole, one at a time, and never edited in place; the handlers read only the
// current row.
QTableView* tableView(const QString& name, QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // Rows of one height, known without measuring each, keep a long list quick to scroll.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    return view;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* created = new QPushButton(caption, parent);
    created->setObjectName(name);
    // A reversal moves money: Enter presses no button of this screen.
    created->setAutoDefault(false);
    created->setDefault(false);
    return created;
}

} // namespace

FrmHistory::FrmHistory(Database& db, Dialogs& dialogs, const QString& workFolder, QWidget* parent)
    : QDialog(parent), m_db(db), m_dialogs(dialogs), m_workFolder(workFolder),
      m_runs(new RunListModel(db, this)), m_payments(new PaymentListModel(this))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("Paywick Posting History"));
    m_runView = tableView(QStringLiteral("grdRuns"), m_runs, this);
    m_paymentView = tableView(QStringLiteral("grdPayments"), m_payments, this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("labNote"));
    m_note->setWordWrap(true);
    m_print = button(QStringLiteral("cmdPrint"), QStringLiteral("&Print..."), this);
    m_saveCsv = button(QStringLiteral("cmdSaveCsv"), QStringLiteral("Save as &CSV..."), this);
    m_reversePayment =
        button(QStringLiteral("cmdReversePayment"), QStringLiteral("Reverse P&ayment..."), this);
    m_reverseRun = button(QStringLiteral("cmdReverseRun"), QStringLiteral("Reverse &Run..."), this);
    auto* close = button(QStringLiteral("cmdClose"), QStringLiteral("Cl&ose"), this);

    auto* runsTitle = new QLabel(QStringLiteral("Posting runs, newest first:"), this);
    auto* paymentsTitle = new QLabel(QStringLiteral("Payments of the selected run:"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {m_print, m_saveCsv, m_reversePayment, m_reverseRun})
        buttons->addWidget(each);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(runsTitle);
    layout->addWidget(m_runView, 2);
    layout->addWidget(paymentsTitle);
    layout->addWidget(m_paymentView, 3);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    resize(1000, 680);
    // The run list's eighth column, Reversed by, gets no width here because the header stretches
    // the last section to fill the view.
    for (const auto& [column, width] :
         {std::pair{0, 50}, {1, 130}, {2, 150}, {3, 170}, {4, 70}, {5, 110}, {6, 70}})
        m_runView->setColumnWidth(column, width);
    for (const auto& [column, width] : {std::pair{0, 120}, {1, 150}, {2, 200}, {3, 100}, {4, 80}, {5, 150}})
        m_paymentView->setColumnWidth(column, width);

    // Every handler runs under the window guard: a failure reading the ledger file is shown, never
    // thrown through the event loop.
    const auto guarded = [this](void (FrmHistory::*handler)()) {
        return [this, handler] { WindowGuard(m_dialogs).run([&] { (this->*handler)(); }); };
    };
    // A new current run reloads the payments; a new current payment only changes which buttons are
    // enabled.
    connect(m_runView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(&FrmHistory::showSelectedRun));
    connect(m_paymentView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(&FrmHistory::updateButtons));
    connect(m_print, &QPushButton::clicked, this, guarded(&FrmHistory::print));
    connect(m_saveCsv, &QPushButton::clicked, this, guarded(&FrmHistory::saveCsv));
    connect(m_reversePayment, &QPushButton::clicked, this, guarded(&FrmHistory::reversePayment));
    connect(m_reverseRun, &QPushButton::clicked, this, guarded(&FrmHistory::reverseRun));
    // Close skips the guard because it touches no ledger data.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // saveCsv asks only through m_savePath, so setSavePath can replace this file dialog.
    m_savePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save the run report as CSV"), suggested,
                                            QStringLiteral("CSV files (*.csv)"));
    };
    // selectRow makes row 0 current, and the currentRowChanged connection then loads its payments.
    // With no rows, updateButtons below disables print, CSV and both reversals.
    if (m_runs->rowCount() > 0)
        m_runView->selectRow(0);
    updateButtons();
}

// The result is 0 both when no row is current and when the current row is the trailing
// earlier-postings row, which has no record.
std::int64_t FrmHistory::selectedRunId() const
{
    const PostingRunRecord* run = m_runs->runAt(m_runView->currentIndex().row());
    return run ? run->runId : 0;
}

void FrmHistory::showSelectedRun()
{
    // Only a missing current row empties the list. The earlier-postings row has a row number, so
    // it takes the else branch with run id 0.
    const int row = m_runView->currentIndex().row();
    if (row < 0)
        m_payments->setPayments({});
    else
        m_payments->setPayments(PostingHistory(m_db).payments(selectedRunId()));
    updateButtons();
}

void FrmHistory::updateButtons()
{
    const int row = m_runView->currentIndex().row();
    const PostingRunRecord* run = m_runs->runAt(row);
    // Reverse Run depends only on the run's kind. Reverse Payment also needs a current payment
    // whose reversedBy is 0.
    const bool rent = run && run->kind == QLatin1String(Journal::RentRun);
    const PostedPaymentRecord* payment = m_payments->paymentAt(m_paymentView->currentIndex().row());
    m_print->setEnabled(run != nullptr);
    m_saveCsv->setEnabled(run != nullptr);
    m_reverseRun->setEnabled(rent);
    m_reversePayment->setEnabled(rent && payment && payment->reversedBy == 0);
    // Answers and processed runs get the check note. A current row without a record is the
    // earlier-postings row. Any other case clears the note.
    if (run && (run->kind == QLatin1String(Journal::AnswersRun) ||
                run->kind == QLatin1String(Journal::ProcessedRun)))
        m_note->setText(QStringLiteral("A check payment is not reversed here: void the printed check in "
                                       "Rentmoor."));
    else if (row >= 0 && !run)
        m_note->setText(
            QStringLiteral("Earlier postings were made before Paywick kept what each posting wrote; "
                           "they cannot be reversed here."));
    else
        m_note->clear();
}

RunReport FrmHistory::selectedReport() const
{
    const PostingRunRecord* run = m_runs->runAt(m_runView->currentIndex().row());
    // With no run record, the report is built from an empty PostingRunRecord and the payment
    // model's list.
    return RunReport(run ? *run : PostingRunRecord{}, m_payments->payments());
}

void FrmHistory::printTo(QPagedPaintDevice& device) const
{
    // Each report line is drawn in an 8-point fixed font. A new page starts when the next baseline
    // would pass one line above the viewport's bottom. For example, with height 600 and spacing
    // 12, baselines 12 to 588 fit 49 lines, and 600 starts a new page.
    const QStringList lines = selectedReport().textLines();
    QPainter painter(&device);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const QRect page = painter.viewport();
    // drawText places text on a baseline, so starting one line down keeps the first line's top on
    // the page.
    int y = lineHeight;
    for (const QString& line : lines) {
        if (y > page.height() - lineHeight) {
            device.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
}

void FrmHistory::print()
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, this);
    // A cancelled print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

void FrmHistory::saveCsv()
{
    const std::int64_t runId = selectedRunId();
    // The suggested name is in the work folder; run 42 becomes Paywick_Run_42.csv.
    const QString path =
        m_savePath(QDir(m_workFolder).filePath(QStringLiteral("Paywick_Run_%1.csv").arg(runId)));
    if (path.isEmpty())
        return;
    try {
        selectedReport().writeCsv(path);
    } catch (const FileError& error) {
        m_dialogs.message(
            QStringLiteral("%1: %2").arg(error.description(), QDir::toNativeSeparators(error.path())),
            QStringLiteral("Paywick"), Dialogs::Icon::Exclamation);
    }
}

void FrmHistory::reversePayment()
{
    const PostedPaymentRecord* payment = m_payments->paymentAt(m_paymentView->currentIndex().row());
    if (!payment)
        return;
    // The step lambda captures this copied reference, not the payment model's record.
    const QString reference = payment->reference;
    reverse([&](PaymentReversal& reversal) { return reversal.reversePayment(reference); });
}

void FrmHistory::reverseRun()
{
    const std::int64_t runId = selectedRunId();
    // Run id 0 means no run record is current.
    if (runId == 0)
        return;
    reverse([&](PaymentReversal& reversal) { return reversal.reverseRun(runId); });
}

void FrmHistory::reverse(const std::function<ReversalResult(PaymentReversal&)>& step)
{
    // reversed stays false if the step throws, so a failed reversal never reloads the lists.
    bool reversed = false;
    // The unit of work has rolled back on a failure: the ledger file is as it was (a file that
    // cannot be written now, a balance beyond the range of a currency value).
    const WindowGuard guard(m_dialogs, [this](const std::exception& error) {
        m_dialogs.message(QStringLiteral("Nothing was reversed: %1").arg(QString::fromUtf8(error.what())),
                          QStringLiteral("Paywick"), Dialogs::Icon::Exclamation);
    });
    guard.run([&] {
        PaymentReversal reversal(m_db, m_dialogs, m_workFolder);
        // Any outcome other than Reversed leaves both lists as they were.
        reversed = step(reversal).outcome == ReversalResult::Outcome::Reversed;
    });
    if (reversed)
        reloadKeepingRun();
}

void FrmHistory::reloadKeepingRun()
{
    // The id is read before reload because the model reset clears the view's current index. A
    // reversal adds a newer run at the top, so the kept run is found again by id, not by row. If
    // it is not among the rows now read, which is the first page only, nothing is current and the
    // payments list empties.
    const std::int64_t runId = selectedRunId();
    m_runs->reload();
    for (int row = 0; row < m_runs->rowCount(); ++row)
        if (const PostingRunRecord* run = m_runs->runAt(row); run && run->runId == runId) {
            m_runView->selectRow(row);
            showSelectedRun();
            return;
        }
    showSelectedRun();
}
