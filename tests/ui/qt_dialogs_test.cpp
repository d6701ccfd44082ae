#include "tests/support/widget_app.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// Runs `act` on the message box once it is up (inside its own event loop).
void whenBoxShows(std::function<void(QMessageBox*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

/// The menu with a button on Alt+C, and an open modeless screen of its own with a Close button
/// on Alt+C too, which is in front with the focus on Close.
struct MenuWithScreen {
    MenuWithScreen()
    {
        widgetApplication();
        QObject::connect(tenant, &QPushButton::clicked, [this] { ++tenantOpened; });
        QObject::connect(close, &QPushButton::clicked, [this] { ++closed; });
        menu.resize(300, 200);
        menu.show();
        screen.resize(300, 200);
        screen.show();
        screen.activateWindow();
        close->setFocus();
    }

    QWidget menu;
    QPushButton* tenant =
        new QPushButton(QStringLiteral("&Create file to set up TENANT Recurring Payments"), &menu);
    QWidget screen{&menu, Qt::Window};
    QPushButton* close = new QPushButton(QStringLiteral("&Close"), &screen);
    int tenantOpened = 0;
    int closed = 0;
};

TEST(QtDialogsTest, ABoxBelongsToTheScreenThatRaisedItWhichHasTheKeysAgainAfterIt)
{
    MenuWithScreen rig;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.screen));
    QtDialogs dialogs(&rig.menu);
    QWidget* owner = nullptr;
    whenBoxShows([&](QMessageBox* box) {
        owner = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.message(QStringLiteral("The file was written."), QStringLiteral("Paywick"),
                    Dialogs::Icon::Information);
    EXPECT_EQ(owner, &rig.screen) << "the menu is not brought up over the screen";
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.screen));
    EXPECT_EQ(QApplication::focusWidget(), rig.close);
    // Through the window system, as a key the user presses reaches the active window.
    QTest::keyClick(QApplication::activeWindow()->windowHandle(), Qt::Key_C, Qt::AltModifier);
    QTest::qWait(250); // a button's Alt key presses it with a short animation
    EXPECT_EQ(rig.closed, 1);
    EXPECT_EQ(rig.tenantOpened, 0) << "Alt+C meant for the screen reached the menu";
}

TEST(QtDialogsTest, EnterAnswersTheDefaultOfTheQuestion)
{
    widgetApplication();
    QWidget window;
    window.show();
    QtDialogs dialogs(&window);
    const struct {
        Dialogs::Buttons buttons;
        Dialogs::Answer enter;
    } cases[] = {
        {Dialogs::Buttons::YesNo, Dialogs::Answer::Yes},
        {Dialogs::Buttons::YesNoDefaultNo, Dialogs::Answer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        whenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_EQ(dialogs.ask(QStringLiteral("Delete the file?"), QStringLiteral("Paywick"), c.buttons),
                  c.enter);
    }
}

} // namespace
