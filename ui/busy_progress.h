#pragma once

#include "busy_cursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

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

private:
    BusyCursor m_busy;
    QPointer<QWidget> m_window;
    QString m_label;
    int m_showAfterMs;
    static constexpr int breathEveryMs = 50;
    QElapsedTimer m_elapsed;
    QElapsedTimer m_breath;
    std::unique_ptr<QProgressDialog> m_dialog;
    BusyProgress* m_outer;
};
