/*
 * Checks WindowGuard through the event loop, as a real click arrives. A failure thrown inside
 * guarded work becomes exactly one box in ScriptedDialogs under the program's error title, and the
 * text depends on the kind of error; the rest of the work is skipped. A question with no scripted
 * answer instead ends the work without a box and leaves its text for WindowGuard::takeStop, which
 * hands it out once. A guard built with its own reporter sends the failure there, and run's result
 * tells whether the work finished.
 */
#include "base/file_error.h"
#include "ledger/engine/engine_error.h"
#include "tests/support/widget_app.h"
#include "ui/scripted_dialogs.h"
#include "ui/window_guard.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(WindowGuardTest, AFailureIsShownInTheProgramsWordsAndNeverLeavesTheSlot)
{
    // Buttons and the event loop need the widget application to exist before anything below is
    // built.
    widgetApplication();
    const struct {
        const char* name;
        std::function<void()> fail;
        QString shown;
    } cases[] = {
        {"engine failure, without the SQL behind it",
         [] {
             // The statement and the lower-level text travel inside the error, yet the expected
             // box shows only the message, and the check further down confirms that no UPDATE
             // reaches it.
             throw EngineError(EngineError::Locked, QStringLiteral("The file is locked by another program"),
                               QStringLiteral("update"), QStringLiteral("UPDATE Owners SET OACH = 'Y'"),
                               QStringLiteral("database is locked"));
         },
         QStringLiteral("Error 3260: The file is locked by another program")},
        {"file failure, with its path",
         [] {
             throw FileError(FileError::PermissionDenied, QStringLiteral("Permission denied"),
                             QStringLiteral("/x/a.txt"));
         },
         QStringLiteral("Error 70: Permission denied: /x/a.txt")},
        {"any other failure", [] { throw std::runtime_error("disk full"); },
         QStringLiteral("Error: disk full")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        const WindowGuard guard(dialogs);
        QPushButton button;
        bool after = false;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            guard.run([&] {
                c.fail();
                after = true;
            });
        });
        // Through the event loop, as a user's click arrives.
        QTimer::singleShot(0, &button, [&] { button.click(); });
        // Runs the event loop long enough for the zero-delay timer to click the button and for the
        // guarded slot to finish.
        QTest::qWait(20);
        EXPECT_FALSE(after);
        ASSERT_EQ(dialogs.boxes().size(), 1);
        EXPECT_EQ(dialogs.boxes()[0].title, u"Paywick Error Message");
        EXPECT_EQ(dialogs.boxes()[0].text, c.shown);
        EXPECT_FALSE(dialogs.boxes()[0].text.contains(QStringLiteral("UPDATE")));
        // A reported failure is not also recorded as a stop.
        EXPECT_FALSE(WindowGuard::takeStop());
    }
}

TEST(WindowGuardTest, AnUnansweredQuestionStopsTheWorkQuietlyAndIsKeptForTheTest)
{
    widgetApplication();
    ScriptedDialogs dialogs;
    const WindowGuard guard(dialogs);
    bool after = false;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        guard.run([&] {
            dialogs.ask(QStringLiteral("Delete it?"), QStringLiteral("Paywick"), Dialogs::Buttons::YesNo);
            after = true;
        });
    });
    QTimer::singleShot(0, &button, [&] { button.click(); });
    QTest::qWait(20);
    EXPECT_FALSE(after) << "nothing after the question runs";
    EXPECT_EQ(dialogs.messages().size(), 0) << "a stop is not a failure to report";
    EXPECT_EQ(WindowGuard::takeStop(), std::optional<QString>(QStringLiteral("Delete it?")));
    EXPECT_FALSE(WindowGuard::takeStop()) << "taken once";
}

TEST(WindowGuardTest, AWindowsOwnReporterTakesTheFailureInstead)
{
    QStringList reported;
    const WindowGuard guard(
        [&](const std::exception& error) { reported.append(QString::fromLatin1(error.what())); });
    EXPECT_FALSE(guard.run([] { throw std::runtime_error("gone"); }));
    EXPECT_TRUE(guard.run([] {}));
    EXPECT_EQ(reported, QStringList{QStringLiteral("gone")});
}

} // namespace
