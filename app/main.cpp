#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paywick"));
    QApplication::setApplicationVersion(QStringLiteral(PWCRV_VERSION));

    QString folder = QCoreApplication::applicationDirPath();
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--folder" && i + 1 < args.size()) {
            folder = args[++i];
        } else {
            std::fprintf(stderr, "usage: pwcrv [--folder DIR]\n");
            return 2;
        }
    }

    Settings settings;
    settings.ProgramFolder = QDir(folder).absolutePath();
    QtDialogs dialogs;
    QtPlatform platform;
    MainWindow window(settings, dialogs, platform);
    dialogs.setParent(&window);
    registerScreens(window, settings, dialogs, platform);
    window.show();
    // A start-up that ended the program (no folder, no ledger file) is a failure to whoever
    // started it.
    if (!window.load())
        return 4;
    return app.exec();
}
