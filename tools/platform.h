#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// What the program takes from the operating system, behind one small interface so that start-up,
/// the launcher and the screens can be tested with a fake.
///
/// A Windows build plugs in GetEnvironmentVariable, WTSEnumerateProcesses with
/// GetCurrentProcessId for the session, the spooler's printer list, ShellExecute for the default
/// action and CreateProcess for starting a program.
class Platform {
public:
    virtual ~Platform() = default;

    /// An environment variable. COMPUTERNAME, USERNAME and USERPROFILE fall back to the host name,
    /// USER and HOME where they are unset. Empty text when unset.
    virtual QString environment(const QString& name) const = 0;
    /// The remote-desktop session of the running process, when the platform can tell it.
    virtual std::optional<int> sessionOfCurrentProcess() const = 0;
    /// The device names of the printers installed for the user.
    virtual QStringList printers() const = 0;
    virtual QString currentPrinter() const = 0;
    /// Makes the named printer the one every print job of the program goes to.
    virtual void setCurrentPrinter(const QString& name) = 0;
    /// Opens a file or web address with its default action, as a double click would.
    virtual bool openWithDefaultAction(const QString& fileOrAddress) = 0;
    /// Starts a program in a normal window without waiting for it.
    virtual bool startProgram(const QString& path) = 0;
};
