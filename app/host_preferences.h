#pragma once

#include <QString>
#include <QStringList>

struct Settings;

/// The host's preferences file "IDFILE.DAT", read once at the end of start-up.
namespace HostPreferences {

/// Splits text in the host's delimited form: fields separated by commas or line breaks, text in
/// double quotes (which may hold commas), bare values with leading and trailing blanks dropped.
/// Fields are counted across line breaks; a blank line holds no field.
QStringList readFields(const QString& text);

/// LoadIDFile: keeps fields 9, 10 and 15 to 18 in the account settings. A short file leaves the
/// settings of its missing fields as they were. Throws FileError when the file cannot be read.
void LoadIDFile(Settings& settings);

} // namespace HostPreferences
