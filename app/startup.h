#pragma once

#include <QString>

class Dialogs;
class Platform;
struct Settings;

/// The load step of the main window frmPaywickMain: everything the rest of the program takes for
/// granted for the whole run. The window centres itself and shows the version; the rest is here, so
/// that the command-line program runs the very same start-up.
namespace Startup {

enum class Outcome {
    Ready,         ///< every step done
    EndProgram,    ///< the ledger file or its site ID field is missing: the program ends
    StoppedByError ///< another failure was shown; the steps done so far stand and the menu stays open
};

/// Form_Load from the working folder on. settings.ProgramFolder must be set. An unanswered prompt
/// (UnansweredPrompt) is passed on to the caller.
Outcome FormLoad(Settings& settings, Dialogs& dialogs, Platform& platform);

/// The remote-desktop session of the running process as decimal text, "0" when it cannot be told.
QString GetSessionID(const Platform& platform);

/// Asks for the company's site ID and stores it trimmed in Company.CACHID; SiteID keeps the answer
/// as typed (empty on Cancel). Engine failures go to the caller.
void PromptSiteID(Settings& settings, Dialogs& dialogs);

/// Loads the host preferences file.
void CheckForPaymentFile(Settings& settings);

/// The input box's prompt for the site ID, which the command line answers with --site-id.
QString siteIdPrompt();

/// The text shown when the ledger file is needed but could not be opened at start-up.
QString ledgerNotOpenText();

} // namespace Startup
