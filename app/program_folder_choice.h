#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

/// Which program folder the windowed program opens. A folder given on the command line wins; a
/// program installed beside the ledger file, as in the host's own folder, opens that folder; a
/// program started from the desktop's menu asks the first time and remembers the answer in the
/// user's configuration (~/.config/Paywick/Paywick.ini), not in any program folder.
namespace ProgramFolderChoice {

/// The key of the remembered folder in the user's configuration.
QString key();

/// The user's configuration file, ~/.config/Paywick/Paywick.ini.
std::unique_ptr<QSettings> userSettings();

/// given: --folder, when it was given. ownFolder: the folder of the running program. ask: shows the
/// folder dialog and gives the chosen folder, empty on Cancel. Empty when no folder was chosen.
QString choose(const std::optional<QString>& given, const QString& ownFolder, QSettings& remembered,
               const std::function<QString()>& ask);

} // namespace ProgramFolderChoice
