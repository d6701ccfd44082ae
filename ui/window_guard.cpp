#include "window_guard.h"

#include "base/dialogs.h"
#include "error_report.h"

#include <QtGlobal>

#include <utility>

namespace {

// One program, one thread, one event loop: the question that stopped the last piece of work.
std::optional<QString>& lastStop()
{
    static std::optional<QString> stop;
    return stop;
}

} // namespace

WindowGuard::WindowGuard(Dialogs& dialogs, Reporter reporter)
    : m_dialogs(&dialogs), m_reporter(std::move(reporter))
{
}

WindowGuard::WindowGuard(Reporter reporter) : m_reporter(std::move(reporter)) {}

bool WindowGuard::run(const std::function<void()>& work) const
{
    try {
        work();
        return true;
    } catch (const UnansweredPrompt& stop) {
        lastStop() = stop.prompt();
    } catch (const std::exception& error) {
        // A reporter that fails in its turn must not take the event loop down either.
        try {
            if (m_reporter)
                m_reporter(error);
            else if (m_dialogs)
                ErrorReport::show(*m_dialogs, error);
            else
                qWarning("%s", qPrintable(ErrorReport::text(error)));
        } catch (const UnansweredPrompt& stop) {
            lastStop() = stop.prompt();
        } catch (...) {
        }
    } catch (...) {
        const QString text = QStringLiteral("Error: an unexpected failure stopped this step.");
        try {
            if (m_dialogs)
                m_dialogs->message(text, QStringLiteral("Paywick Error Message"), Dialogs::Icon::Information);
            else
                qWarning("%s", qPrintable(text));
        } catch (...) {
        }
    }
    return false;
}

std::optional<QString> WindowGuard::takeStop()
{
    return std::exchange(lastStop(), std::nullopt);
}
