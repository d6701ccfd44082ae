#pragma once

#include "platform.h"

/// The platform of the machine the program runs on, with Qt Core alone.
///
/// The session of the running process is its POSIX session id (getsid), the nearest thing to a
/// remote-desktop session on this platform. Printers are the print system's destinations as
/// `lpstat -e` lists them; the windowed program asks Qt's printer list instead. A file or address is
/// opened with xdg-open.
class SystemPlatform : public Platform {
public:
    QString environment(const QString& name) const override;
    std::optional<int> sessionOfCurrentProcess() const override;
    QStringList printers() const override;
    QString currentPrinter() const override { return m_printer; }
    void setCurrentPrinter(const QString& name) override { m_printer = name; }
    bool openWithDefaultAction(const QString& fileOrAddress) override;
    bool startProgram(const QString& path) override;

private:
    QString m_printer;
};
