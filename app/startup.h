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
    Ready,         ///< the settings are made (a missing or unreadable IDFILE.DAT is reported and passed over)
    EndProgram,    ///< the program folder, the ledger file or its site ID field is missing: the
                   ///< program ends (with a non-zero status)
    StoppedByError ///< the settings could not be made; the failure was shown, HostDatabase is released,
                   ///< and nothing that needs the ledger may run
};

/// How the caller wants start-up to meet a ledger file that another program holds locked.
struct LoadOptions {
    /// The window offers Retry and Cancel; the command line stops at once.
    bool offerRetryWhenLocked = false;
    /// How long each step waits for the other program's lock before it is reported.
    int busyTimeoutMs = 5000;
};

/// Form_Load from the working folder on. settings.ProgramFolder must be set. An unanswered prompt
/// (UnansweredPrompt) is passed on to the caller.
Outcome FormLoad(Settings& settings, Dialogs& dialogs, Platform& platform);

/// The same with the caller's options; when start-up stops, `problem` receives one sentence that
/// says why, for the window to show beside the buttons it turns off. `accountSettingsMissing` is set
/// when IDFILE.DAT could not be read: the rent posting then has no accounts to post to.
Outcome FormLoad(Settings& settings, Dialogs& dialogs, Platform& platform, const LoadOptions& options,
                 QString* problem, bool* accountSettingsMissing = nullptr);

/// The message for a program folder without IDFILE.DAT: what is missing and which button needs it.
QString accountSettingsMissingText(const Settings& settings);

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

/// The company's name (CName1 of the first Company row), empty when it cannot be read.
QString companyName(Settings& settings);

} // namespace Startup
