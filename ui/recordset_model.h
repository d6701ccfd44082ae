#pragma once

#include "data_control.h"
#include "grid_column.h"

#include <QAbstractTableModel>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

/// A table model over a data control's record set: one row per record in the set's order, one
/// column per grid column. Editing a cell writes the bound field of that record to the ledger file,
/// after the screen's before-column-update handler has had its say.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Called before an edit is accepted: the column index, the old value, the new value (which
    /// the handler may change) and the cancel flag.
    using BeforeColumnUpdate =
        std::function<void(int column, const QString& oldValue, QString& newValue, bool& cancel)>;

    RecordsetModel(DataControl& control, QList<GridColumn> columns, QObject* parent = nullptr);

    const QList<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int index)
    {
        m_positions.clear(); // the caller may bind the column to another field
        return m_columns[index];
    }
    /// The index of the column with this caption, or -1.
    int columnByCaption(const QString& caption) const;

    void setBeforeColumnUpdate(BeforeColumnUpdate handler) { m_before = std::move(handler); }

    /// Re-reads the rows after the data control was refreshed.
    void reload();
    /// Lists exactly these records of the refreshed set, in this order: for a screen that shows a
    /// record its query returns more than once only once.
    void reload(const QList<Recordset::Bookmark>& rows);

    Recordset::Bookmark bookmarkAt(int row) const;
    int rowOf(const Recordset::Bookmark& bookmark) const;
    /// The value of a column in a row, as text, as the grid shows it.
    virtual QString value(int row, int column) const;
    /// Sets the bound field of the row; false when the before-update handler cancelled the edit.
    bool setValue(int row, int column, const QString& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    /// Raised after an edit has been accepted and written.
    void afterUpdate(int row, int column);

private:
    DataControl& m_control;
    QList<GridColumn> m_columns;
    QList<Recordset::Bookmark> m_rows;
    /// The model's own position in the set (a clone), so that painting a cell never moves the
    /// record the screen's code stands on or walks.
    mutable std::optional<Recordset> m_cursor;
    /// Each column's field position in the cursor, looked up once per reload (-1: not yet).
    mutable std::vector<int> m_positions;
    BeforeColumnUpdate m_before;
};
