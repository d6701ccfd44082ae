// main() of the widget test programs: the application object lives for exactly the run of the
// tests, so nothing of Qt's is left to tear down after the program's own statics are gone.
#include "ui/window_guard.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

/// A window's work that met a box the test had queued no answer for stops there, inside the window's
/// guard; the test it happened in fails, naming the box, unless the test took the stop itself.
class UnansweredBoxFails : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult&) override {}
    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (const std::optional<QString> stop = WindowGuard::takeStop()) {
            std::fprintf(stderr, "%s.%s stopped at a box with no answer queued: %s\n", test.test_suite_name(),
                         test.name(), qPrintable(*stop));
            s_failed = true;
        }
    }

public:
    static inline bool s_failed = false;
};

} // namespace

int main(int argc, char* argv[])
{
    // Widget tests run without a display, listing their tests at build time included.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new UnansweredBoxFails);
    const int result = RUN_ALL_TESTS();
    return result != 0 || UnansweredBoxFails::s_failed ? 1 : result;
}
