/*
 * Builds the payment selection window and binds its grid to the MakePayments model and its
 * selection. Every button and the sort list run their model call through runHandler, which sets
 * the handling flag, wraps the call in the window guard and a busy progress, and hands the model a
 * progress callback only for that call. Ledger changes reported by the database from outside the
 * screen's own handlers queue one fresh listing. Showing or activating the window re-reads the
 * settings so the title names the current batch type.
 */
#include "make_payments_window.h"

#include "base/dialogs.h"
#include "ledger/engine/database.h"
#include "selection_query.h"
#include "ui/busy_progress.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

/// A one-line caption with its field beside it, the rest of the row left empty.
QHBoxLayout* captionedRow(QWidget* parent, const char* labelName, const QString& caption, QWidget* field)
{
    auto* row = new QHBoxLayout;
    QLabel* captionLabel = label(parent, labelName, caption);
    captionLabel->setWordWrap(false);
    captionLabel->setBuddy(field);
    row->addWidget(captionLabel);
    row->addWidget(field);
    row->addStretch();
    return row;
}

} // namespace

// m_guard and m_boxes are declared before m_model, so they exist when the model takes m_boxes as
// its dialogs. Its message boxes therefore go through the arrow-cursor dialogs.
MakePaymentsWindow::MakePaymentsWindow(Database& db, Dialogs& dialogs, Platform& platform,
                                       std::function<BatchSettings()> settings, QWidget* owner)
    : QWidget(owner, Qt::Window), m_guard(dialogs), m_boxes(dialogs),
      m_model(db, m_boxes, platform, settings), m_settings(settings)
{
    setObjectName(QStringLiteral("frmMakePayments"));
    setWindowTitle(QStringLiteral("Make Payments"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        label(this, "labMakePayments",
              QStringLiteral("The payments that you choose will be transferred to the Paywick system and "
                             "uploaded to the proper Owner or Vendor checking account. If the transfer "
                             "is successful, the checks will then be removed from the 'Entered Check' "
                             "file in the Rentmoor program.")));

    m_sortBy = new QComboBox(this);
    m_sortBy->setObjectName(QStringLiteral("optSortBy"));
    m_sortBy->addItems(SelectionQuery::sortOptions());
    layout->addLayout(captionedRow(this, "labSortBy", QStringLiteral("Sort &By:"), m_sortBy));
    // An Alt key that no control of the window carries does nothing: the list would otherwise take
    // its letter as the start of a choice, change the sort and drop the selection.
    m_sortBy->installEventFilter(this);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridMakePayments"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The stretch factor 1 gives the grid all the spare height of the window.
    layout->addWidget(m_grid, 1);

    // The checks that cannot be paid because their name belongs to more than one payee, named
    // under the grid so the user knows why they cannot be chosen.
    m_ambiguous = label(this, "labAmbiguousChecks", QString());
    // Plain text keeps a payee name that looks like markup from being rendered.
    m_ambiguous->setTextFormat(Qt::PlainText);
    m_ambiguous->setStyleSheet(QStringLiteral("color: #a00000;"));
    // The label stays hidden until showAmbiguousChecks finds at least one line.
    m_ambiguous->hide();
    layout->addWidget(m_ambiguous);

    layout->addWidget(
        label(this, "labGridSelect",
              QStringLiteral("You must select the items to pay. Choose the 'Select All' button, use "
                             "'Ctrl-Click' to choose multiple items, or 'Shift-Click' to choose a group "
                             "of items.")));

    m_paymentType = label(this, "labPaymentType", QString());
    m_paymentType->setWordWrap(false);
    QFont bold = m_paymentType->font();
    bold.setBold(true);
    m_paymentType->setFont(bold);
    // The label is created here but inserted at index 0, so it sits above the intro text.
    layout->insertWidget(0, m_paymentType);

    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("txtTotalSelected"));
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setFixedWidth(180);
    layout->addLayout(
        captionedRow(this, "labMakePaymentsTotal", QStringLiteral("Total Amount to be Paid:"), m_total));

    auto* buttons = new QHBoxLayout;
    QPushButton* selectAll = button(this, "cmdSelectAll", QStringLiteral("&Select All"));
    QPushButton* deSelectAll = button(this, "cmdDeSelectAll", QStringLiteral("&De-Select All"));
    QPushButton* makeNow = button(this, "cmdMakePaymentsNow", QStringLiteral("&CREATE Payment File Now"));
    QPushButton* postProcessed = button(this, "cmdPostProcessed", QStringLiteral("&Post Processed Payments"));
    QPushButton* exit = button(this, "cmdExit", QStringLiteral("&Exit"));
    for (QPushButton* b : {selectAll, deSelectAll, makeNow, postProcessed})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(&m_model, &MakePayments::totalChanged, m_total, &QLineEdit::setText);
    connect(&m_model, &MakePayments::rowsReloaded, this, [this] { showAmbiguousChecks(); });
    connect(selectAll, &QPushButton::clicked, this, [this] {
        runHandler([this] { m_model.selectAll(); }, QStringLiteral("Selecting the payments..."));
    });
    connect(deSelectAll, &QPushButton::clicked, this,
            [this] { runHandler([this] { m_model.deselectAll(); }); });
    connect(makeNow, &QPushButton::clicked, this, [this] {
        runHandler([this] { m_model.createPaymentFile(); }, QStringLiteral("Writing the payment file..."));
    });
    connect(postProcessed, &QPushButton::clicked, this, [this] {
        runHandler([this] { m_model.postProcessedPayments(); },
                   QStringLiteral("Posting the processed payments..."));
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // Work done elsewhere (the menu's answer posting) may take checks off this list: once that work
    // is over the rows are listed again, once however many units it committed, so that a posted
    // check is not offered for payment a second time. The screen's own handlers keep their rows.
    connect(&db, &Database::ledgerChanged, this, [this](const QStringList& tables) {
        // Table names are matched without regard to case, so "checkentered" counts as
        // CheckEntered.
        const auto listed = [&tables](const QString& table) {
            return tables.contains(table, Qt::CaseInsensitive);
        };
        // Changes are ignored while the screen's own handler runs, while a listing is already
        // queued, or when no listed table was touched.
        if (m_handling || m_refreshQueued || !std::any_of(listedTables.begin(), listedTables.end(), listed))
            return;
        m_refreshQueued = true;
        // The queued call runs after the current event is done, so a burst of ledgerChanged
        // signals leads to a single refresh.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The flag is cleared before listing, so a later outside change can queue again.
                // Changes made by this refresh itself are ignored because runHandler sets
                // m_handling.
                m_refreshQueued = false;
                refreshRows();
            },
            Qt::QueuedConnection);
    });

    // Form_Load.
    m_model.load();
    // The grid is bound after load, so it shows the first listing made by load.
    m_grid->bind(&m_model.grid(), &m_model.selectedRows());
    // The payee's name takes the room the window gives.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The signal is connected after addItems and load, so filling the list does not trigger a
    // second listing. The reference capture is safe because runHandler calls the handler before
    // returning.
    connect(m_sortBy, &QComboBox::currentTextChanged, this, [this](const QString& option) {
        runHandler([&] { m_model.setSortOption(option); }, QStringLiteral("Listing the payments..."));
    });

    // The label and ambiguous line are filled once here. Later updates come from the Show event
    // and from rowsReloaded.
    showPaymentType();
    showAmbiguousChecks();
    // The user starts by choosing the rows to pay.
    m_grid->setFocus(Qt::OtherFocusReason);

    // The window is clamped to the screen's free area and then centred. For example, an area
    // 1280×600 at origin gives 980×600 at left 150, top 0.
    resize(980, 620);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void MakePaymentsWindow::showPaymentType()
{
    // The menu opens this one screen for both batches and may switch it while it stays open.
    const BatchSettings settings = m_settings();
    // The settings are read anew each time, so a type changed from the menu shows on the next show
    // or activation.
    const bool card = settings.cardMode();
    setWindowTitle(card ? QStringLiteral("Make Payments - Credit Card batch")
                        : QStringLiteral("Make Payments - ACH batch"));
    m_paymentType->setText(card ? QStringLiteral("This screen makes a CREDIT CARD payment file (%1 in the "
                                                 "Rentmoor folder).")
                                      .arg(BatchSettings::cardOutputFile())
                                : QStringLiteral("This screen makes an ACH payment file (%1 in the Corvane "
                                                 "folder).")
                                      .arg(settings.paymentsFile));
}

void MakePaymentsWindow::showAmbiguousChecks()
{
    const QStringList& lines = m_model.ambiguousChecks();
    m_ambiguous->setVisible(!lines.isEmpty());
    // With 5 lines, 3 are shown plus "... and 2 more". The tip then holds all 5.
    QStringList shown = lines.mid(0, ambiguousLinesShown);
    if (lines.size() > ambiguousLinesShown)
        shown.append(QStringLiteral("... and %1 more checks whose name belongs to more than one payee "
                                    "(all of them in this line's tip).")
                         .arg(lines.size() - ambiguousLinesShown));
    m_ambiguous->setText(shown.join(u'\n'));
    // With 3 lines or fewer, every line is visible and the tip is cleared.
    m_ambiguous->setToolTip(lines.size() > ambiguousLinesShown ? lines.join(u'\n') : QString());
}

bool MakePaymentsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops an Alt key press before the list can act on it. Every other event goes
    // to the default filter.
    if (watched == m_sortBy && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::AltModifier))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool MakePaymentsWindow::event(QEvent* event)
{
    // Both events re-read the batch type, and the event is still passed on unchanged.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        showPaymentType();
    return QWidget::event(event);
}

void MakePaymentsWindow::refreshRows()
{
    runHandler([this] { m_model.refresh(); }, QStringLiteral("Listing the payments..."));
}

void MakePaymentsWindow::runHandler(const std::function<void()>& handler, const QString& label)
{
    // The rollback restores m_handling even when the handler throws, so outside changes are heeded
    // again afterwards.
    const QScopedValueRollback handling(m_handling, true);
    m_guard.run([&] {
        // The progress is created inside the guarded call, so any failure while it is open is
        // handled by the guard.
        BusyProgress progress(this, label);
        m_model.setProgress([&progress](qint64 done, qint64 total) { progress.step(done, total); });
        // The model's callback holds a reference to progress. This scope guard is declared after
        // progress, so it runs first and clears the callback before progress is destroyed.
        const auto forget = qScopeGuard([this] { m_model.setProgress({}); });
        // An initial step with no total is reported before the handler starts.
        progress.step(0, 0);
        handler();
    });
}
