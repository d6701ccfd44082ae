/*
 * Answers the Platform questions with Qt Core and POSIX calls: environment variables with three
 * fallbacks, the POSIX session id, the print system's destinations as lpstat lists them, and
 * detached starts that report only whether the start succeeded.
 */
#include "system_platform.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <unistd.h>

QString SystemPlatform::environment(const QString& name) const
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString value = env.value(name);
    // An empty value counts as unset, so a COMPUTERNAME set to empty text still gives the host
    // name.
    if (!value.isEmpty())
        return value;
    if (name == u"COMPUTERNAME")
        return QSysInfo::machineHostName();
    if (name == u"USERNAME")
        return env.value(QStringLiteral("USER"));
    if (name == u"USERPROFILE")
        return env.value(QStringLiteral("HOME"));
    return {};
}

std::optional<int> SystemPlatform::sessionOfCurrentProcess() const
{
    const pid_t session = getsid(0);
    if (session < 0)
        return std::nullopt;
    return int(session);
}

QStringList SystemPlatform::printers() const
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    // If lpstat cannot be started within two seconds or does not finish within five, the result is
    // an empty list rather than an error.
    if (!lpstat.waitForStarted(2000) || !lpstat.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool SystemPlatform::openWithDefaultAction(const QString& fileOrAddress)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {fileOrAddress});
}

bool SystemPlatform::startProgram(const QString& path)
{
    return QProcess::startDetached(path, {});
}
