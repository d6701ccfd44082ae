/*
 * Sets the application-wide wait cursor while an instance lives and restores the previous cursor
 * when it is destroyed.
 */
#include "busy_cursor.h"

#include <QApplication>

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}
