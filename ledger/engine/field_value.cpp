/*
 * Converts a field's value, held as one alternative of a variant, into the host language's text,
 * 32-bit whole numbers, amounts, doubles and dates; the to...() methods switch on the held type.
 * Whole numbers are checked against the 32-bit range and raise EngineError Overflow rather than
 * wrap. Dates are read first by a hand-written check of the file's yyyy-mm-dd forms, then by Qt
 * formats, and are kept zoneless in UTC; they are written as m/d/yyyy.
 */
#include "field_value.h"

#include "base/vb_text.h"
#include "engine_error.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

QString doubleText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString hostDateTimeText(const QDateTime& value)
{
    const QTime t = value.time();
    // Hours 0 and 12 both leave 0 after % 12 and show as 12, so 00:05:00 reads 12:05:00 AM and
    // 13:07:09 reads 1:07:09 PM; minutes and seconds are padded to two digits, the hour is not.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return FieldValue::hostDateText(value.date()) +
           QStringLiteral(" %1:%2:%3 %4")
               .arg(hour12)
               .arg(t.minute(), 2, 10, QChar(u'0'))
               .arg(t.second(), 2, 10, QChar(u'0'))
               .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

constexpr std::int64_t longMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t longMax = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void throwLongOverflow(const QString& number, const QString& what)
{
    // With a field name the message reads "3000000000 for Amount" and the operation is
    // Fields(Amount); without one, it has the bare number and CLng.
    const QString subject = what.isEmpty() ? number : QStringLiteral("%1 for %2").arg(number, what);
    throw EngineError(EngineError::Overflow,
                      QStringLiteral("Overflow: %1 is beyond the range of a whole number (%2 to %3).")
                          .arg(subject)
                          .arg(longMin)
                          .arg(longMax),
                      what.isEmpty() ? QStringLiteral("CLng") : QStringLiteral("Fields(%1)").arg(what));
}

/// Compared as doubles before any conversion: casting a double beyond the target's range is
/// undefined, and on this platform it wraps to a plausible-looking key.
bool fitsLong(double value)
{
    // The bounds are one past each end and exclusive, because the fraction is dropped afterwards:
    // -2147483648.9 and 2147483647.9 pass and truncate to the bounds, while 2147483648.0 does not;
    // NaN fails both comparisons and so counts as overflow.
    return value > double(longMin) - 1.0 && value < double(longMax) + 1.0;
}

} // namespace

std::int64_t FieldValue::longFrom(double value, const QString& what)
{
    if (!fitsLong(value))
        throwLongOverflow(doubleText(value), what);
    return std::int64_t(value);
}

std::int64_t FieldValue::checkedLong(std::int64_t value, const QString& what)
{
    if (value < longMin || value > longMax)
        throwLongOverflow(QString::number(value), what);
    return value;
}

QString FieldValue::hostDateText(const QDate& date)
{
    // A grid or a printer shows every row's date: written by hand, not through three arg() passes.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Three numbers of at most eleven characters each, plus two slashes, fit the 36 bytes;
    // December 1, 2026 gives 12/1/2026, with no zero padding.
    constexpr int widest = 11; // an int's digits and sign
    char text[3 * (widest + 1)];
    char* at = std::to_chars(text, text + widest, month).ptr;
    *at++ = '/';
    at = std::to_chars(at, at + widest, day).ptr;
    *at++ = '/';
    at = std::to_chars(at, at + widest, year).ptr;
    return QString::fromLatin1(text, at - text);
}

namespace {

/// The digits of text[from, from + count) as a number, or -1 when any of them is not a digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        // A non-digit makes the whole field -1, which no QDate or QTime accepts, so the caller's
        // validity check rejects it.
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

/// The ledger file's own forms, yyyy-mm-dd and yyyy-mm-dd hh:mm:ss, read without a format parser:
/// every date read from the file comes through here.
bool storedDate(QStringView t, QDate* date, QTime* time)
{
    // Only two exact shapes pass: ten characters with dashes at 4 and 7, or nineteen characters
    // with a space at 10 as well; every other text goes to the Qt formats.
    if (!(t.size() == 10 || (t.size() == 19 && t[10] == u' ')) || t[4] != u'-' || t[7] != u'-')
        return false;
    *date = QDate(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2));
    *time = QTime(0, 0);
    if (t.size() == 19) {
        if (t[13] != u':' || t[16] != u':')
            return false;
        *time = QTime(digits(t, 11, 2), digits(t, 14, 2), digits(t, 17, 2));
    }
    return date->isValid() && time->isValid();
}

} // namespace

QDate FieldValue::parseStoredDate(const QString& text, bool* hasTime, QDateTime* withTime)
{
    const QString t = text.trimmed();
    QDate date;
    QTime time;
    if (storedDate(t, &date, &time)) {
        *hasTime = t.size() == 19;
        if (*hasTime)
            *withTime = zoneless(date, time);
        return date;
    }
    const QDateTime dt = parseDateText(t, hasTime);
    if (*hasTime)
        *withTime = dt;
    return dt.date();
}

QDateTime FieldValue::parseDateText(const QString& text, bool* hasTime)
{
    const QString t = text.trimmed();
    QDate date;
    QTime time;
    if (storedDate(t, &date, &time)) {
        if (hasTime)
            *hasTime = t.size() == 19;
        return zoneless(date, time);
    }
    // The date and the time of day are read apart, so that no time zone takes part: read together,
    // Qt makes them a local time, which 2:30 on the night the clocks go forward is not.
    struct Form {
        const char* date;
        char16_t separator;
        const char* time;
    };
    static const Form withTime[] = {{"yyyy-MM-dd", u' ', "HH:mm:ss"},
                                    {"yyyy-MM-dd", u'T', "HH:mm:ss"},
                                    {"M/d/yyyy", u' ', "H:mm:ss"},
                                    {"M/d/yyyy", u' ', "h:mm:ss AP"},
                                    {"M/d/yyyy", u' ', "H:mm"}};
    for (const Form& form : withTime) {
        // Each form splits at the first occurrence of its separator, so the time part keeps later
        // spaces: "12/1/2026 9:15:00 PM" fails the first three forms and is read by the fourth as
        // 21:15:00.
        const qsizetype at = t.indexOf(form.separator);
        if (at < 0)
            continue;
        const QDate day = QDate::fromString(t.left(at), QString::fromLatin1(form.date));
        const QTime clock = QTime::fromString(t.mid(at + 1), QString::fromLatin1(form.time));
        if (day.isValid() && clock.isValid()) {
            if (hasTime)
                *hasTime = true;
            return zoneless(day, clock);
        }
    }
    static const char* const dateOnly[] = {"yyyy-MM-dd", "M/d/yyyy"};
    for (const char* format : dateOnly) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) {
            if (hasTime)
                *hasTime = false;
            return zoneless(d, QTime(0, 0));
        }
    }
    // No form matched: the result is an invalid QDateTime, and hasTime is not written.
    return {};
}

QString FieldValue::isoText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString FieldValue::toText() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Long:
        return QString::number(std::get<std::int64_t>(m_value));
    case Type::Currency:
        return std::get<Currency>(m_value).toText(Currency::Format::General);
    case Type::Double:
        return doubleText(std::get<double>(m_value));
    case Type::Date:
        return hostDateText(std::get<QDate>(m_value));
    case Type::DateTime:
        return hostDateTimeText(std::get<QDateTime>(m_value));
    case Type::Text:
        return std::get<QString>(m_value);
    }
    return {};
}

std::int64_t FieldValue::toLong() const
{
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Long:
        return std::get<std::int64_t>(m_value);
    case Type::Currency:
    case Type::Double:
    case Type::Text: {
        // nearbyint in the default rounding mode rounds halves to even: 2.5 gives 2 and 3.5 gives
        // 4. The range is checked on the rounded value, so 2147483647.4 passes, while 2147483647.5
        // rounds to 2147483648 and overflows.
        const double whole = std::nearbyint(toDouble());
        if (!fitsLong(whole))
            throwLongOverflow(Vb::trim(toText()), {});
        return std::int64_t(whole);
    }
    case Type::Date:
    case Type::DateTime:
        return 0;
    }
    return 0;
}

double FieldValue::toDouble() const
{
    switch (type()) {
    case Type::Long:
        return double(std::get<std::int64_t>(m_value));
    case Type::Currency:
        return std::get<Currency>(m_value).toDouble();
    case Type::Double:
        return std::get<double>(m_value);
    case Type::Text:
        // Text is read by Vb::val; a date, a date-time or Null falls to the default and gives 0.
        return Vb::val(std::get<QString>(m_value));
    default:
        return 0;
    }
}

Currency FieldValue::toCurrency() const
{
    switch (type()) {
    case Type::Long:
        return Currency::fromWhole(std::get<std::int64_t>(m_value));
    case Type::Currency:
        return std::get<Currency>(m_value);
    case Type::Double:
        return Currency::fromDouble(std::get<double>(m_value));
    case Type::Text:
        return Currency::fromVal(std::get<QString>(m_value));
    default:
        return {};
    }
}

QDate FieldValue::toDate() const
{
    // A date is its own day: made into a local date and time first, it would cost a read of the
    // system's time zone on every call.
    if (type() == Type::Date)
        return std::get<QDate>(m_value);
    // A date-time gives its calendar day, and text is parsed by parseDateText ("2026-12-01" gives
    // that day); any other type gives an invalid date.
    return toDateTime().date();
}

QDateTime FieldValue::toDateTime() const
{
    switch (type()) {
    case Type::Date:
        return zoneless(std::get<QDate>(m_value), QTime(0, 0));
    case Type::DateTime:
        return std::get<QDateTime>(m_value);
    case Type::Text:
        return parseDateText(std::get<QString>(m_value));
    default:
        return {};
    }
}
