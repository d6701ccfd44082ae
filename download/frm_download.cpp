/*
 * Runs the review screen for downloaded rent payments as a Qt dialog over a DownloadReview, which
 * holds the rows and the choices. The constructor builds a grid bound to the review's array and a
 * set of controls. Each control passes its changes to a review setter, and the review's changed
 * signal calls refresh, which copies the review's state back into the controls. Every user action
 * goes through guarded, so a failure is shown in a box. Long steps report through showProgress,
 * which opens one BusyProgress that endProgress closes. Closing always passes through closeEvent,
 * which asks the review whether the window may close.
 */
#include "frm_download.h"

#include "base/dialogs.h"
#include "download_print.h"
#include "tools/platform.h"
#include "ui/array_model.h"
#include "ui/arrow_cursor_dialogs.h"
#include "ui/busy_cursor.h"
#include "ui/busy_progress.h"
#include "ui/data_grid.h"
#include "ui/window_guard.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

/// A control with its caption and the name that tests and the screen print find it by.
template <typename Control> Control* named(const char* name, const QString& caption, QWidget* parent)
{
    // Works for any control whose constructor takes a caption and a parent, here QLabel, QCheckBox
    // and QGroupBox as well as QPushButton.
    auto* control = new Control(caption, parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = named<QPushButton>(name, caption, parent);
    // No button posts on Enter: the user presses "Update Rentmoor Ledgers NOW" on purpose.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    return named<QLabel>(name, text, parent);
}

} // namespace

// m_dialogs is declared before m_review, so it is built first and the review is handed a live
// reference to the arrow-cursor dialogs. Reordering those two members would pass a reference to an
// unbuilt object.
FrmDownload::FrmDownload(DownloadSettings settings, Dialogs& dialogs, Platform& platform, QWidget* parent)
    : QDialog(parent), m_dialogs(std::make_unique<ArrowCursorDialogs>(dialogs)),
      m_review(std::make_unique<DownloadReview>(std::move(settings), *m_dialogs)), m_platform(platform)
{
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(QStringLiteral("Paywick Payment Download"));
    setSizeGripEnabled(true);

    auto* deposits =
        label("labDeposits",
              QStringLiteral("The tenant rent payments below are from the Raw Logs report export. Please "
                             "read the user guide on how to create that file from your Corvane Virtual "
                             "Terminal. Press 'Update Rentmoor Ledgers NOW' to enter these transactions "
                             "into the Rentmoor."),
              this);
    deposits->setWordWrap(true);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridACHDownload"));
    // The grid shows the review's own array, so rows that the review deletes or restores leave the
    // grid without any copying here.
    m_grid->bind(&m_review->array());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The record selector the user clicks to highlight a row before pressing Delete.
    m_grid->verticalHeader()->setVisible(true);
    m_grid->verticalHeader()->setMinimumWidth(18);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* deleteRow = new QAction(QStringLiteral("Delete row"), this);
    deleteRow->setObjectName(QStringLiteral("actDeleteRow"));
    // Acts only when exactly one row is selected. It passes the grid's zero-based row plus one to
    // deleteRow, so the first grid row goes as 1.
    connect(deleteRow, &QAction::triggered, this, [this] {
        const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
        if (rows.size() == 1)
            guarded([&] { m_review->deleteRow(rows.front().row() + 1); });
    });
    // Opens the menu only over a cell. It selects that row first, so the delete action then finds
    // exactly the one row it needs.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, deleteRow](const QPoint& at) {
        const QModelIndex index = m_grid->indexAt(at);
        if (!index.isValid())
            return;
        m_grid->selectRow(index.row());
        QMenu menu(this);
        menu.addAction(deleteRow);
        menu.exec(m_grid->viewport()->mapToGlobal(at));
    });

    auto* note = label(
        "labDelete",
        QStringLiteral(
            "Note: To delete a single row, FIRST click on the address shown on the line, then press the "
            "'record selector' button to the left of the row to HIGHLIGHT the row, then press the delete "
            "key ON YOUR KEYBOARD. To delete ALL the rows shown, click on the 'Delete ALL' button. You "
            "should not ever delete anything unless you are absolutely sure that you will post it manually "
            "later, or that it is a mistaken deposit and should not be posted. These transactions will be "
            "erased after you update the Rentmoor Ledgers. "),
        this);
    note->setWordWrap(true);

    // The remark choice.
    auto* remarks = named<QGroupBox>("optRemark", QStringLiteral("Transaction Remark Choices:"), this);
    auto* remarkLayout = new QVBoxLayout(remarks);
    m_remarkChoice = new QButtonGroup(this);
    // Each radio button's id in the group is its index in remarkChoices. That id is what
    // setRemarkChoice receives and what refresh looks up from remarkChoice.
    const QStringList choices = DownloadReview::remarkChoices();
    for (int i = 0; i < choices.size(); ++i) {
        auto* option = new QRadioButton(choices[i], remarks);
        option->setObjectName(QStringLiteral("optRemark%1").arg(i));
        m_remarkChoice->addButton(option, i);
        remarkLayout->addWidget(option);
    }
    m_remark = new QLineEdit(remarks);
    m_remark->setObjectName(QStringLiteral("txtRemark"));
    // Caps the free remark at 255 characters.
    m_remark->setMaxLength(255);
    remarkLayout->addWidget(m_remark);
    // Changes flow from the controls to the review here. They come back through the changed signal
    // to refresh, which keeps the controls showing the review's values.
    connect(m_remarkChoice, &QButtonGroup::idClicked, m_review.get(), &DownloadReview::setRemarkChoice);
    connect(m_remark, &QLineEdit::textChanged, m_review.get(), &DownloadReview::setRemarkText);

    // Management fees and the deposit.
    auto* fees = named<QGroupBox>("fraPostMgmtFees", QStringLiteral("Post Management Fees"), this);
    m_postMgmtFees = named<QCheckBox>(
        "chkPostMgmtFees", QStringLiteral("Post a managment fee on each rent income transaction."), fees);
    (new QVBoxLayout(fees))->addWidget(m_postMgmtFees);
    connect(m_postMgmtFees, &QCheckBox::toggled, m_review.get(), &DownloadReview::setPostMgmtFees);

    auto* deposit = named<QGroupBox>("frmCreateDeposit", QStringLiteral("Create Deposit:"), this);
    m_createDeposit = named<QCheckBox>(
        "chkCreateDeposit", QStringLiteral("Yes, create a deposit using this deposit number:"), deposit);
    m_depositNumber = new QLineEdit(deposit);
    m_depositNumber->setObjectName(QStringLiteral("txtCreateDeposit"));
    // The deposit number has no textChanged connection. It reaches the review only when
    // eventFilter sees the box lose focus, or when updateLedgers checks it before posting.
    m_depositNumber->installEventFilter(this);
    auto* depositLayout = new QHBoxLayout(deposit);
    depositLayout->addWidget(m_createDeposit);
    depositLayout->addWidget(m_depositNumber);
    connect(m_createDeposit, &QCheckBox::toggled, m_review.get(), &DownloadReview::setCreateDeposit);

    // Totals and the buttons.
    auto* total = label("labTotal", QStringLiteral("Total of Paywick Payments:"), this);
    m_transTotal = label("labTransTotal", QString(), this);
    m_transTotal->setMinimumWidth(120);
    QFont bold = m_transTotal->font();
    bold.setBold(true);
    m_transTotal->setFont(bold);
    m_payments = label("labPaywickPayments", m_review->paymentsCaption(), this);
    // Every button has an Alt key of its own in this window.
    m_update = button("cmdUpdate", QStringLiteral("&Update Rentmoor Ledgers NOW"), this);
    m_print = button("cmdPrintScreen", QStringLiteral("&Print Screen"), this);
    m_deleteAll = button("cmdDeleteAll", QStringLiteral("&Delete ALL"), this);
    m_undoDelete = button("cmdUndoDelete", QStringLiteral("U&ndo delete"), this);
    m_undoDelete->setToolTip(QStringLiteral("Brings back the row deleted last (Ctrl+Z)"));
    m_exit = button("cmdExit", QStringLiteral("&Exit"), this);
    auto* undo = new QAction(QStringLiteral("Undo delete"), this);
    undo->setObjectName(QStringLiteral("actUndoDelete"));
    undo->setShortcut(QKeySequence::Undo);
    // The text boxes keep their own Ctrl+Z; anywhere else in the window it brings a row back.
    undo->setShortcutContext(Qt::WindowShortcut);
    addAction(undo);
    connect(undo, &QAction::triggered, this, [this] {
        if (qobject_cast<QLineEdit*>(focusWidget()))
            return;
        guarded([this] { m_review->undoDelete(); });
    });
    connect(m_undoDelete, &QPushButton::clicked, this,
            [this] { guarded([this] { m_review->undoDelete(); }); });
    // Update, Print and Delete ALL each run inside guarded, so a failure raised while posting or
    // printing is shown instead of escaping the click.
    connect(m_update, &QPushButton::clicked, this, [this] { guarded([this] { updateLedgers(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { printScreen(); }); });
    connect(m_deleteAll, &QPushButton::clicked, this, [this] { guarded([this] { m_review->deleteAll(); }); });
    // Exit calls close, so it meets the same mayClose check as the window's close button.
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);

    auto* totals = new QVBoxLayout;
    auto* totalLine = new QHBoxLayout;
    totalLine->addWidget(total);
    totalLine->addWidget(m_transTotal);
    totalLine->addStretch();
    totals->addLayout(totalLine);
    totals->addWidget(m_payments);
    totals->addStretch();
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_update, 0, 0, 1, 2);
    buttons->addWidget(m_print, 1, 0);
    buttons->addWidget(m_deleteAll, 1, 1);
    buttons->addWidget(m_undoDelete, 2, 0);
    buttons->addWidget(m_exit, 2, 1);
    totals->addLayout(buttons);

    auto* options = new QVBoxLayout;
    options->addWidget(fees);
    options->addWidget(deposit);
    options->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(remarks, 3);
    bottom->addLayout(options, 3);
    bottom->addLayout(totals, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(deposits);
    layout->addWidget(m_grid, 1);
    layout->addWidget(note);
    layout->addLayout(bottom);

    resize(1210, 760);
    // Once this connect is made, every change in the review, whether it comes from a control, a
    // delete, an undo, a load or a posting, repaints the controls.
    connect(m_review.get(), &DownloadReview::changed, this, &FrmDownload::refresh);
    // Lets the review report the progress of its long steps. The first call opens the BusyProgress
    // dialog.
    m_review->setProgress([this](int done, int total) { showProgress(done, total); });
    // Fills the captions and button states before anything is loaded, so the action buttons start
    // in the state actionsEnabled gives.
    refresh();
}

void FrmDownload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The deposit number is what the user has to give before posting: the window opens there.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_depositNumber->setFocus(Qt::OtherFocusReason);
    }
}

FrmDownload::~FrmDownload() = default;

// Keeps the busy cursor up for the whole load. endProgress then closes any progress dialog that
// the load's callbacks opened, so the next step starts a fresh one.
DownloadReview::LoadOutcome FrmDownload::load()
{
    BusyCursor busy;
    const DownloadReview::LoadOutcome outcome = m_review->load();
    endProgress();
    m_grid->applyColumnLayout();
    // The record numbers show whole on a large installation, where the widths the screen was laid
    // out with would clip them; a small one keeps the layout, so every column stays in sight.
    for (const int column : {DownloadColumnOID, DownloadColumnPID, DownloadColumnUID, DownloadColumnTID}) {
        // The DownloadColumn values are one above the grid's zero-based column index. If a column
        // was laid out at 60 and its contents need 45, it goes back to 60; if they need 90, it
        // stays at 90.
        const int laidOut = m_grid->columnWidth(column - 1);
        m_grid->resizeColumnToContents(column - 1);
        if (m_grid->columnWidth(column - 1) < laidOut)
            m_grid->setColumnWidth(column - 1, laidOut);
    }
    refresh();
    return outcome;
}

// Copies every review state into the controls. Checking a box to the value it already holds does
// not fire toggled, so the setters are not called again in a loop.
void FrmDownload::refresh()
{
    m_createDeposit->setChecked(m_review->createDeposit());
    // Overwrites the deposit box only when it differs and lacks focus, so text the user is still
    // typing is never replaced by a refresh caused by some other control.
    if (m_depositNumber->text() != m_review->depositText() && !m_depositNumber->hasFocus())
        m_depositNumber->setText(m_review->depositText());
    m_postMgmtFees->setChecked(m_review->postMgmtFees());
    // button returns null for an id the group does not hold, and then no option is changed.
    if (QAbstractButton* option = m_remarkChoice->button(m_review->remarkChoice()))
        option->setChecked(true);
    m_remark->setEnabled(m_review->remarkTextEnabled());
    m_transTotal->setText(m_review->totalCaption());
    m_payments->setText(m_review->paymentsCaption());
    m_update->setEnabled(m_review->actionsEnabled());
    m_print->setEnabled(m_review->actionsEnabled());
    m_deleteAll->setEnabled(m_review->actionsEnabled());
    m_undoDelete->setEnabled(m_review->canUndoDelete());
}

// Reuses one BusyProgress across all the callbacks of a step until endProgress resets it.
void FrmDownload::showProgress(int done, int total)
{
    // Small lists never show it: the dialog appears only when a step runs longer than a second.
    if (!m_step)
        m_step = std::make_unique<BusyProgress>(this, QStringLiteral("Working on the Paywick payments..."));
    m_step->step(done, total);
}

void FrmDownload::endProgress()
{
    m_step.reset();
}

// Runs when the user leaves the deposit box. A number the review refuses puts the focus back in
// the box.
void FrmDownload::depositBoxLeft()
{
    if (!m_review->setDepositText(m_depositNumber->text()))
        QTimer::singleShot(0, m_depositNumber, [box = m_depositNumber] { box->setFocus(); });
    // The box then shows the text the review holds, whether or not the typed text was taken.
    m_depositNumber->setText(m_review->depositText());
}

bool FrmDownload::eventFilter(QObject* watched, QEvent* event)
{
    // Popup and active-window focus changes come from message boxes or from switching windows, not
    // from the user moving to another field, so they do not validate the number.
    if (watched == m_depositNumber && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A box of our own taking the focus is not the user leaving the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            guarded([this] { depositBoxLeft(); });
    }
    // The filter never consumes the event, so the box still handles its own focus-out.
    return QDialog::eventFilter(watched, event);
}

// Posting is only attempted with the number the box shows. If the review refuses a changed number,
// nothing is posted.
void FrmDownload::updateLedgers()
{
    // A number typed without leaving the box is checked as leaving it would.
    if (m_depositNumber->text() != m_review->depositText() &&
        !m_review->setDepositText(m_depositNumber->text()))
        return;
    DownloadReview::UpdateOutcome outcome;
    {
        // The scope ends the busy cursor and the progress dialog before the outcome is acted on.
        BusyCursor busy;
        outcome = m_review->updateLedgers();
        endProgress();
    }
    if (outcome != DownloadReview::UpdateOutcome::Posted)
        return;
    // Moving the focus first means a deposit box that holds the focus gets its focus-out handling
    // before the window closes.
    m_exit->setFocus();
    close();
}

void FrmDownload::printScreen()
{
    // Starts from the program's current printer when one is set, otherwise from the system
    // default, in landscape. Cancelling the dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    if (!m_platform.currentPrinter().isEmpty())
        printer.setPrinterName(m_platform.currentPrinter());
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Screen"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    BusyCursor busy;
    // The deposit number printed is the one the box shows, even before the user leaves the box.
    PrintScreen(
        printer, *m_review, QDateTime::currentDateTime(),
        [this](int done, int total) { showProgress(done, total); }, m_depositNumber->text());
    endProgress();
}

// Builds a new WindowGuard on the arrow-cursor dialogs for each handler, so a failure box shows
// the arrow even under a busy cursor.
void FrmDownload::guarded(const std::function<void()>& handler)
{
    WindowGuard(*m_dialogs).run(handler);
}

// Routes Escape through close, so the mayClose check in closeEvent applies to it as well.
void FrmDownload::reject()
{
    close();
}

void FrmDownload::closeEvent(QCloseEvent* event)
{
    // When the review allows it, done ends the dialog's exec with Rejected. Otherwise the window
    // stays open.
    if (m_review->mayClose()) {
        event->accept();
        QDialog::done(QDialog::Rejected);
    } else {
        event->ignore();
    }
}
