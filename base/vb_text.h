#pragma once

#include <QString>
#include <QStringView>

/// The text rules of the host's language, where the system relies on them exactly.
namespace Vb {

/// The number that Val reads from a text, as canonical text: an optional "-", digits, an optional
/// "." with digits, and an optional exponent "e[-]digits". "0" when the text holds no number.
/// Blanks, tabs and line feeds are skipped wherever they stand; reading stops at the first
/// character that cannot continue the number; "&H" and "&O" prefixes read hexadecimal and octal.
QString valText(QStringView text);

/// Val as a floating-point number, for ids and counts. Money goes through Currency::fromVal.
double val(QStringView text);

/// IsNumeric: the whole text, blanks around it aside, reads as a number (a sign, "$",
/// thousands commas, one point, an exponent, or parentheses for a negative amount).
bool isNumeric(QStringView text);

/// Trim, LTrim, RTrim: blanks only; tabs and line ends stay.
QString trim(QStringView text);
QString ltrim(QStringView text);
QString rtrim(QStringView text);

/// Left(text, n): the first n characters (all of them when n exceeds the length; none when n <= 0).
QString left(QStringView text, qsizetype count);
/// Right(text, n).
QString right(QStringView text, qsizetype count);
/// Mid(text, start[, length]) with start counted from 1; a start past the end gives empty text.
QString mid(QStringView text, qsizetype start, qsizetype length = -1);
/// InStr([start, ]text, find): the 1-based position of find at or after start, 0 when absent.
qsizetype inStr(QStringView text, QStringView find, qsizetype start = 1);

} // namespace Vb
