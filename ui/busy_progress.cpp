#include "busy_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

BusyProgress::BusyProgress(const QString& label, const QString& title, bool cancellable, QWidget* parent)
    : m_dialog(new QProgressDialog(label, cancellable ? QStringLiteral("Cancel") : QString(), 0, 0, parent))
{
    m_dialog->setObjectName(dialogName());
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(1000);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    if (!cancellable)
        m_dialog->setCancelButton(nullptr);
}

BusyProgress::~BusyProgress()
{
    delete m_dialog.data();
}

bool BusyProgress::step(int done, int total)
{
    if (!m_dialog)
        return true;
    if (m_dialog->maximum() != total)
        m_dialog->setMaximum(total);
    // Often enough to keep the window painted, rarely enough to cost nothing on 50,000 rows. Once
    // shown, the window-modal dialog handles the events itself; before, only what paints and times
    // is handled, so no click reaches the window in the middle of the step.
    const int stride = std::max(1, total / 200);
    if (done % stride == 0 || done == total) {
        m_dialog->setValue(done);
        if (!m_dialog->isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return !m_dialog->wasCanceled();
}
