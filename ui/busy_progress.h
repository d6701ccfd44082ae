#pragma once

#include "busy_cursor.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

/// A long step of a window: the wait cursor from the start and, once the step has run about a second,
/// a progress dialog over the window. Made when the step starts, after any question, so the dialog
/// never stands beside a question; both go when it is destroyed.
class BusyProgress {
public:
    /// cancellable: the dialog offers Cancel, and step() then answers false.
    BusyProgress(const QString& label, const QString& title, bool cancellable, QWidget* parent);
    ~BusyProgress();
    BusyProgress(const BusyProgress&) = delete;
    BusyProgress& operator=(const BusyProgress&) = delete;

    /// Reports how far the step is; false once the user cancelled.
    bool step(int done, int total);

    /// The object name of the progress dialog, for the window tests.
    static QString dialogName() { return QStringLiteral("progressBusy"); }

private:
    BusyCursor m_busy;
    QPointer<QProgressDialog> m_dialog;
};
