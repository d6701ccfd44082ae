/*
 * Lays out the owner or vendor update window over a PayeeUpdate screen that the view owns: the
 * instructions, combo boxes for the sort and display options, the payee grid bound to the screen's
 * model, the listed count and an exit button. Option changes go to the screen inside a try block
 * that hands failures to the reporter. The screen's rowsChanged signal reapplies the grid's column
 * layout and refreshes the count. Closing runs the screen's close step once, reporting any
 * failure, and then finishes the dialog.
 */
#include "payee_update_view.h"

#include "base/dialogs.h"
#include "payee_update.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PayeeUpdateView::PayeeUpdateView(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs,
                                 PayeeErrorReporter report, QWidget* parent)
    : QDialog(parent), m_screen(std::make_unique<PayeeUpdate>(kind, settings, dialogs)),
      m_report(std::move(report))
{
    setObjectName(m_screen->screenName());
    setWindowTitle(m_screen->caption());

    auto* text = new QLabel(m_screen->instructions(), this);
    text->setObjectName(kind == PayeeKind::Owner ? QStringLiteral("txtOwnerUpdate")
                                                 : QStringLiteral("txtVendorUpdate"));
    text->setWordWrap(true);

    auto* sort = new QComboBox(this);
    sort->setObjectName(QStringLiteral("optSortBy"));
    sort->addItems(m_screen->sortOptions());
    // Each combo box takes the screen's current option before its signal is connected, so setting
    // it here does not call setSortOption or setDisplayOption.
    sort->setCurrentIndex(m_screen->sortOption());
    auto* display = new QComboBox(this);
    display->setObjectName(QStringLiteral("optDisplay"));
    display->addItems(m_screen->displayOptions());
    display->setCurrentIndex(m_screen->displayOption());
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Sort by:"), this));
    options->addWidget(sort);
    options->addSpacing(24);
    options->addWidget(new QLabel(QStringLiteral("Choose one:"), this));
    options->addWidget(display);
    options->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridPayees"));
    m_grid->bind(&m_screen->model());
    // Edits that the model fails to write are reported through the same reporter as the window's
    // other failures.
    m_screen->model().setEditFailure(m_report);

    auto* listed = new QLabel(this);
    listed->setObjectName(QStringLiteral("labListed"));
    m_count = listed;
    auto* exit = new QPushButton(QStringLiteral("&Save and Exit"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    // Without auto-default, pressing Enter in the grid does not trigger Save and Exit.
    exit->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(listed);
    bottom->addStretch();
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(options);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(1000, 560);

    // A generic lambda copied into each connection; it catches std::exception and its subclasses
    // and passes the error to m_report, so a failure does not leave the signal handler.
    const auto guarded = [this](auto&& work) {
        try {
            work();
        } catch (const std::exception& error) {
            m_report(error);
        }
    };
    connect(sort, &QComboBox::currentIndexChanged, this,
            [this, guarded](int index) { guarded([&] { m_screen->setSortOption(index); }); });
    connect(display, &QComboBox::currentIndexChanged, this,
            [this, guarded](int index) { guarded([&] { m_screen->setDisplayOption(index); }); });
    connect(m_screen.get(), &PayeeUpdate::rowsChanged, this, [this] {
        // A new sort or display changes the rows, so the column layout is applied again before the
        // count is redrawn.
        m_grid->applyColumnLayout();
        showCount();
    });
    // accept leads to done, so the exit button also runs the screen's closing step.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // Shows the caption for the rows the screen holds at construction.
    showCount();
}

PayeeUpdateView::~PayeeUpdateView() = default;

void PayeeUpdateView::showCount()
{
    m_count->setText(m_screen->listedCaption());
}

void PayeeUpdateView::done(int result)
{
    if (!m_closing) {
        // Accepting and then closing by the close box both reach done; the flag keeps the screen's
        // close to the first call, while QDialog::done runs every time.
        m_closing = true;
        try {
            m_screen->close();
        } catch (const std::exception& error) {
            m_report(error);
        }
    }
    QDialog::done(result);
}
