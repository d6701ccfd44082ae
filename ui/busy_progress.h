#pragma once

#include "busy_cursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

/// A step of a window that may take long on a large installation: the busy cursor for its whole
/// run and, once it has run longer than `showAfterMs`, a progress dialog over the window with the
/// step's label. The dialog has no Cancel: the steps it serves are never left half done. The step
/// tells how far it is through step(); the dialog keeps the window drawn meanwhile.
class BusyProgress {
public:
    static constexpr int defaultShowAfterMs = 1000;

    BusyProgress(QWidget* window, QString label, int showAfterMs = defaultShowAfterMs);
    ~BusyProgress();
    BusyProgress(const BusyProgress&) = delete;
    BusyProgress& operator=(const BusyProgress&) = delete;

    /// How far the step is: `done` of `total` (a total of 0 shows a moving bar).
    void step(qint64 done, qint64 total);

    const QString& label() const { return m_label; }
    /// The progress dialog, once shown.
    const QProgressDialog* dialog() const { return m_dialog.get(); }

    /// The innermost step running now, if any.
    static const BusyProgress* current();
    /// Told of every step() of every step, for the window tests that check a long step runs under
    /// the busy cursor and its progress dialog; empty to stop.
    static void setStepObserver(std::function<void(const BusyProgress&)> observer);

private:
    BusyCursor m_busy;
    QPointer<QWidget> m_window;
    QString m_label;
    int m_showAfterMs;
    QElapsedTimer m_elapsed;
    std::unique_ptr<QProgressDialog> m_dialog;
    BusyProgress* m_outer;
};
