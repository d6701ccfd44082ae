#pragma once

class Dialogs;
class MainWindow;
class Platform;
struct Settings;

/// Gives the main menu the screens its buttons open and the routines they run. A button whose
/// screen or routine is not registered stays disabled.
void registerScreens(MainWindow& window, Settings& settings, Dialogs& dialogs, Platform& platform);
