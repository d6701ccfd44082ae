#pragma once

#include "grid_column.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

/// A grid's data source held in memory: rows 1 to N and columns 1 to 16 of text, as the download
/// screen fills them. Array column k shows as grid column k - 1. The grid shows the array again
/// only when rebound, as the screen does after changing it. A row holds its cells up to its last
/// one set; the cells after it are empty, and a long list does not keep them.
class ArrayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Columns = 16;

    ArrayModel(QList<GridColumn> columns, QObject* parent = nullptr);

    /// Sizes the array to rows 1..rows, every cell empty.
    void resize(int rows);
    int rows() const { return int(m_cells.size()); }
    /// Cells by their 1-based row and column.
    QString cell(int row, int column) const;
    /// A row's cells, shared with the model rather than copied.
    QStringList rowCells(int row) const;
    void setCell(int row, int column, const QString& value);
    /// Takes rows 1..N at once, each of up to Columns cells (the cells after a shorter row's last
    /// are empty), without a copy of a long list.
    void setRows(QList<QStringList> rows);

    /// Shows the array as it is now.
    void rebind();
    const QList<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int index) { return m_columns[index]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// The user deleted a highlighted row (grid row, 0-based) with the Delete key.
    void deleteRowByUser(int gridRow);
    /// Puts a row back at row (1-based; the rows from there move down) and shows it at once, as the
    /// undo of a deletion does.
    void insertRow(int row, const QStringList& cells);

signals:
    /// The user is deleting this row (1-based); its cells are still there to be kept.
    void rowAboutToBeDeleted(int arrayRow);
    void rowDeleted(int arrayRow);

private:
    QList<GridColumn> m_columns;
    QList<QStringList> m_cells;
    QList<QStringList> m_shown;
};
