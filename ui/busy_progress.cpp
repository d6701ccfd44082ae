/*
 * Pairs a busy cursor with a progress dialog that appears only once a step has run past its delay.
 * Steps nest: each constructor pushes itself on a chain through m_outer and each destructor pops
 * it, so steps must end in the reverse order they began, and current() names the innermost one.
 * step() creates the dialog on its first call past the delay and reports every call, whether or
 * not the dialog is shown, to the test observer.
 */
#include "busy_progress.h"

#include <QProgressDialog>

#include <climits>

namespace {

// Head of the chain of running steps, shared by every instance; null when no step runs.
BusyProgress*& innermost()
{
    static BusyProgress* step = nullptr;
    return step;
}

std::function<void(const BusyProgress&)>& stepObserver()
{
    static std::function<void(const BusyProgress&)> observer;
    return observer;
}

} // namespace

BusyProgress::BusyProgress(QWidget* window, QString label, int showAfterMs)
    : m_window(window), m_label(std::move(label)), m_showAfterMs(showAfterMs), m_outer(innermost())
{
    m_elapsed.start();
    innermost() = this;
}

BusyProgress::~BusyProgress()
{
    innermost() = m_outer;
}

const BusyProgress* BusyProgress::current()
{
    return innermost();
}

void BusyProgress::setStepObserver(std::function<void(const BusyProgress&)> observer)
{
    stepObserver() = std::move(observer);
}

void BusyProgress::step(qint64 done, qint64 total)
{
    if (!m_dialog) {
        // Before the delay nothing is drawn, and no dialog exists yet for the observer to see.
        if (m_elapsed.elapsed() < m_showAfterMs) {
            if (stepObserver())
                stepObserver()(*this);
            return;
        }
        // A range of 0 to 0 shows the moving bar until the first setMaximum below.
        m_dialog = std::make_unique<QProgressDialog>(m_label, QString(), 0, 0, m_window);
        m_dialog->setObjectName(QStringLiteral("dlgProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Paywick"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        // With auto close and reset off, the dialog stays up at full value until the step object
        // is destroyed.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }
    // The dialog counts in int; a count beyond it is scaled down.
    const int shift = total > INT_MAX ? 16 : 0;
    m_dialog->setMaximum(int(total >> shift));
    m_dialog->setValue(int(done >> shift));
    if (stepObserver())
        stepObserver()(*this);
}
