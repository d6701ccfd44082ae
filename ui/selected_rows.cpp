/*
 * Each change edits the list before emitting changed, so a listener reads the new contents. Only
 * replaceFromUser passes true, and nothing here filters duplicate bookmarks.
 */
#include "selected_rows.h"

void SelectedRows::add(const Recordset::Bookmark& bookmark)
{
    m_rows.append(bookmark);
    emit changed(false);
}

void SelectedRows::addAll(const QList<Recordset::Bookmark>& bookmarks)
{
    m_rows.append(bookmarks);
    emit changed(false);
}

void SelectedRows::remove(qsizetype index)
{
    m_rows.removeAt(index);
    emit changed(false);
}

void SelectedRows::clear()
{
    m_rows.clear();
    emit changed(false);
}

void SelectedRows::replaceFromUser(const QList<Recordset::Bookmark>& bookmarks)
{
    m_rows = bookmarks;
    emit changed(true);
}
