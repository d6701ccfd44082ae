#pragma once

#include "system_platform.h"

#include <QTextStream>

/// The command line's platform: it reads the machine as the windowed program does, but starts and
/// opens nothing. It prints "[start] <path>" for a program it would start and "[open] <file or
/// address>" for what it would open, so scripts and tests see what the window would have done.
class ConsolePlatform : public SystemPlatform {
public:
    explicit ConsolePlatform(QTextStream& out) : m_out(out) {}

    bool openWithDefaultAction(const QString& fileOrAddress) override
    {
        m_out << QStringLiteral("[open] ") << fileOrAddress << Qt::endl;
        return true;
    }
    bool startProgram(const QString& path) override
    {
        m_out << QStringLiteral("[start] ") << path << Qt::endl;
        return true;
    }

private:
    QTextStream& m_out;
};
