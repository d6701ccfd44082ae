/*
 * Shows the ledger rows through a data control and a recordset model and checks each edit of the
 * participation column before the model writes it. beforeColumnUpdate turns the typed mark to
 * upper case, refuses anything but one of the rule's letters, and notes whether the edit counts as
 * a change; the afterUpdate handler turns that note into the changed flag only after the write.
 * Edits of other columns go to the optional other-column check.
 */
#include "participation_grid.h"

#include "base/dialogs.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"

ParticipationGrid::ParticipationGrid(Database& db, QList<GridColumn> columns, Rule rule, Dialogs& dialogs,
                                     QObject* parent)
    : QObject(parent), m_db(db), m_rule(std::move(rule)), m_dialogs(dialogs), m_control(&db)
{
    m_control.setDatabaseName(db.path());
    m_model = std::make_unique<RecordsetModel>(m_control, std::move(columns));
    m_model->setBeforeColumnUpdate(
        [this](int column, const QString& oldValue, QString& newValue, bool& cancel) {
            beforeColumnUpdate(column, oldValue, newValue, cancel);
        });
    // Raised only once the mark is in the ledger file.
    connect(m_model.get(), &RecordsetModel::afterUpdate, this, [this](int, int column) {
        if (column == m_rule.column && m_pendingChange)
            m_changed = true;
        // Cleared after every update, so a note from this edit cannot count for a later one.
        m_pendingChange = false;
    });
}

void ParticipationGrid::show(const QString& accessSql)
{
    m_control.setDatabaseName(m_db.path());
    m_control.setRecordSource(accessSql);
    refresh();
}

void ParticipationGrid::refresh()
{
    m_control.refresh();
    m_model->reload();
}

QList<int> ParticipationGrid::visibleColumns() const
{
    QList<int> shown;
    for (int c = 0; c < m_model->columns().size(); ++c)
        if (m_model->columns().at(c).visible && m_model->columns().at(c).widthTwips > 0)
            shown.append(c);
    return shown;
}

QStringList ParticipationGrid::rowCells(int row) const
{
    QStringList cells;
    for (int c : visibleColumns())
        cells.append(m_model->value(row, c));
    return cells;
}

void ParticipationGrid::beforeColumnUpdate(int column, const QString& oldValue, QString& newValue,
                                           bool& cancel)
{
    // Reset first, so an earlier edit whose write never finished, and so raised no afterUpdate,
    // cannot make this one count as a change.
    m_pendingChange = false;
    if (column != m_rule.column) {
        if (m_otherCheck)
            m_otherCheck(column, oldValue, newValue, cancel);
        return;
    }
    newValue = newValue.toUpper();
    // With marks "YN": "y" becomes "Y" and passes; "YN" is refused by its length even though the
    // marks contain it; an empty value is refused.
    if (newValue.size() != 1 || !m_rule.marks.contains(newValue)) {
        m_dialogs.message(m_rule.refusal, QStringLiteral("Paywick"), Dialogs::Icon::Information);
        cancel = true;
        return;
    }
    // Under MarkChanged the old value is trimmed and upper-cased before the comparison, so an old
    // " y" replaced by "Y" is no change.
    m_pendingChange = m_rule.change == Change::AnyAcceptedEdit || Vb::trim(oldValue).toUpper() != newValue;
}
