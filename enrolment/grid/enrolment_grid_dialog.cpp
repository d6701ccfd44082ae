/*
 * Builds the parts that enrolment grid windows share and gives every user action one failure path.
 * Cell edits pass through CellCommitDelegate to the screen's commitCell instead of into the model.
 * Option choices run their handler inside guarded, which runs the work under a WindowGuard holding
 * the error handler and then calls showState, so the screen redraws its count after each action.
 * Closing the window calls unloadScreen once, also guarded, before QDialog finishes the close.
 */
#include "enrolment_grid_dialog.h"

#include "base/dialogs.h"
#include "ui/data_grid.h"
#include "ui/window_guard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

/// Hands a finished cell edit to the screen instead of writing it straight into the model, so the
/// screen's rules and failure reports run for every edit the user makes.
class CellCommitDelegate : public QStyledItemDelegate {
public:
    CellCommitDelegate(QObject* parent, std::function<void(int, int, const QString&)> commit)
        : QStyledItemDelegate(parent), m_commit(std::move(commit))
    {
    }

    // Replaces the default write into the model: the editor's text goes to the commit callback
    // with the cell's row and column, and the model argument is ignored, so whether and how the
    // cell is stored is up to the screen. An editor that is not a QLineEdit commits nothing.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // A message shown during the commit takes the focus from the editor, which would commit
        // the same text a second time.
        if (m_committing)
            return;
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        m_committing = true;
        m_commit(index.row(), index.column(), line->text());
        m_committing = false;
    }

private:
    std::function<void(int, int, const QString&)> m_commit;
    // Mutable because setModelData is const, yet it must record that a commit is running.
    mutable bool m_committing = false;
};

} // namespace

EnrolmentGridDialog::EnrolmentGridDialog(ErrorHandler onError, QWidget* parent)
    : QDialog(parent), m_onError(std::move(onError))
{
}

void EnrolmentGridDialog::guarded(const std::function<void()>& work)
{
    // showState runs once the guarded work returns, so the row count and state match whatever the
    // work left, whether it succeeded or a failure was shown.
    WindowGuard(m_onError).run(work);
    showState();
}

DataGrid* EnrolmentGridDialog::makeGrid(const QString& name, RecordsetModel& model)
{
    auto* grid = new DataGrid(this);
    grid->setObjectName(name);
    grid->bind(&model);
    // The delegate is parented to the grid and so lives as long as it; its callback captures the
    // dialog, which owns the grid.
    grid->setItemDelegate(new CellCommitDelegate(
        grid, [this](int row, int column, const QString& text) { commitCell(row, column, text); }));
    // Typing a letter on a cell starts its edit, as in the host's grids.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    return grid;
}

QWidget* EnrolmentGridDialog::makeIntro(const QString& name, const QString& text)
{
    auto* intro = new QPlainTextEdit(this);
    intro->setObjectName(name);
    intro->setReadOnly(true);
    intro->setPlainText(text);
    // Three text lines plus 14 pixels; with a line spacing of 16 the intro is 62 pixels high.
    intro->setFixedHeight(intro->fontMetrics().lineSpacing() * 3 + 14);
    return intro;
}

QGroupBox* EnrolmentGridDialog::makeOptions(const QString& name, const QString& label,
                                            const QStringList& items,
                                            const std::function<void(int)>& onChoose)
{
    auto* box = new QGroupBox(label, this);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    // Parenting the group to the box lets setOption find it with findChild; each button's id is
    // its index in items, which is the value onChoose receives.
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        layout->addWidget(button);
        group->addButton(button, i);
    }
    layout->addStretch();
    connect(group, &QButtonGroup::idToggled, this, [this, onChoose](int id, bool checked) {
        // idToggled fires for the button turned off as well as the one turned on; only the checked
        // one runs the handler, so one choice runs onChoose once.
        if (checked)
            guarded([&] {
                // The hourglass lasts while onChoose runs and is dropped when the scope ends,
                // including when onChoose throws.
                BusyCursor busy;
                onChoose(id);
            });
    });
    return box;
}

void EnrolmentGridDialog::setOption(QGroupBox* options, int item)
{
    auto* group = options->findChild<QButtonGroup*>();
    // A box not made by makeOptions, or an index with no button, leaves the shown choice
    // unchanged.
    if (!group || !group->button(item))
        return;
    // The group, not its buttons, tells of the choice.
    const QSignalBlocker quiet(group);
    // With the group's signals blocked, idToggled does not reach the handler, so choosing an
    // option from code runs no onChoose.
    group->button(item)->setChecked(true);
}

QBoxLayout* EnrolmentGridDialog::makeCountRow(const QString& listed, QLabel** count)
{
    auto* listedLabel = new QLabel(listed, this);
    listedLabel->setObjectName(QStringLiteral("labListed"));
    *count = new QLabel(this);
    (*count)->setObjectName(QStringLiteral("labCount"));
    auto* row = new QHBoxLayout;
    row->addWidget(listedLabel);
    row->addWidget(*count, 1);
    return row;
}

QPushButton* EnrolmentGridDialog::makeButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* EnrolmentGridDialog::makeNote(const QString& name, const QString& text)
{
    auto* note = new QLabel(text, this);
    note->setObjectName(name);
    note->setWordWrap(true);
    return note;
}

void EnrolmentGridDialog::placeOnScreen(int width, int height)
{
    resize(width, height);
    const QWidget* owner = parentWidget();
    if (const QScreen* s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        // The first resize holds only when no screen is found; otherwise the size is clamped to
        // the screen's available area. A request of 1200 by 800 on an area of 1024 by 728 gives
        // 1024 by 728.
        resize(std::min(width, area.width()), std::min(height, area.height()));
        // Subtracting the window's own centre from the area's centre puts the window in the middle
        // of the area, offsets of the area included.
        move(area.center() - rect().center());
    }
}

void EnrolmentGridDialog::done(int result)
{
    // done may be reached more than once, by the button and then by the close box; the flag keeps
    // unloadScreen to the first call, while QDialog::done runs every time. A failure of
    // unloadScreen is shown by guarded and the window still closes.
    if (!m_closing) {
        m_closing = true;
        guarded([&] { unloadScreen(); });
    }
    QDialog::done(result);
}
