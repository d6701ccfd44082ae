#include "menu_commands.h"

#include "base/dialogs.h"
#include "ledger/engine/engine_error.h"
#include "ledger/journal.h"
#include "settings.h"

#include <QDir>

namespace MenuCommands {

ResultPostingOutcome postProcessedPayments(Settings& settings, Dialogs& dialogs, bool offerRetryWhenLocked)
{
    // A ledger file another program holds locked is offered Retry and Cancel. Running the posting
    // again is safe: each check lands whole, and one posted already is named so, never posted twice.
    const auto retryWhenLocked = [&] {
        return offerRetryWhenLocked &&
               dialogs.ask(lockedWhilePostingText(), QStringLiteral("Paywick"), Dialogs::Buttons::RetryCancel,
                           Dialogs::Icon::Exclamation) == Dialogs::Answer::Yes;
    };
    for (;;) {
        try {
            // Cancel ends this run alone: the next press of the button starts afresh.
            bool cancelAllPosting = false;
            return PostProcessedPayments(*settings.HostDatabase, dialogs, cancelAllPosting,
                                         QDir(settings.WorkFolder).filePath(settings.PaymentsAnswerFile));
        } catch (const EngineError& error) {
            if (error.number() != EngineError::Locked || !retryWhenLocked())
                throw;
        } catch (const LedgerLocked&) {
            if (!retryWhenLocked())
                throw;
        }
    }
}

QString lockedWhilePostingText()
{
    return QStringLiteral("The Rentmoor data file rmdatafl.mdb is in use and locked by another program, so "
                          "the payments cannot be posted now. Nothing of the check in hand was posted.\r\r"
                          "Choose Retry once the other program is done with it, or Cancel.");
}

} // namespace MenuCommands
