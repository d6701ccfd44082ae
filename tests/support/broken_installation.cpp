/*
 * Sets up a sample installation in a temporary folder with one case's fault put into it, and holds
 * the shared table of cases that says what each front end must report for each fault.
 * brokenInstallationCases builds that table once, as a function-local static, so every
 * BrokenInstallation can keep a reference to its case. The constructor writes a working sample and
 * then damages it as the case's fault says, mostly by running SQL on the ledger through
 * short-lived SqlProbe connections. message and reason put the program folder into the case's
 * texts. For the locked case, a second connection keeps a write transaction open until letGo or
 * the destructor rolls it back.
 */
#include "broken_installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// The temporary probe opens its own connection for this one statement and closes it at the end of
// the line, so no handle on the ledger outlives the drop; an index that is not there makes exec
// throw std::runtime_error.
void dropIndex(const QString& ledger, const char* index)
{
    SqlProbe(ledger).exec(QStringLiteral("DROP INDEX ") + QString::fromLatin1(index));
}

} // namespace

// The table is built on the first call and lives as long as the program, so references to its
// elements, such as BrokenInstallation::m_case, stay valid. Fields a case leaves out take their
// defaults: frontEnds Every, wholeMessage true, siteId null.
const QList<BrokenInstallationCase>& brokenInstallationCases()
{
    using enum InstallationFault;
    using Startup::Outcome;
    // The missing preferences file is the one case with an empty reason, and it is also the only
    // case whose outcome is Ready and whose cliStatus is 0; every other case exits with 4.
    static const QList<BrokenInstallationCase> cases = {
        {.name = "missing ledger file",
         .fault = LedgerFileMissing,
         .outcome = Outcome::EndProgram,
         .message = "Rentmoor data file not found - be sure that the Paywick Program is copied into the same "
                    "directory or folder as the main Rentmoor Program.\r\rPaywick looked for rmdatafl.mdb in "
                    "the folder %1.",
         .reason = "The Rentmoor data file rmdatafl.mdb is not in the Paywick folder.",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::Closed},
        {.name = "missing program folder",
         .fault = ProgramFolderMissing,
         .outcome = Outcome::EndProgram,
         .message = "The Paywick folder %1 does not exist, so Paywick cannot find the Rentmoor data file in "
                    "it. Start Paywick from the main Rentmoor folder, where Rentmoor's data file "
                    "rmdatafl.mdb is.",
         .reason = "The Paywick folder %1 does not exist.",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::Closed},
        {.name = "ledger without the properties' named index",
         .fault = PropertyIndexMissing,
         .outcome = Outcome::StoppedByError,
         .message = "The file rmdatafl.mdb in the Paywick folder lacks what Paywick needs to post payments: "
                    "the index PropIDIndex on Properties (PropID). Make sure that Paywick is copied into the "
                    "main Rentmoor folder, beside Rentmoor's own data file.",
         .reason = "The Rentmoor data file lacks the index PropIDIndex on Properties (PropID).",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "ledger without the index its tenant seeks go through",
         .fault = TenantIndexMissing,
         .outcome = Outcome::StoppedByError,
         .message = "The file rmdatafl.mdb in the Paywick folder lacks what Paywick needs to post payments: "
                    "the index TenantIDIndex on Tenants (TenantID). Make sure that Paywick is copied into "
                    "the main Rentmoor folder, beside Rentmoor's own data file.",
         .reason = "The Rentmoor data file lacks the index TenantIDIndex on Tenants (TenantID).",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "ledger without the units' tenant index",
         .fault = UnitTenantIndexMissing,
         .outcome = Outcome::StoppedByError,
         .message = "The file rmdatafl.mdb in the Paywick folder lacks what Paywick needs to post payments: "
                    "the index UTenantIDIndex on Units (UTenantID). Make sure that Paywick is copied into "
                    "the main Rentmoor folder, beside Rentmoor's own data file.",
         .reason = "The Rentmoor data file lacks the index UTenantIDIndex on Units (UTenantID).",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "ledger whose check and transaction keys the database does not assign",
         .fault = KeysNotAssigned,
         .outcome = Outcome::StoppedByError,
         .message = "The file rmdatafl.mdb in the Paywick folder lacks what Paywick needs to post payments: "
                    "the index OwnerIDIndex on Owners (OwnerID), CkID as the key that the database assigns "
                    "in CheckEntered, the table SplitChecks, TransID as the key that the database assigns "
                    "in Transactions. Make sure that Paywick is copied into the main Rentmoor folder, beside "
                    "Rentmoor's own data file.",
         .reason = "The Rentmoor data file lacks the index OwnerIDIndex on Owners (OwnerID), CkID as the key "
                   "that the database assigns in CheckEntered, the table SplitChecks, TransID as the key "
                   "that the database assigns in Transactions.",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "company without its site ID field",
         .fault = CompanyWithoutSiteIdField,
         .outcome = Outcome::EndProgram,
         .message = "Company Paywick field not found",
         .reason = "The Rentmoor data file has no Paywick field in its company record.",
         .workingFolderMade = true,
         .cliStatus = 4,
         .menu = MenuState::Closed},
        {.name = "missing preferences file",
         .fault = PreferencesFileMissing,
         // A command would go on and post; its own tests cover that.
         .frontEnds = FrontEnds::StartUp | FrontEnds::Window,
         .outcome = Outcome::Ready,
         .message = "The account settings file IDFILE.DAT is not in the Paywick folder %1, so Paywick has no "
                    "account settings for rent income, management fees and late fees. \"Post Rent Payments "
                    "to Rentmoor ledgers\" needs them and is turned off; the other buttons work as usual. "
                    "Copy Paywick into the main Rentmoor folder, where IDFILE.DAT is, and start it again.",
         .reason = "",
         .workingFolderMade = true,
         .cliStatus = 0,
         .menu = MenuState::Open},
        {.name = "company table with no row",
         .fault = CompanyWithoutRow,
         .outcome = Outcome::StoppedByError,
         .message =
             "The Rentmoor data file has no company record, so Paywick cannot read the company's SiteID. "
             "Set up the company in Rentmoor and start Paywick again.",
         .reason = "The Rentmoor data file has no company record.",
         .workingFolderMade = true,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "ledger file that is not a database",
         .fault = LedgerNotADatabase,
         .outcome = Outcome::StoppedByError,
         .message = "The file rmdatafl.mdb in the Paywick folder is not a Rentmoor data file (",
         .wholeMessage = false,
         .reason = "rmdatafl.mdb is not a Rentmoor data file.",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "database without the ledger's tables",
         .fault = DatabaseWithoutLedgerTables,
         .outcome = Outcome::StoppedByError,
         .message = "The file rmdatafl.mdb in the Paywick folder is not a Rentmoor data file (",
         .wholeMessage = false,
         .reason = "rmdatafl.mdb is not a Rentmoor data file.",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "a file where the working folder should be",
         .fault = FileWhereTheWorkingFolderGoes,
         .outcome = Outcome::StoppedByError,
         .message = "Paywick cannot make its working folder %1/Corvane: a file of that name is in the way. "
                    "Paywick keeps its payment files there; mend this and start Paywick again.",
         .reason = "Paywick cannot make its working folder %1/Corvane: a file of that name is in the way.",
         .workingFolderMade = false,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff},
        {.name = "ledger file locked by the host while a blank site ID is stored",
         .fault = LockedWhileTheSiteIdIsBlank,
         // Start-up waits for the lock; the window offers Retry first (their own tests cover both).
         .frontEnds = FrontEnds::CommandLine,
         .outcome = Outcome::StoppedByError,
         .message = "The Rentmoor data file rmdatafl.mdb is in use and locked by another program, so Paywick "
                    "cannot start its work with it. Close Paywick, wait until the other program is done "
                    "with the file, and start Paywick again.",
         .reason = "The Rentmoor data file is locked by another program.",
         .workingFolderMade = true,
         .cliStatus = 4,
         .menu = MenuState::LedgerButtonsOff,
         .siteId = "5150"},
    };
    return cases;
}

// m_programFolder is initialised from m_folder, which works only because m_folder is declared
// before it in the class; if those members were reordered, this would read a TempFolder that has
// not been constructed yet.
BrokenInstallation::BrokenInstallation(const BrokenInstallationCase& broken, WorkingFolder workingFolder)
    : m_case(broken), m_programFolder(m_folder.path())
{
    // Every case starts from the same sample of 10 tenants with seed 4, so a case differs from a
    // working installation only by what the switch below does, plus the optional removal of the
    // working folder.
    writeSample(m_folder.path(), 10, 4);
    if (workingFolder == WorkingFolder::Removed)
        QDir(workingFolderPath()).removeRecursively();
    const QString ledger = ledgerPath();
    switch (broken.fault) {
    // Only the ledger file goes; the folder stays, so start-up finds the folder and misses only
    // rmdatafl.mdb.
    case InstallationFault::LedgerFileMissing:
        QFile::remove(ledger);
        break;
    // Nothing is deleted here. The front end is pointed at m_folder's path for the name "gone",
    // which nothing creates, so message and reason name that path.
    case InstallationFault::ProgramFolderMissing:
        m_programFolder = m_folder.file(QStringLiteral("gone"));
        break;
    case InstallationFault::PropertyIndexMissing:
        dropIndex(ledger, "PropIDIndex");
        break;
    case InstallationFault::TenantIndexMissing:
        dropIndex(ledger, "TenantIDIndex");
        break;
    case InstallationFault::UnitTenantIndexMissing:
        dropIndex(ledger, "UTenantIDIndex");
        break;
    // In SQLite only a column declared exactly INTEGER PRIMARY KEY becomes the rowid that the
    // database assigns. So the new CheckEntered with CkID INT PRIMARY KEY, and the new
    // Transactions with a plain TransID INTEGER, both leave their keys unassigned. The old tables
    // are renamed aside rather than dropped, OwnerIDIndex is rebuilt on a name column, and
    // SplitChecks is dropped, matching each part of the case's message.
    case InstallationFault::KeysNotAssigned:
        SqlProbe(ledger).exec(QStringLiteral(
            "DROP INDEX OwnerIDIndex; CREATE INDEX OwnerIDIndex ON Owners (OLastName1);"
            "ALTER TABLE CheckEntered RENAME TO OldChecks;"
            "CREATE TABLE CheckEntered (CkID INT PRIMARY KEY, CkNumber INTEGER, CkPayee TEXT);"
            "ALTER TABLE Transactions RENAME TO OldTransactions;"
            "CREATE TABLE Transactions (TransID INTEGER, TransAmount CURRENCY); DROP TABLE SplitChecks"));
        break;
    // Company is rebuilt with one name column and one row, so the table and a company record both
    // exist but the site ID column does not.
    case InstallationFault::CompanyWithoutSiteIdField:
        SqlProbe(ledger).exec(QStringLiteral(
            "DROP TABLE Company; CREATE TABLE Company (CName1 TEXT); INSERT INTO Company VALUES ('Books')"));
        break;
    // In the sample, the account settings file sits in the program folder beside the ledger.
    case InstallationFault::PreferencesFileMissing:
        QFile::remove(m_folder.file(QStringLiteral("IDFILE.DAT")));
        break;
    // The table and its columns stay, so the only fault is the missing row and not a missing
    // field.
    case InstallationFault::CompanyWithoutRow:
        SqlProbe(ledger).exec(QStringLiteral("DELETE FROM Company"));
        break;
    // 4096 bytes of 'x' replace the ledger: the file exists but cannot be read as a database, and
    // the box adds the engine's detail after the case's text, which is why the case sets
    // wholeMessage to false.
    case InstallationFault::LedgerNotADatabase:
        writeBytes(ledger, QByteArray(4096, 'x'));
        break;
    // The removal comes first so that SqlProbe's create flag makes a fresh database file; the
    // CREATE TABLE writes a real schema to it, one with none of the ledger's tables.
    case InstallationFault::DatabaseWithoutLedgerTables:
        QFile::remove(ledger);
        SqlProbe(ledger).exec(QStringLiteral("CREATE TABLE Notes (x)"));
        break;
    // The sample's working folder is cleared first because a file cannot be written where a folder
    // of that path stands; the one-byte file then blocks start-up from making Corvane.
    case InstallationFault::FileWhereTheWorkingFolderGoes:
        QDir(workingFolderPath()).removeRecursively();
        writeBytes(workingFolderPath(), "x");
        break;
    // Two connections take part. A short-lived probe blanks the stored site ID and commits. Then
    // m_host starts BEGIN IMMEDIATE, which takes SQLite's write lock, and makes a no-op update
    // inside that transaction, leaving it open. The lock stays held until letGo rolls it back.
    case InstallationFault::LockedWhileTheSiteIdIsBlank:
        SqlProbe(ledger).exec(QStringLiteral("UPDATE Company SET CACHID = ' '"));
        m_host = std::make_unique<SqlProbe>(ledger);
        m_host->exec(QStringLiteral("BEGIN IMMEDIATE; UPDATE Company SET CName1 = CName1"));
        break;
    }
}

// Rolls back the host's open transaction, if there is one, before its connection and the temporary
// folder go away.
BrokenInstallation::~BrokenInstallation()
{
    letGo();
}

QString BrokenInstallation::ledgerPath() const
{
    return m_folder.file(QStringLiteral("rmdatafl.mdb"));
}

QString BrokenInstallation::workingFolderPath() const
{
    return m_folder.file(QStringLiteral("Corvane"));
}

QString BrokenInstallation::message() const
{
    return withFolder(m_case.message);
}

QString BrokenInstallation::reason() const
{
    return withFolder(m_case.reason);
}

// A second call, or a call for a case with no host, returns at once because m_host is reset after
// the rollback. The rollback discards the no-op update, so the ledger is left as the first probe
// wrote it.
void BrokenInstallation::letGo()
{
    if (!m_host)
        return;
    m_host->exec(QStringLiteral("ROLLBACK"));
    m_host.reset();
}

std::optional<QString> BrokenInstallation::printedChecks() const
{
    // A probe would make a missing file.
    if (!QFileInfo(ledgerPath()).isFile())
        return std::nullopt;
    // A file that is not a database, or a ledger without CheckDepPrinted, makes the query throw;
    // both count as no ledger. Only std::runtime_error is caught, because that is what SqlProbe
    // throws.
    try {
        // SqlProbe returns every value as text, so the count comes back as a string, for example
        // "0" for an empty table.
        return SqlProbe(ledgerPath()).value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted"));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Only texts that hold %1 go through arg, so a text without it, including an empty reason, comes
// back unchanged. The folder is given with native separators, since the texts are meant to name
// the folder as start-up does.
QString BrokenInstallation::withFolder(const char* text) const
{
    const QString shown = QString::fromUtf8(text);
    return shown.contains(u"%1") ? shown.arg(QDir::toNativeSeparators(m_programFolder)) : shown;
}
