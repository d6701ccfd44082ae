#pragma once

#include <QString>

/// The program's own preferences, `Paywick.ini` in the working folder (the host's preferences file
/// belongs to the host and is only read). Each value is written to disk at once.
class ProgramPreferences {
public:
    static QString fileName() { return QStringLiteral("Paywick.ini"); }

    explicit ProgramPreferences(const QString& workFolder);

    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    void remove(const QString& key);

private:
    QString m_path;
};
