#pragma once

#include "app/startup.h"
#include "tests/support/test_support.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

/// One thing wrong with an installation that start-up must meet.
enum class InstallationFault {
    LedgerFileMissing,
    ProgramFolderMissing,
    PropertyIndexMissing,   ///< PropIDIndex dropped
    TenantIndexMissing,     ///< TenantIDIndex dropped
    UnitTenantIndexMissing, ///< UTenantIDIndex dropped
    KeysNotAssigned,        ///< OwnerIDIndex on the wrong column, CkID and TransID not assigned by the
                            ///< database, SplitChecks gone
    CompanyWithoutSiteIdField,
    PreferencesFileMissing,
    CompanyWithoutRow,
    LedgerNotADatabase,
    DatabaseWithoutLedgerTables,
    FileWhereTheWorkingFolderGoes,
    LockedWhileTheSiteIdIsBlank, ///< the host holds the write lock; a blank site ID makes start-up write
};

/// The front ends that meet a broken installation: start-up itself, pwcrv-cli and the main window.
namespace FrontEnds {
enum : unsigned { StartUp = 1, CommandLine = 2, Window = 4, Every = 7 };
} // namespace FrontEnds

/// What the main window shows after start-up met the fault.
enum class MenuState {
    Open,             ///< start-up finished; the menu works
    LedgerButtonsOff, ///< the menu stays open, the buttons that need the ledger are off and a label says why
    Closed,           ///< load() fails and the windowed program ends with status 4
};

/// One broken installation and what each front end must show for it. In the texts "%1" stands for
/// the program folder as start-up names it.
struct BrokenInstallationCase {
    const char* name; ///< for the tests' failure messages only
    InstallationFault fault;
    unsigned frontEnds = FrontEnds::Every; ///< the front ends whose tests run the case
    Startup::Outcome outcome;
    const char* message;      ///< the one box start-up shows, titled "Paywick", with the information icon
    bool wholeMessage = true; ///< false: the box begins with `message` and names the engine's detail after it
    const char* reason;       ///< start-up's one sentence on why it stopped (the window's label begins with
                              ///< it); empty when start-up finished
    bool workingFolderMade;   ///< whether start-up leaves the working folder "Corvane" made
    int cliStatus;            ///< pwcrv-cli's exit status for a command run on the installation
    MenuState menu;
    const char* siteId = nullptr; ///< the answer to the site ID prompt, where start-up asks it
};

/// Every broken installation the front ends' tests share.
const QList<BrokenInstallationCase>& brokenInstallationCases();

/// A small sample installation in a folder of its own with one case's fault set up in it. Whatever
/// keeps the fault in place (the host's hold on the ledger file) lasts until letGo() or the end.
class BrokenInstallation {
public:
    enum class WorkingFolder { Kept, Removed };

    /// `workingFolder` Removed takes the sample's working folder away before the fault, so that a
    /// test sees whether start-up makes it.
    explicit BrokenInstallation(const BrokenInstallationCase& broken,
                                WorkingFolder workingFolder = WorkingFolder::Kept);
    ~BrokenInstallation();
    BrokenInstallation(const BrokenInstallation&) = delete;
    BrokenInstallation& operator=(const BrokenInstallation&) = delete;

    /// The folder a front end is started on; it may not exist.
    QString programFolder() const { return m_programFolder; }
    QString ledgerPath() const;
    QString workingFolderPath() const;

    /// The case's message and reason with this installation's folder put in.
    QString message() const;
    QString reason() const;

    /// The host commits nothing and lets the ledger file go.
    void letGo();

    /// The number of printed checks in the ledger file; none when there is no file that reads as a
    /// ledger.
    std::optional<QString> printedChecks() const;

private:
    QString withFolder(const char* text) const;

    const BrokenInstallationCase& m_case;
    TempFolder m_folder;
    QString m_programFolder;
    std::unique_ptr<SqlProbe> m_host;
};
