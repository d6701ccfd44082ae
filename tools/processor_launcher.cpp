/*
 * Picks one of two launch paths by where the program runs, and acts on the first thing it finds:
 * on the user's own computer, the installer in the program folder; on the server, the start-menu
 * shortcut under the user's profile. When neither is there, it tells the user through dialogs. On
 * the server it then also opens the shared installer, makes a local copy folder in the program
 * folder and says the files are installed. Nothing here waits on the started program or checks how
 * it ends.
 */
#include "processor_launcher.h"

#include "base/dialogs.h"
#include "base/file_error.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>

void LaunchProcessorApp(const QString& programFolder, bool onVirtualServer, Dialogs& dialogs,
                        Platform& platform)
{
    if (!onVirtualServer) {
        const QString installer = QDir(programFolder).filePath(QStringLiteral("SLIMACH-Installer/setup.exe"));
        if (QFileInfo::exists(installer)) {
            platform.startProgram(installer);
            return;
        }
        dialogs.message(QStringLiteral("The Rentmoor could not find the Corvane app. Please be sure you have "
                                       "installed the Corvane 'zip' file (SLIMACH-Installer.zip) into your "
                                       "Rentmoor folder and extracted it. (That will create a "
                                       "'SLIMACH-Installer' folder)."),
                        QStringLiteral("Rentmoor Message"), Dialogs::Icon::Information);
        return;
    }

    // With SystemPlatform an unset USERPROFILE gives HOME, so there the shortcut is looked for
    // under the home folder.
    const QString shortcut =
        QDir(platform.environment(QStringLiteral("USERPROFILE")))
            .filePath(QStringLiteral("AppData/Roaming/Microsoft/Windows/Start "
                                     "Menu/Programs/SlimCD_ACH_BATCH/SlimCD_ACH_BATCH.appref-ms"));
    if (QFileInfo::exists(shortcut)) {
        platform.openWithDefaultAction(shortcut);
        return;
    }
    dialogs.message(
        QStringLiteral("The Corvane application files were not found. Running 1st time installation"),
        QStringLiteral("Paywick"), Dialogs::Icon::Information);
    platform.openWithDefaultAction(
        QStringLiteral("C:\\Corvane\\SLIMACH-Installer\\SlimCD_ACH_BATCH.application"));
    const QString localCopy = QDir(programFolder).filePath(QStringLiteral("Corvane"));
    dialogs.message(QStringLiteral("Corvane local copy: ") + QDir::toNativeSeparators(localCopy), QString(),
                    Dialogs::Icon::None);
    // A folder that cannot be made is reported rather than announced as installed.
    if (!QDir().mkpath(localCopy))
        throw FileError(FileError::PathFileAccess, QStringLiteral("Path/File access error"), localCopy);
    // This line is reached only when the folder exists or was made; mkpath also succeeds on a
    // folder that is already there.
    dialogs.message(
        QStringLiteral("The Corvane application files have been installed, please run the Corvane "
                       "program again"),
        QStringLiteral("Paywick"), Dialogs::Icon::Information);
}
