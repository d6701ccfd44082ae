#pragma once

#include "payee_kind.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class Dialogs;
class Platform;
struct PayeeSettings;

/// Turns the filled-in enrolment template into the processor's upload file: the same 31 fields,
/// each followed by "|". Every line is checked first; when any line is refused, all refused lines
/// are listed in one message and no upload file is written. When the file is written, the
/// processor's application is started so the user can send it.
namespace PayeeTemplateConversion {

enum class Outcome {
    Written,         ///< every line passed; the upload file is in the working folder
    Refused,         ///< some lines were refused and listed; nothing was written
    TemplateMissing, ///< there is no template to convert
    Empty,           ///< the template holds no payee lines
    NoSiteId         ///< the company's site ID is empty; nothing was written
};

/// The fields of one line of a comma-separated file as written here or re-saved by a spreadsheet:
/// a field that starts with a double quote runs to the closing quote, a doubled quote inside it
/// standing for one; anything else runs to the next comma.
QStringList splitCsvLine(QStringView line);

/// Nine digits whose check digit holds: 3, 7 and 1 times the digits in turn add up to a multiple
/// of ten.
bool isValidRoutingNumber(QStringView text);
/// Four to seventeen digits.
bool isValidAccountNumber(QStringView text);

Outcome convert(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs, Platform& platform);

} // namespace PayeeTemplateConversion
