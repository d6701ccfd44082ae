#include "menu_commands.h"

#include "settings.h"

#include <QDir>

namespace MenuCommands {

ResultPostingOutcome postProcessedPayments(Settings& settings, Dialogs& dialogs)
{
    return PostProcessedPayments(*settings.HostDatabase, dialogs, settings.CancelAllPosting,
                                 QDir(settings.WorkFolder).filePath(settings.PaymentsAnswerFile));
}

} // namespace MenuCommands
