#pragma once

#include "platform.h"

#include <QHash>

/// A platform for tests: everything it answers is set beforehand, everything asked of it is kept.
class FakePlatform : public Platform {
public:
    QString environment(const QString& name) const override { return variables.value(name); }
    std::optional<int> sessionOfCurrentProcess() const override { return session; }
    QStringList printers() const override { return installedPrinters; }
    QString currentPrinter() const override { return printer; }
    void setCurrentPrinter(const QString& name) override { printer = name; }
    bool openWithDefaultAction(const QString& fileOrAddress) override
    {
        opened.append(fileOrAddress);
        return openSucceeds;
    }
    bool startProgram(const QString& path) override
    {
        started.append(path);
        return true;
    }

    QHash<QString, QString> variables;
    std::optional<int> session;
    QStringList installedPrinters;
    QString printer;
    QStringList opened;
    bool openSucceeds = true; ///< false: no program takes the file or address
    QStringList started;
};
