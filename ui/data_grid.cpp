/*
 * Shows a record-set or an array model in a grid whose row walk, column layout and selection
 * follow the bound model. Only one model is bound at a time: binding one clears the pointer to the
 * other, and the layout and value calls pick whichever is set. For a record-set grid given a
 * SelectedRows, selection flows both ways as bookmarks, with m_syncing stopping the echo when the
 * list drives the view. m_row is a separate cursor that moveFirst, moveNext, eof and the column
 * value calls share, and it also moves the view's current cell along.
 */
#include "data_grid.h"

#include "array_model.h"
#include "recordset_model.h"
#include "selected_rows.h"

#include <QHeaderView>
#include <QKeyEvent>

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are four pixels taller than the header's minimum section.
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 4);
    setAlternatingRowColors(true);
    // Tab and Shift+Tab leave the grid for the next control, as everywhere else in the window; the
    // arrow keys move between the cells.
    setTabKeyNavigation(false);
}

const QList<GridColumn>* DataGrid::columns() const
{
    if (m_recordsetModel)
        return &m_recordsetModel->columns();
    if (m_arrayModel)
        return &m_arrayModel->columns();
    return nullptr;
}

void DataGrid::bind(RecordsetModel* model, SelectedRows* selected)
{
    m_recordsetModel = model;
    m_arrayModel = nullptr;
    m_selected = selected;
    setModel(model);
    // Several rows can be picked only when there is a list of bookmarks to keep them in.
    setSelectionMode(selected ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (selected) {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { syncSelectionFromView(); });
        connect(selected, &SelectedRows::changed, this, [this](bool byUser) {
            if (!byUser)
                syncViewFromSelection();
        });
        // A reset reorders or replaces the rows, so the kept selection is dropped.
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            if (m_selected)
                m_selected->clear();
        });
    }
    applyColumnLayout();
    // The row walk starts again at the top of the new model.
    m_row = 0;
}

void DataGrid::bind(ArrayModel* model)
{
    m_arrayModel = model;
    m_recordsetModel = nullptr;
    m_selected = nullptr;
    setModel(model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // An array grid is read-only in the view; Delete is its only edit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    applyColumnLayout();
    m_row = 0;
}

void DataGrid::applyColumnLayout()
{
    const auto* cols = columns();
    if (!cols)
        return;
    for (int c = 0; c < cols->size(); ++c) {
        const GridColumn& column = cols->at(c);
        // Both a hidden flag and a width of 0 hide the column. Only a positive width is applied,
        // so at 96 dpi 2000 twips gives 133 pixels.
        setColumnHidden(c, !column.visible || column.widthTwips == 0);
        if (column.widthTwips > 0)
            setColumnWidth(c, GridColumn::pixels(column.widthTwips));
    }
}

void DataGrid::fitNumberColumn(int column)
{
    // A column already hidden or squeezed to nothing is left that way.
    if (isColumnHidden(column) || columnWidth(column) == 0)
        return;
    const QString caption = model()->headerData(column, Qt::Horizontal).toString();
    // The width needed is the wider of seven zeros in the cell font and the caption in the header
    // font, plus 16 pixels of margin; a column that is already wider is left alone.
    const int needed = std::max(fontMetrics().horizontalAdvance(QStringLiteral("0000000")),
                                horizontalHeader()->fontMetrics().horizontalAdvance(caption)) +
                       16;
    if (columnWidth(column) < needed)
        setColumnWidth(column, needed);
}

GridColumn* DataGrid::layoutOf(int column)
{
    if (m_recordsetModel)
        return &m_recordsetModel->column(column);
    if (m_arrayModel)
        return &m_arrayModel->column(column);
    return nullptr;
}

void DataGrid::setColumnWidthTwips(int column, int twips)
{
    if (GridColumn* layout = layoutOf(column))
        layout->widthTwips = twips;
    // Each change goes back through the whole layout, so the column always matches its GridColumn.
    applyColumnLayout();
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    if (GridColumn* layout = layoutOf(column))
        layout->visible = visible;
    applyColumnLayout();
}

void DataGrid::moveFirst()
{
    m_row = 0;
    if (model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, currentIndex().isValid() ? currentIndex().column() : 0));
}

void DataGrid::moveNext()
{
    // m_row moves even past the last row, which is how eof() becomes true; the view's current cell
    // stays on the last row.
    ++m_row;
    if (model() && m_row < model()->rowCount())
        setCurrentIndex(model()->index(m_row, currentIndex().isValid() ? currentIndex().column() : 0));
}

bool DataGrid::eof() const
{
    return !model() || m_row >= model()->rowCount();
}

QString DataGrid::columnValue(int column) const
{
    if (m_recordsetModel)
        return m_recordsetModel->value(m_row, column);
    // An array cell is read through the edit role from the view model at the walked row.
    return model()->index(m_row, column).data(Qt::EditRole).toString();
}

bool DataGrid::setColumnValue(int column, const QString& value)
{
    // Only a record-set grid can be written through the walk.
    if (!m_recordsetModel)
        return false;
    return m_recordsetModel->setValue(m_row, column, value);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab leaves the grid too, as it leaves any control that keeps Tab for itself.
    if (event->modifiers().testFlag(Qt::ControlModifier) &&
        (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Ctrl+Shift+Tab counts as backwards as well as Ctrl+Backtab.
        const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        if (state() == QAbstractItemView::EditingState)
            setFocus(); // ends the edit, committing it, before the focus moves on
        focusNextPrevChild(!back);
        return;
    }
    // Delete removes a row only with exactly one row highlighted and no cell being edited;
    // otherwise the key goes to the table view as usual.
    if (event->key() == Qt::Key_Delete && m_arrayModel && state() != QAbstractItemView::EditingState) {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (rows.size() == 1) {
            m_arrayModel->deleteRowByUser(rows.front().row());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::syncSelectionFromView()
{
    // Ignored while syncViewFromSelection is setting the view, so a change made by the program is
    // not reported back as the user's.
    if (m_syncing || !m_selected || !m_recordsetModel)
        return;
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // Sorting puts the bookmarks in display order, whatever order the rows were clicked in.
    std::sort(rows.begin(), rows.end());
    QList<Recordset::Bookmark> bookmarks;
    for (int row : rows)
        bookmarks.append(m_recordsetModel->bookmarkAt(row));
    m_selected->replaceFromUser(bookmarks);
}

void DataGrid::syncViewFromSelection()
{
    if (!m_selected || !m_recordsetModel)
        return;
    m_syncing = true;
    QItemSelection selection;
    for (const auto& bookmark : m_selected->items()) {
        const int row = m_recordsetModel->rowOf(bookmark);
        // A bookmark whose row is no longer in the model gives -1 and is skipped.
        if (row >= 0)
            selection.select(model()->index(row, 0), model()->index(row, model()->columnCount() - 1));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}
