/*
 * Builds the exception text as "description: path" while keeping number, description and path
 * apart.
 */
#include "file_error.h"

FileError::FileError(int number, const QString& description, const QString& path)
    : std::runtime_error((description + QStringLiteral(": ") + path).toStdString()), m_number(number),
      m_description(description), m_path(path)
{
}
