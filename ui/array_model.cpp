/*
 * Keeps two lists of rows. m_cells is what the screen changes through the 1-based accessors, and
 * m_shown is the copy the view reads, refreshed only by rebind. A deletion by the user and
 * insertRow change both lists at once, inside the model's row signals, so the view stays in step
 * without a reset. Currency columns are formatted for display only; edit values and blank cells
 * pass through as plain text.
 */
#include "array_model.h"

#include "base/currency.h"

#include <algorithm>

ArrayModel::ArrayModel(QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void ArrayModel::resize(int rows)
{
    m_cells = QList<QStringList>(rows);
}

QString ArrayModel::cell(int row, int column) const
{
    // A row shorter than the column gives empty text rather than failing; the row itself must be
    // in 1..rows().
    return m_cells.at(row - 1).value(column - 1);
}

QStringList ArrayModel::rowCells(int row) const
{
    return m_cells.at(row - 1);
}

void ArrayModel::setCell(int row, int column, const QString& value)
{
    QStringList& cells = m_cells[row - 1];
    // Grows the row only as far as the column being set: setting column 5 on an empty row makes
    // five cells, the first four of them empty.
    if (cells.size() < column)
        cells.resize(column);
    cells[column - 1] = value;
}

void ArrayModel::setRows(QList<QStringList> rows)
{
    for (QStringList& row : rows)
        if (row.size() > Columns)
            row.resize(Columns);
    m_cells = std::move(rows);
}

void ArrayModel::rebind()
{
    beginResetModel();
    m_shown = m_cells;
    endResetModel();
}

int ArrayModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int ArrayModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ArrayModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.column() >= Columns)
        return {};
    const QString text = m_shown.at(index.row()).value(index.column());
    if (role == Qt::DisplayRole && m_columns.at(index.column()).format == GridColumn::Format::Currency &&
        !text.trimmed().isEmpty())
        return Currency::fromVal(text).toText(Currency::Format::Grid);
    return text;
}

QVariant ArrayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= m_columns.size())
        return {};
    return m_columns[section].caption;
}

void ArrayModel::deleteRowByUser(int gridRow)
{
    if (gridRow < 0 || gridRow >= m_shown.size())
        return;
    emit rowAboutToBeDeleted(gridRow + 1);
    beginRemoveRows({}, gridRow, gridRow);
    m_shown.removeAt(gridRow);
    if (gridRow < m_cells.size())
        m_cells.removeAt(gridRow);
    endRemoveRows();
    emit rowDeleted(gridRow + 1);
}

void ArrayModel::insertRow(int row, const QStringList& cells)
{
    // Clamps the place to the list: row 0 or less goes first, and a row past the end is appended,
    // so row 9 into 5 rows lands at index 5.
    const int at = std::clamp(row - 1, 0, int(m_cells.size()));
    QStringList full = cells.mid(0, Columns);
    while (full.size() < Columns)
        full.append(QString());
    const int shownAt = std::min(at, int(m_shown.size()));
    beginInsertRows({}, shownAt, shownAt);
    m_cells.insert(at, full);
    m_shown.insert(shownAt, full);
    endInsertRows();
}
