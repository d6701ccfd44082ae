/*
 * Reads and writes single string values in an INI file in the working folder, opening a fresh
 * QSettings on that path for every call.
 */
#include "program_preferences.h"

#include <QDir>
#include <QSettings>

ProgramPreferences::ProgramPreferences(const QString& workFolder)
    : m_path(QDir(workFolder).absoluteFilePath(fileName()))
{
}

QString ProgramPreferences::value(const QString& key) const
{
    return QSettings(m_path, QSettings::IniFormat).value(key).toString();
}

void ProgramPreferences::setValue(const QString& key, const QString& value)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(key, value);
    // Flushes now, so the value is on disk before the call returns.
    settings.sync();
}

void ProgramPreferences::remove(const QString& key)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
}
