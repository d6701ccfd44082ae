/*
 * Builds the tenant participation window around a TenantUpdate screen model it owns. The
 * constructor creates the intro text, the sort and display option groups, the select-all box, the
 * export and exit buttons, the count row, the grid and two notes. Each widget event is forwarded
 * to the screen model inside the base class's guarded wrapper, and each reset of the grid's model
 * re-applies the column layout. The screen is loaded only after every connection is made. Its
 * chosen options and listed count are then copied back into the controls, and unloadScreen hands
 * the close to the screen.
 */
#include "tenant_update_dialog.h"

#include "ui/busy_progress.h"
#include "ui/data_grid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TenantUpdateDialog::TenantUpdateDialog(Database& db, const QString& workFolder, const QString& uploadFileName,
                                       Dialogs& dialogs, ErrorHandler onError, QWidget* parent)
    : EnrolmentGridDialog(std::move(onError), parent), m_screen(db, workFolder, uploadFileName, dialogs)
{
    setObjectName(QStringLiteral("frmTenantUpdate"));
    setWindowTitle(QStringLiteral("Paywick Tenant Update"));

    QWidget* intro =
        makeIntro(QStringLiteral("txtTenantUpdate"),
                  QStringLiteral("This is where you can add, edit or remove Tenants that use the "
                                 "Paywick service. If you want a Tenant to be included, type a "
                                 "'Y' in the 'Paywick' field."));
    QGroupBox* sortBox =
        makeOptions(QStringLiteral("optSortBy"), QStringLiteral("Sort by:"), TenantUpdate::sortOptions(),
                    [this](int item) { m_screen.setSortOption(item); });
    QGroupBox* displayBox =
        makeOptions(QStringLiteral("optDisplay"), QStringLiteral("Choose one:"),
                    TenantUpdate::displayOptions(), [this](int item) { m_screen.setDisplayOption(item); });

    m_selectAll = new QCheckBox(QStringLiteral("Select or de-select  &ALL TENANTS for Paywick"), this);
    m_selectAll->setObjectName(QStringLiteral("chkSelectAll"));
    QPushButton* exportButton =
        makeButton(QStringLiteral("cmdExport"), QStringLiteral("&Export Paywick data"));
    QPushButton* exitButton = makeButton(QStringLiteral("cmdExit"), QStringLiteral("&Save and Exit"));

    auto* actions = new QVBoxLayout;
    actions->addWidget(m_selectAll);
    actions->addWidget(exportButton);
    actions->addWidget(exitButton);
    // The count row gets its title from the screen now; showState fills in the number after load.
    actions->addLayout(makeCountRow(m_screen.listedTitle(), &m_count));
    actions->addStretch();

    auto* options = new QHBoxLayout;
    options->addWidget(sortBox);
    options->addWidget(displayBox);
    options->addLayout(actions, 1);

    // The grid shows the screen's RecordsetModel directly rather than a copy of its rows.
    m_grid = makeGrid(QStringLiteral("gridACH"), m_screen.grid());
    applyColumnLayout();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(options);
    layout->addWidget(m_grid, 1);
    layout->addWidget(
        makeNote(QStringLiteral("labTID"),
                 QStringLiteral("Note: the TID is the unique Tenant ID needed for each Tenant's login.")));
    layout->addWidget(
        makeNote(QStringLiteral("labUpdatePSN"),
                 QStringLiteral("Your changes reach the Corvane online manager pages once you click "
                                "\"Save and Exit\" and upload the file it creates.")));

    // This is connected before load, so a reset caused by load or by a later sort or display
    // change re-applies the column layout.
    connect(&m_screen.grid(), &QAbstractItemModel::modelReset, m_grid, [this] { applyColumnLayout(); });
    // clicked is emitted only when the user activates the box, not by setChecked, so setting the
    // box from code marks no tenants.
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool checked) { selectAll(checked); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportTenants(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { accept(); });

    {
        // The busy cursor's scope ends right after load, so the cursor is back before the options
        // and count are shown.
        BusyCursor busy;
        m_screen.load();
    }
    // load picked rental unit address and all tenants; these calls show that choice on the option
    // groups.
    setOption(sortBox, m_screen.sortOption());
    setOption(displayBox, m_screen.displayOption());
    showState();
    // The user comes here to mark tenants.
    m_grid->setFocus();
    placeOnScreen(960, 720);
}

void TenantUpdateDialog::applyColumnLayout()
{
    m_grid->applyColumnLayout();
    // The TID is the tenant's login at the processor: its column shows the whole number even where
    // the screen's font is wider than the one its width in twips was chosen for.
    for (const int column : {TenantUpdate::OID, TenantUpdate::PID, TenantUpdate::TID})
        m_grid->fitNumberColumn(column);
}

void TenantUpdateDialog::showState()
{
    // Only the number changes here; GridSQL recounts it on every rebuild.
    m_count->setText(QString::number(m_screen.listedCount()));
}

void TenantUpdateDialog::commitCell(int row, int column, const QString& text)
{
    // Only the Paywick column takes typed input; an edit in any other column is dropped.
    // enterMark's result is ignored, so the screen alone decides whether the mark is written.
    if (column != TenantUpdate::Paywick)
        return;
    guarded([&] { m_screen.enterMark(row, text); });
}

void TenantUpdateDialog::selectAll(bool checked)
{
    guarded([&] {
        // Made once the question is answered, so it never shows beside the question. Cancel
        // leaves every mark as it was: the marks change in one unit of work.
        std::unique_ptr<BusyProgress> progress;
        // The callback always returns true, so this window never cancels a select-all once it has
        // started. The progress window appears on the first callback, after the user has answered
        // the question.
        m_screen.selectAll(checked, [&](int done, int total) {
            if (!progress)
                progress = std::make_unique<BusyProgress>(
                    this, QStringLiteral("Changing the Paywick mark of every listed tenant..."));
            progress->step(done, total);
            return true;
        });
    });
}

void TenantUpdateDialog::exportTenants()
{
    guarded([&] {
        std::unique_ptr<BusyProgress> progress;
        // The progress window exists only if the export reported progress, and it is destroyed
        // when the guarded lambda returns. exportFile's outcome is discarded here.
        m_screen.exportFile([&](int done, int total) {
            if (!progress)
                progress =
                    std::make_unique<BusyProgress>(this, QStringLiteral("Writing the Paywick export..."));
            progress->step(done, total);
        });
    });
}

void TenantUpdateDialog::unloadScreen()
{
    // The upload outcome returned by close is not used by the window.
    m_screen.close();
}
