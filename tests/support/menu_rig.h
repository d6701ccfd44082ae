#pragma once

#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/widget_app.h"
#include "tools/fake_platform.h"
#include "ui/scripted_dialogs.h"

#include <QPushButton>

/// The main menu over a small sample installation, with every screen registered and started up as
/// the windowed program starts: the road by which a user reaches a screen.
struct MenuRig {
    explicit MenuRig(int tenants = 40, std::uint64_t seed = 7)
    {
        widgetApplication();
        writeSample(folder.path(), tenants, seed);
        settings.ProgramFolder = folder.path();
        registerScreens(menu, settings, dialogs, platform);
    }

    /// The menu's button of that name; null when there is none.
    QPushButton* button(const QString& name) const { return menu.findChild<QPushButton*>(name); }

    TempFolder folder;
    Settings settings;
    ScriptedDialogs dialogs;
    FakePlatform platform;
    MainWindow menu{settings, dialogs, platform};
};
