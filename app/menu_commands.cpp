#include "menu_commands.h"

#include "settings.h"

#include <QDir>

namespace MenuCommands {

ResultPostingOutcome postProcessedPayments(Settings& settings, Dialogs& dialogs)
{
    // Cancel ends this run alone: the next press of the button starts afresh.
    bool cancelAllPosting = false;
    return PostProcessedPayments(*settings.HostDatabase, dialogs, cancelAllPosting,
                                 QDir(settings.WorkFolder).filePath(settings.PaymentsAnswerFile));
}

} // namespace MenuCommands
