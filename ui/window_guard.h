#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <optional>

class Dialogs;

/// The one way every window runs the work behind a button, a key or a cell: whatever the work
/// throws stays inside the guard, so no exception ever crosses Qt's event loop.
///
/// - A failure is shown through Dialogs in the program's words ("Error <number>: <description>",
///   the file's path where there is one, never the SQL behind it), or handed to the reporter given.
/// - A question that a scripted or console Dialogs has no answer for ends the work there, quietly:
///   nothing after the question runs, and the question is kept until takeStop() is asked, so the
///   test or script that drove the window learns where it stopped.
class WindowGuard {
public:
    using Reporter = std::function<void(const std::exception&)>;

    /// reporter: how a failure is shown; empty for the program's error report through dialogs.
    explicit WindowGuard(Dialogs& dialogs, Reporter reporter = {});
    /// For a window that shows its failures its own way only.
    explicit WindowGuard(Reporter reporter);

    /// Runs the work; false when it failed or was stopped by an unanswered question.
    bool run(const std::function<void()>& work) const;

    /// The text of the last question that stopped a window's work, once; empty when none did.
    static std::optional<QString> takeStop();

private:
    Dialogs* m_dialogs = nullptr;
    Reporter m_reporter;
};
