#pragma once

#include <QString>

#include <stdexcept>

/// A failure of the file system, numbered as the host's language numbers them, so that the screens
/// can tell "file not found" (53) apart from the rest as their failure tables say.
class FileError : public std::runtime_error {
public:
    enum Number {
        FileNotFound = 53,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
    };

    FileError(int number, const QString& description, const QString& path);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& path() const { return m_path; }

private:
    int m_number;
    QString m_description;
    QString m_path;
};
