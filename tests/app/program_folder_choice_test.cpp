#include "app/program_folder_choice.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

/// A program folder as the host lays it out: the ledger file at its top.
QString ledgerFolder(const TempFolder& root, const QString& name)
{
    QDir(root.path()).mkpath(name);
    const QString folder = root.file(name);
    writeBytes(QDir(folder).filePath(QStringLiteral("rmdatafl.mdb")), QByteArray("ledger"));
    return folder;
}

struct Rig {
    TempFolder root;
    QSettings remembered{root.file(QStringLiteral("config/Paywick.ini")), QSettings::IniFormat};
    QString installed = root.file(QStringLiteral("usr/bin")); // the package's folder: no ledger file
    QString answer;                                           ///< what the folder dialog gives
    int asked = 0;

    QString choose(const std::optional<QString>& given = std::nullopt)
    {
        return ProgramFolderChoice::choose(given, installed, remembered, [this] {
            ++asked;
            return answer;
        });
    }
};

TEST(ProgramFolderChoice, TheFirstStartAsksOnceAndTheChoiceIsKept)
{
    Rig rig;
    rig.answer = ledgerFolder(rig.root, QStringLiteral("Rentmoor"));
    EXPECT_EQ(rig.choose(), rig.answer);
    EXPECT_EQ(rig.asked, 1);
    rig.remembered.sync();
    EXPECT_EQ(QSettings(rig.root.file(QStringLiteral("config/Paywick.ini")), QSettings::IniFormat)
                  .value(ProgramFolderChoice::key())
                  .toString(),
              rig.answer)
        << "the choice is in the user's configuration file";

    rig.answer.clear();
    EXPECT_EQ(rig.choose(), ledgerFolder(rig.root, QStringLiteral("Rentmoor")));
    EXPECT_EQ(rig.asked, 1) << "a later start opens the kept folder without asking";
}

TEST(ProgramFolderChoice, GivenFolderOwnFolderCancelAndAVanishedChoice)
{
    Rig rig;
    const QString kept = ledgerFolder(rig.root, QStringLiteral("Kept"));
    rig.remembered.setValue(ProgramFolderChoice::key(), kept);

    // --folder wins, is taken as given even without a ledger file (start-up says what is missing),
    // and is not remembered.
    const QString given = rig.root.file(QStringLiteral("Other"));
    EXPECT_EQ(rig.choose(given), QDir(given).absolutePath());
    EXPECT_EQ(rig.remembered.value(ProgramFolderChoice::key()).toString(), kept);

    // A program copied beside the ledger file opens its own folder, as the host's layout has it.
    rig.installed = ledgerFolder(rig.root, QStringLiteral("HostFolder"));
    EXPECT_EQ(rig.choose(), rig.installed);
    rig.installed = rig.root.file(QStringLiteral("usr/bin"));
    EXPECT_EQ(rig.asked, 0);

    // The kept folder lost its ledger file: the dialog comes again; Cancel opens nothing and keeps
    // the old choice.
    QFile::remove(QDir(kept).filePath(QStringLiteral("rmdatafl.mdb")));
    EXPECT_EQ(rig.choose(), QString());
    EXPECT_EQ(rig.asked, 1);
    EXPECT_EQ(rig.remembered.value(ProgramFolderChoice::key()).toString(), kept);
}

} // namespace
