#pragma once

#include "grid_column.h"

#include <QTableView>

class ArrayModel;
class RecordsetModel;
class SelectedRows;

/// The grid of the screens: a table view over a record-set model or an array model, with columns
/// sized in twips, the current row walked in display order, whole-row selection kept as bookmarks,
/// and the Delete key removing a highlighted row of an array.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void bind(RecordsetModel* model, SelectedRows* selected = nullptr);
    void bind(ArrayModel* model);

    /// Column widths and visibility as the model's columns say (width 0 hides).
    void applyColumnLayout();
    /// Widens a shown column of record numbers to hold seven digits and its caption: the numbers
    /// are logins and keys, and a clipped one ("41…") reads as another.
    void fitNumberColumn(int column);
    void setColumnWidthTwips(int column, int twips);
    void setColumnVisible(int column, bool visible);

    void moveFirst();
    void moveNext();
    bool eof() const;
    QString columnValue(int column) const;
    /// Sets the bound field of the current row; false when the edit was cancelled.
    bool setColumnValue(int column, const QString& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncViewFromSelection();
    void syncSelectionFromView();
    const QList<GridColumn>* columns() const;
    GridColumn* layoutOf(int column);

    RecordsetModel* m_recordsetModel = nullptr;
    ArrayModel* m_arrayModel = nullptr;
    SelectedRows* m_selected = nullptr;
    bool m_syncing = false;
    int m_row = 0;
};
