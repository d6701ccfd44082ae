#pragma once

#include "ledger/engine/recordset.h"

#include <QList>
#include <QObject>

/// The bookmarks of the rows the user has selected in a grid, in the order they were selected.
/// Code may add bookmarks (the same one twice, too) and remove entries by position; the grid shows
/// the selection and keeps it in step with the user's clicks.
class SelectedRows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    qsizetype count() const { return m_rows.size(); }
    const Recordset::Bookmark& item(qsizetype index) const { return m_rows.at(index); }
    const QList<Recordset::Bookmark>& items() const { return m_rows; }
    void add(const Recordset::Bookmark& bookmark);
    /// Adds many bookmarks with one change notice.
    void addAll(const QList<Recordset::Bookmark>& bookmarks);
    void remove(qsizetype index);
    void clear();
    /// The user's own selection, as the grid saw it change.
    void replaceFromUser(const QList<Recordset::Bookmark>& bookmarks);

signals:
    /// Raised after every change, by code or by the user.
    void changed(bool byUser);

private:
    QList<Recordset::Bookmark> m_rows;
};
