/*
 * Starts the program. It parses the command line before the QApplication exists, so --help and
 * --version work without a display. It then picks the program folder, builds the main window with
 * its dialogs and platform, registers the screens and runs start-up through MainWindow::load. Exit
 * codes: 2 for a bad command line; 0 for help, version or a cancelled folder choice; 4 when
 * start-up ends the program; otherwise the result of the event loop.
 */
#include "app/argument_reader.h"
#include "app/main_window.h"
#include "app/program_folder_choice.h"
#include "app/screens.h"
#include "app/settings.h"
#include "base/diagnostics.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>

#include <cstdio>

namespace {

const char usageText[] = "usage: pwcrv [--folder DIR] [--verbose] | --help | --version\n"
                         "\n"
                         "  --folder DIR   the program folder that holds rmdatafl.mdb; without it, the\n"
                         "                 program's own folder when it holds one, else the folder chosen\n"
                         "                 at the first start (kept in ~/.config/Paywick/Paywick.ini)\n"
                         "  --verbose      print what the program does to standard error\n";

} // namespace

int main(int argc, char* argv[])
{
    Diagnostics::install();
    // Read before the window system is reached, so that --help and --version need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    ArgumentReader reader({{QStringLiteral("folder"), QStringLiteral("DIR")},
                           {QStringLiteral("verbose"), {}},
                           {QStringLiteral("help"), {}},
                           {QStringLiteral("version"), {}}});
    // An empty result means the options parsed. The checks below add their own problems, and any
    // positional argument is one because the program takes none.
    QString problem = reader.read(arguments);
    if (problem.isEmpty() && !reader.positional().isEmpty())
        problem = QStringLiteral("unexpected argument ") + reader.positional().front();
    // "--folder=" with nothing after it would quietly open the working directory instead.
    if (problem.isEmpty() && reader.isSet(QStringLiteral("folder")) &&
        reader.value(QStringLiteral("folder")).isEmpty())
        problem = QStringLiteral("--folder needs a folder");
    if (!problem.isEmpty()) {
        // The problem goes to standard error followed by the usage text. Exit code 2 keeps a usage
        // error apart from a failed start-up, which returns 4.
        std::fprintf(stderr, "pwcrv: %s\n%s", problem.toLocal8Bit().constData(), usageText);
        return 2;
    }
    if (reader.isSet(QStringLiteral("help"))) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (reader.isSet(QStringLiteral("version"))) {
        std::printf("pwcrv %s\n", PWCRV_VERSION);
        return 0;
    }
    if (reader.isSet(QStringLiteral("verbose")))
        Diagnostics::enableAll();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paywick"));
    QApplication::setApplicationVersion(QStringLiteral(PWCRV_VERSION));

    // Without --folder, given stays empty and choose tries the executable's folder, then the
    // remembered folder, then the dialog. A folder given with --folder is used as it stands, even
    // when it holds no ledger file.
    std::optional<QString> given;
    if (reader.isSet(QStringLiteral("folder")))
        given = reader.value(QStringLiteral("folder"));
    const auto remembered = ProgramFolderChoice::userSettings();
    const QString folder =
        ProgramFolderChoice::choose(given, QCoreApplication::applicationDirPath(), *remembered, [] {
            return QFileDialog::getExistingDirectory(
                nullptr,
                QStringLiteral("Paywick - choose the Rentmoor program folder (it holds rmdatafl.mdb)"),
                QDir::homePath());
        });
    // An empty folder means the folder dialog was cancelled, so the program ends quietly with 0.
    if (folder.isEmpty())
        return 0;

    Settings settings;
    settings.ProgramFolder = folder;
    QtDialogs dialogs;
    QtPlatform platform;
    MainWindow window(settings, dialogs, platform);
    // The window needs the dialogs when it is built, and the dialogs take the window as their
    // parent, so this link is made once both exist.
    dialogs.setParent(&window);
    registerScreens(window, settings, dialogs, platform);
    // The window is shown before load, so that load can paint it before start-up waits on a locked
    // ledger file.
    window.show();
    // A start-up that ended the program (no folder, no ledger file) is a failure to whoever
    // started it.
    if (!window.load())
        return 4;
    return app.exec();
}
