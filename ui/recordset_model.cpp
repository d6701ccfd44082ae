/*
 * Presents a DataControl's record set as a table model for a grid. reload walks a clone of the set
 * once to capture each row's bookmark in order, and keeps the clone as a private cursor for
 * reading cells, so reads never move the control's own set. Writes go through setValue on the
 * control's set, with an optional before-hook that can change or cancel the value and an
 * afterUpdate signal once stored. Field positions are looked up on first read and cached until the
 * next reload.
 */
#include "recordset_model.h"

#include "ledger/engine/engine_error.h"

RecordsetModel::RecordsetModel(DataControl& control, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_control(control), m_columns(std::move(columns))
{
    reload();
}

int RecordsetModel::columnByCaption(const QString& caption) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].caption.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecordsetModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_cursor.reset();
    m_positions.clear();
    if (m_control.hasRecordset()) {
        // The walk runs on a clone so the control's own set keeps its position.
        Recordset walker = m_control.recordset().clone();
        for (walker.moveFirst(); !walker.eof(); walker.moveNext())
            m_rows.append(walker.bookmark());
        m_cursor.emplace(std::move(walker));
    }
    endResetModel();
}

void RecordsetModel::reload(const QList<Recordset::Bookmark>& rows)
{
    beginResetModel();
    // The given bookmarks become the rows as they are, in that order, without walking the set.
    m_rows = rows;
    m_cursor.reset();
    m_positions.clear();
    if (m_control.hasRecordset())
        m_cursor.emplace(m_control.recordset().clone());
    endResetModel();
}

Recordset::Bookmark RecordsetModel::bookmarkAt(int row) const
{
    return m_rows.at(row);
}

int RecordsetModel::rowOf(const Recordset::Bookmark& bookmark) const
{
    // -1 when the bookmark is not among the rows.
    return int(m_rows.indexOf(bookmark));
}

QString RecordsetModel::value(int row, int column) const
{
    // Without a record set at reload, every cell reads empty.
    if (!m_cursor)
        return {};
    Recordset& set = *m_cursor;
    set.setBookmark(m_rows.at(row));
    // One slot per column; -1 means not looked up yet, and it stays -1 for a field the set does
    // not hold, so that field is looked up again on each read.
    if (m_positions.empty())
        m_positions.assign(std::size_t(m_columns.size()), -1);
    int& position = m_positions.at(std::size_t(column));
    if (position < 0)
        position = set.fieldIndex(m_columns.at(column).field);
    // A field the set does not hold is reported by its name.
    const FieldValue v = position < 0 ? set.field(m_columns.at(column).field) : set.field(position);
    // Only a non-null value of a Currency column is formatted as money; a null prints as plain
    // text.
    if (m_columns.at(column).format == GridColumn::Format::Currency && !v.isNull())
        return v.toCurrency().toText(Currency::Format::Grid);
    return v.toText();
}

bool RecordsetModel::setValue(int row, int column, const QString& value)
{
    // Writes use the control's own set rather than the read cursor, and it throws EngineError
    // before any refresh.
    Recordset& set = m_control.recordset();
    set.setBookmark(m_rows.at(row));
    const QString field = m_columns.at(column).field;
    QString newValue = value;
    bool cancel = false;
    // The hook sees the column, the stored text and a new value it may change, and it can set
    // cancel to refuse the edit.
    if (m_before)
        m_before(column, set.field(field).toText(), newValue, cancel);
    if (cancel)
        return false;
    // The bookmark is set again because the hook may have moved the set.
    set.setBookmark(m_rows.at(row));
    set.edit();
    try {
        set.setField(field, newValue);
        set.update();
    } catch (...) {
        // A failed write is cancelled before the error is passed on, so the set is not left in
        // edit mode.
        set.cancelUpdate();
        throw;
    }
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
    // Sent only after the view has been told the cell changed.
    emit afterUpdate(row, column);
    return true;
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    try {
        return value(index.row(), index.column());
    } catch (const EngineError&) {
        return {}; // a row deleted elsewhere shows empty until the grid is refreshed
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section].caption) : QVariant();
    return QVariant();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only columns marked editable accept edits; every other cell keeps the base flags.
    if (index.isValid() && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return setValue(index.row(), index.column(), value.toString());
}
