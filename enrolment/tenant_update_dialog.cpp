/*
 * Builds the tenant update window over a TenantUpdate screen model. The window holds intro text,
 * sort and display radio groups, a select-all box, export and exit buttons, the listed count and
 * the grid. Every action that reaches the model runs through guarded, which routes failures to the
 * error handler and then refreshes the count. Grid edits reach the model through a delegate that
 * calls commitCell, and only the Paywick column is acted on. The model is loaded once in the
 * constructor, before the radio buttons are set, and its unload runs once when the dialog is done.
 */
#include "tenant_update_dialog.h"

#include "base/dialogs.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>

namespace {

/// The hourglass while the ledger is read or written.
class BusyCursor {
public:
    // Each instance pushes one override cursor, and its destructor pops it. Copies are deleted, so
    // one push is never popped twice.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

/// Hands a finished cell edit to the screen instead of writing it straight into the model, so the
/// screen's validation and failure reports run for every edit the user makes.
class CellCommitDelegate : public QStyledItemDelegate {
public:
    CellCommitDelegate(TenantUpdateDialog* dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}

    // The model argument is ignored. Nothing is written here; the text goes to commitCell, which
    // decides what reaches the model.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // A message shown during the commit takes the focus from the editor, which would commit
        // the same text a second time.
        if (m_committing)
            return;
        const auto* line = qobject_cast<QLineEdit*>(editor);
        // Editors that are not a line edit are not committed.
        if (!line)
            return;
        m_committing = true;
        m_dialog->commitCell(index.row(), index.column(), line->text());
        m_committing = false;
    }

private:
    TenantUpdateDialog* m_dialog;
    // This has to be mutable because setModelData is const.
    mutable bool m_committing = false;
};

QRadioButton* addOption(QGroupBox* box, QList<QRadioButton*>& buttons, const QString& text)
{
    auto* button = new QRadioButton(text, box);
    box->layout()->addWidget(button);
    buttons.append(button);
    return button;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

TenantUpdateDialog::TenantUpdateDialog(Database& db, const QString& workFolder, const QString& uploadFileName,
                                       Dialogs& dialogs, ErrorHandler onError, QWidget* parent)
    : QDialog(parent), m_screen(db, workFolder, uploadFileName, dialogs), m_onError(std::move(onError))
{
    setObjectName(QStringLiteral("frmTenantUpdate"));
    setWindowTitle(QStringLiteral("Paywick Tenant Update"));

    auto* intro = new QPlainTextEdit(this);
    intro->setObjectName(QStringLiteral("txtTenantUpdate"));
    intro->setReadOnly(true);
    intro->setPlainText(
        QStringLiteral("This is where you can add, edit or remove Tenants that use the Paywick "
                       "service. If you want a Tenant to be included, type a 'Y' in the "
                       "'Paywick' field."));
    // The intro box is fixed at two lines of text plus 14 pixels, so it does not take space from
    // the grid.
    intro->setFixedHeight(intro->fontMetrics().lineSpacing() * 2 + 14);

    auto* sortBox = new QGroupBox(QStringLiteral("Sort by:"), this);
    sortBox->setObjectName(QStringLiteral("optSortBy"));
    sortBox->setLayout(new QVBoxLayout);
    auto* sortGroup = new QButtonGroup(sortBox);
    for (const QString& item : TenantUpdate::sortItems())
        sortGroup->addButton(addOption(sortBox, m_sortButtons, item), int(m_sortButtons.size()));

    auto* displayBox = new QGroupBox(QStringLiteral("Choose one:"), this);
    displayBox->setObjectName(QStringLiteral("optDisplay"));
    displayBox->setLayout(new QVBoxLayout);
    auto* displayGroup = new QButtonGroup(displayBox);
    for (const QString& item : TenantUpdate::displayItems())
        displayGroup->addButton(addOption(displayBox, m_displayButtons, item), int(m_displayButtons.size()));
    // The expanding spacer keeps the display options at the top of their box when the box is
    // taller than its buttons.
    displayBox->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_selectAll = new QCheckBox(QStringLiteral("Select or de-select  ALL TENANTS for Paywick"), this);
    m_selectAll->setObjectName(QStringLiteral("chkSelectAll"));
    auto* exportButton = new QPushButton(QStringLiteral("Export Paywick data"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    auto* exitButton = new QPushButton(QStringLiteral("&Save and Exit"), this);
    exitButton->setObjectName(QStringLiteral("cmdExit"));
    // Enter in the grid finishes a cell; it never closes the screen.
    for (QPushButton* button : {exportButton, exitButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* listed = label(QStringLiteral("labListed"), QStringLiteral("Tenants Listed:"), this);
    listed->setWordWrap(false);
    // Left empty here. showCount fills it after the load and after every guarded action.
    m_count = label(QStringLiteral("labCount"), QString(), this);
    m_count->setWordWrap(false);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(listed);
    countRow->addWidget(m_count, 1);

    auto* actions = new QVBoxLayout;
    actions->addWidget(m_selectAll);
    actions->addWidget(exportButton);
    actions->addWidget(exitButton);
    actions->addLayout(countRow);
    actions->addStretch();

    auto* options = new QHBoxLayout;
    options->addWidget(sortBox);
    options->addWidget(displayBox);
    options->addLayout(actions, 1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridACH"));
    m_grid->bind(&m_screen.grid());
    // Applied once now, and again on every model reset through the connection below.
    applyColumnLayout();
    m_grid->setItemDelegate(new CellCommitDelegate(this));
    // Typing a letter on a Paywick cell starts its edit, as in the host's grids.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(options);
    layout->addWidget(m_grid, 1);
    layout->addWidget(
        label(QStringLiteral("labTID"),
              QStringLiteral("Note: the TID is the unique Tenant ID needed for each Tenant's login."), this));
    layout->addWidget(
        label(QStringLiteral("labUpdatePSN"),
              QStringLiteral("Your changes reach the Corvane online manager pages once you click "
                             "\"Save and Exit\" and upload the file it creates."),
              this));

    // A reset can rebuild the columns, so the widths and the TID minimum are applied again after
    // each one.
    connect(&m_screen.grid(), &QAbstractItemModel::modelReset, m_grid, [this] { applyColumnLayout(); });
    // idToggled fires for the button turned off as well as the one turned on. Acting only when
    // checked gives one re-sort per click.
    connect(sortGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            guarded([&] {
                BusyCursor busy;
                m_screen.setSortBy(id);
            });
    });
    connect(displayGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            guarded([&] {
                BusyCursor busy;
                m_screen.setDisplay(id);
            });
    });
    // Connected to clicked, not toggled, so setting the box from code does not start a select-all.
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool checked) { selectAll(checked); });
    connect(exportButton, &QPushButton::clicked, this,
            [this] { guarded([&] { m_screen.exportClicked(); }); });
    connect(exitButton, &QPushButton::clicked, this, [this] { accept(); });

    {
        // The inner braces end the busy cursor before the buttons are set and the window is sized.
        BusyCursor busy;
        m_screen.load();
    }
    // Signals are blocked so that checking the model's current options does not call setSortBy or
    // setDisplay a second time.
    for (QRadioButton* button : m_sortButtons + m_displayButtons)
        button->blockSignals(true);
    m_sortButtons.at(m_screen.sortBy())->setChecked(true);
    m_displayButtons.at(m_screen.display())->setChecked(true);
    for (QRadioButton* button : m_sortButtons + m_displayButtons)
        button->blockSignals(false);
    showCount();

    resize(960, 720);
    // With no parent, or a parent without a screen, the primary screen is used. The size is
    // clamped to that screen's available area, and the window is centred in it.
    if (const QScreen* s = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
        move(area.center() - rect().center());
    }
}

template <typename Work> void TenantUpdateDialog::guarded(Work&& work)
{
    // UnansweredPrompt always passes up unchanged. Any other std::exception goes to m_onError when
    // one is set, and passes up when none is. The count is refreshed after the work or after a
    // handled failure, but not when an exception leaves.
    try {
        work();
    } catch (const UnansweredPrompt&) {
        throw;
    } catch (const std::exception& error) {
        if (!m_onError)
            throw;
        m_onError(error);
    }
    showCount();
}

void TenantUpdateDialog::applyColumnLayout()
{
    m_grid->applyColumnLayout();
    // The TID is the tenant's login at the processor: its column shows the whole number even where
    // the screen's font is wider than the one its width in twips was chosen for.
    const int tidWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8;
    if (!m_grid->isColumnHidden(TenantUpdate::TID) && m_grid->columnWidth(TenantUpdate::TID) < tidWidth)
        m_grid->setColumnWidth(TenantUpdate::TID, tidWidth);
}

void TenantUpdateDialog::showCount()
{
    m_count->setText(m_screen.labCount());
}

void TenantUpdateDialog::commitCell(int row, int column, const QString& text)
{
    // Only the Paywick column is handed to the model; edits in any other cell are dropped.
    if (column != TenantUpdate::Paywick)
        return;
    guarded([&] { m_screen.editPaywick(row, text); });
}

void TenantUpdateDialog::selectAll(bool checked)
{
    guarded([&] {
        // Made once the question is answered, so it never shows beside the question. Cancel
        // leaves every mark as it was: the marks change in one unit of work.
        std::unique_ptr<QProgressDialog> progress;
        std::unique_ptr<BusyCursor> busy;
        // The callback receives the rows done and the total. Returning false once Cancel is
        // pressed tells the model to stop.
        m_screen.selectAllClicked(checked, [&](int done, int total) {
            if (!progress) {
                busy = std::make_unique<BusyCursor>();
                progress = std::make_unique<QProgressDialog>(
                    QStringLiteral("Changing the Paywick mark of every listed tenant..."),
                    QStringLiteral("Cancel"), 0, total, this);
                progress->setWindowTitle(QStringLiteral("Tenant Update"));
                progress->setWindowModality(Qt::WindowModal);
                // The progress dialog appears only if the work is still running after 800 ms.
                progress->setMinimumDuration(800);
            }
            // The value is set every 256 rows (0, 256, 512 and so on), so the dialog is not
            // redrawn for each row. wasCanceled is still checked on every call.
            if (done % 256 == 0)
                progress->setValue(done);
            return !progress->wasCanceled();
        });
    });
}

void TenantUpdateDialog::done(int result)
{
    // m_closing makes unload run on the first call only. QDialog::done runs on every call.
    if (!m_closing) {
        m_closing = true;
        // The screen closes whatever the upload's outcome; a failure has been shown by then.
        guarded([&] { m_screen.unload(); });
    }
    QDialog::done(result);
}
