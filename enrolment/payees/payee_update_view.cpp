/*
 * Builds the owner or vendor update window around a PayeeUpdate that it owns. The window holds
 * intro text, sort and display option boxes wired to the model's setters, a Save and Exit button,
 * the listed count and the grid over the model's rows. Cell edits reach the model only for the
 * participation and token columns, and unloading the screen runs the model's close step.
 */
#include "payee_update_view.h"

#include "payee_update.h"
#include "ui/data_grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PayeeUpdateView::PayeeUpdateView(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs,
                                 PayeeErrorReporter report, QWidget* parent)
    : EnrolmentGridDialog(std::move(report), parent),
      m_screen(std::make_unique<PayeeUpdate>(kind, settings, dialogs))
{
    setObjectName(m_screen->screenName());
    setWindowTitle(m_screen->caption());

    QWidget* intro = makeIntro(kind == PayeeKind::Owner ? QStringLiteral("txtOwnerUpdate")
                                                        : QStringLiteral("txtVendorUpdate"),
                               m_screen->instructions());
    QGroupBox* sortBox =
        makeOptions(QStringLiteral("optSortBy"), QStringLiteral("Sort by:"), m_screen->sortOptions(),
                    [this](int item) { m_screen->setSortOption(item); });
    QGroupBox* displayBox =
        makeOptions(QStringLiteral("optDisplay"), QStringLiteral("Choose one:"), m_screen->displayOptions(),
                    [this](int item) { m_screen->setDisplayOption(item); });
    // If setting the box fires its callback, the setter receives the index it already holds and
    // returns without listing the rows again.
    setOption(sortBox, m_screen->sortOption());
    setOption(displayBox, m_screen->displayOption());

    QPushButton* exitButton = makeButton(QStringLiteral("cmdExit"), QStringLiteral("&Save and Exit"));
    auto* actions = new QVBoxLayout;
    actions->addWidget(exitButton);
    // makeCountRow stores the count label in m_count, and showState fills it from then on.
    actions->addLayout(makeCountRow(m_screen->listedTitle(), &m_count));
    actions->addStretch();

    auto* options = new QHBoxLayout;
    options->addWidget(sortBox);
    options->addWidget(displayBox);
    options->addLayout(actions, 1);

    m_grid = makeGrid(QStringLiteral("gridPayees"), m_screen->grid());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(options);
    layout->addWidget(m_grid, 1);

    // A new listing can undo the column widths, so after each one the layout and the width of the
    // number column are applied again.
    connect(m_screen.get(), &PayeeUpdate::rowsChanged, this, [this] {
        m_grid->applyColumnLayout();
        m_grid->fitNumberColumn(0);
    });
    m_grid->fitNumberColumn(0);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    showState();
    // The user comes here to mark payees.
    m_grid->setFocus();
    placeOnScreen(1000, 600);
}

PayeeUpdateView::~PayeeUpdateView() = default;

void PayeeUpdateView::commitCell(int row, int column, const QString& text)
{
    // Edits in any other column are not passed on and change nothing. The two accepted columns go
    // through guarded, so a failure from the model reaches the dialog's error handling.
    if (column == m_screen->participationColumn())
        guarded([&] { m_screen->enterMark(row, text); });
    else if (column == m_screen->tokenColumn())
        guarded([&] { m_screen->enterToken(row, text); });
}

void PayeeUpdateView::showState()
{
    m_count->setText(QString::number(m_screen->listedCount()));
}

void PayeeUpdateView::unloadScreen()
{
    // Whether the template is offered again is decided by the model's close. This override only
    // hands over to it.
    m_screen->close();
}
