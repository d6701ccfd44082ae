/*
 * Drives LaunchProcessorApp against a throwaway program folder and user profile, with a
 * FakePlatform recording which files it starts or opens and a ScriptedDialogs recording each box
 * it shows. The Launch fixture builds both folders, points the fake USERPROFILE variable at the
 * profile, and flattens each recorded box to one title|icon|text string, so a whole sequence of
 * boxes compares in one expectation. The tests cover the own-computer path, which starts the
 * installer on each run, and the virtual-server path, which opens an existing shortcut or installs
 * from the shared copy.
 */
#include "base/file_error.h"
#include "tests/support/test_support.h"
#include "tools/fake_platform.h"
#include "tools/processor_launcher.h"
#include "ui/scripted_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Box = ScriptedDialogs::Box;
using Icon = Dialogs::Icon;

struct Launch {
    // The shortcut() path lies inside this profile folder, so the fake platform's USERPROFILE must
    // name it for the launcher to look there.
    Launch() { platform.variables.insert(QStringLiteral("USERPROFILE"), profile.path()); }
    void addFile(const QString& path)
    {
        // Parent folders are made first because the installer and the shortcut lie several levels
        // below their temporary roots; one byte of content is enough, since only the file's
        // presence is tested.
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeBytes(path, "x");
    }
    // Where the launcher expects the installer, relative to the program folder.
    QString installer() const { return program.file(QStringLiteral("SLIMACH-Installer/setup.exe")); }
    QString shortcut() const
    {
        return profile.file(QStringLiteral("AppData/Roaming/Microsoft/Windows/Start "
                                           "Menu/Programs/SlimCD_ACH_BATCH/SlimCD_ACH_BATCH.appref-ms"));
    }
    // Each box as title|icon number|text, in the order shown, in the same form as the strings
    // box() builds.
    QStringList boxes() const
    {
        QStringList shown;
        for (const Box& box : dialogs.boxes())
            shown.append(QStringLiteral("%1|%2|%3").arg(box.title).arg(int(box.icon)).arg(box.text));
        return shown;
    }
    // Runs the launcher once on the program folder; true takes the virtual-server path and false
    // the own-computer path.
    void run(bool onVirtualServer) { LaunchProcessorApp(program.path(), onVirtualServer, dialogs, platform); }

    TempFolder program;
    TempFolder profile;
    ScriptedDialogs dialogs;
    FakePlatform platform;
};

// Builds an expected box in the same title|icon|text form as Launch::boxes(); the icon goes in as
// its number.
QString box(const char* title, Icon icon, const QString& text)
{
    return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(title)).arg(int(icon)).arg(text);
}

TEST(ProcessorLauncherTest, OwnComputerRunsTheInstallerEveryTimeOrSaysItIsMissing)
{
    {
        // With only the shortcut present, the own-computer path ignores it: nothing is started or
        // opened, and one information box says the installer is missing.
        const bool own = false;
        Launch launch;
        launch.addFile(launch.shortcut());
        launch.run(own);
        EXPECT_TRUE(launch.platform.started.isEmpty());
        EXPECT_TRUE(launch.platform.opened.isEmpty());
        EXPECT_EQ(launch.boxes(),
                  QStringList({box(
                      "Rentmoor Message", Icon::Information,
                      QStringLiteral("The Rentmoor could not find the Corvane app. Please be sure you have "
                                     "installed the Corvane 'zip' file (SLIMACH-Installer.zip) into your "
                                     "Rentmoor folder and extracted it. (That will create a "
                                     "'SLIMACH-Installer' folder)."))}))
            << own;

        // The first run's boxes are cleared so the check below sees only what the two later runs
        // show; with the installer present, each run starts it again, giving two entries and no
        // box.
        launch.dialogs.clear();
        launch.addFile(launch.installer());
        launch.run(own);
        launch.run(own);
        EXPECT_EQ(launch.platform.started, QStringList({launch.installer(), launch.installer()}));
        EXPECT_TRUE(launch.boxes().isEmpty());
        EXPECT_TRUE(launch.platform.opened.isEmpty());
    }
}

TEST(ProcessorLauncherTest, VirtualServerOpensTheShortcutSilently)
{
    Launch launch;
    launch.addFile(launch.installer());
    launch.addFile(launch.shortcut());
    // On a virtual server an existing shortcut wins over the installer: it is opened, nothing is
    // started and no box is shown.
    launch.run(true);
    EXPECT_EQ(launch.platform.opened, QStringList({launch.shortcut()}));
    EXPECT_TRUE(launch.platform.started.isEmpty());
    EXPECT_TRUE(launch.boxes().isEmpty());
}

TEST(ProcessorLauncherTest, VirtualServerWithoutShortcutInstallsFromTheSharedCopy)
{
    Launch launch;
    launch.addFile(launch.installer());
    // Without a shortcut, the launcher opens the application file at a fixed path and makes a
    // local copy folder in the program folder, announcing this in three boxes, the middle one
    // untitled and without an icon.
    launch.run(true);
    EXPECT_EQ(launch.platform.opened,
              QStringList({QStringLiteral("C:\\Corvane\\SLIMACH-Installer\\SlimCD_ACH_BATCH.application")}));
    EXPECT_TRUE(launch.platform.started.isEmpty());
    const QString localCopy = launch.program.file(QStringLiteral("Corvane"));
    EXPECT_EQ(
        launch.boxes(),
        QStringList({box("Paywick", Icon::Information,
                         QStringLiteral("The Corvane application files were not found. Running 1st time "
                                        "installation")),
                     box("", Icon::None,
                         QStringLiteral("Corvane local copy: ") + QDir::toNativeSeparators(localCopy)),
                     box("Paywick", Icon::Information,
                         QStringLiteral("The Corvane application files have been installed, please run the "
                                        "Corvane program again"))}));
    // The local copy folder must really exist after the run, not only be named in a box.
    EXPECT_TRUE(QFileInfo(localCopy).isDir());
}

TEST(ProcessorLauncherTest, ALocalCopyFolderThatCannotBeMadeIsReportedNotAnnouncedAsInstalled)
{
    Launch launch;
    // A plain file takes the local copy folder's name, so the folder cannot be made.
    writeBytes(launch.program.file(QStringLiteral("Corvane")), "a file where the folder should be");
    // The launcher throws FileError instead of going on; only two boxes were shown, the second
    // naming the local copy, so the closing "have been installed" box never appeared.
    EXPECT_THROW(launch.run(true), FileError);
    ASSERT_EQ(launch.dialogs.boxes().size(), 2);
    EXPECT_TRUE(launch.dialogs.boxes()[1].text.startsWith(QStringLiteral("Corvane local copy: ")));
}

} // namespace
