/*
 * Keeps the record positions of ambiguous checks beside the inherited recordset rows, and uses
 * them to blank the payee number, mark the payee name and make those rows unselectable.
 */
#include "payment_rows_model.h"

#include "base/vb_text.h"

void PaymentRowsModel::reload(const QList<Recordset::Bookmark>& rows, QSet<qsizetype> ambiguous)
{
    // The set is stored before the base reload so anything that reload makes the view read already
    // sees the new marks.
    m_ambiguous = std::move(ambiguous);
    RecordsetModel::reload(rows);
}

bool PaymentRowsModel::isAmbiguous(int row) const
{
    // The emptiness test skips the bookmark lookup in the usual case where no check is ambiguous.
    return !m_ambiguous.isEmpty() && m_ambiguous.contains(bookmarkAt(row).row);
}

QString PaymentRowsModel::value(int row, int column) const
{
    if (!isAmbiguous(row))
        return RecordsetModel::value(row, column);
    const QString field = columns().at(column).field;
    if (field == u"IDField")
        return {};
    const QString shown = RecordsetModel::value(row, column);
    // Trimmed so the mark follows the name directly: a payee shown as "Ann Lee  " becomes "Ann Lee
    // (more than one payee)".
    return field == u"CkPayee" ? Vb::trim(shown) + ambiguousMark() : shown;
}

Qt::ItemFlags PaymentRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = RecordsetModel::flags(index);
    if (index.isValid() && isAmbiguous(index.row()))
        f &= ~Qt::ItemIsSelectable;
    return f;
}
