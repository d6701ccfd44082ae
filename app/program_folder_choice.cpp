#include "program_folder_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ProgramFolderChoice {

namespace {

bool holdsLedger(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("rmdatafl.mdb")));
}

} // namespace

QString key()
{
    return QStringLiteral("ProgramFolder");
}

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Paywick"),
                                       QStringLiteral("Paywick"));
}

QString choose(const std::optional<QString>& given, const QString& ownFolder, QSettings& remembered,
               const std::function<QString()>& ask)
{
    if (given)
        return QDir(*given).absolutePath();
    if (holdsLedger(ownFolder))
        return QDir(ownFolder).absolutePath();
    // A remembered folder whose ledger file has gone (a moved installation, a removed drive) is asked
    // for again rather than opened to the "data file not found" message at every start.
    const QString kept = remembered.value(key()).toString();
    if (holdsLedger(kept))
        return kept;
    const QString chosen = ask();
    if (chosen.isEmpty())
        return {};
    const QString folder = QDir(chosen).absolutePath();
    remembered.setValue(key(), folder);
    remembered.sync();
    return folder;
}

} // namespace ProgramFolderChoice
