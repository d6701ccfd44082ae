/*
 * Converts amounts between a signed count of ten-thousandths and doubles, decimal text and display
 * text, with exact decimal arithmetic everywhere but the double rounding in fromDouble. Input text
 * is split into sign, whole digits and fraction digits; canonicalToUnits first moves the point by
 * any exponent with shiftDecimal, and decimalToUnits builds the count in a 128-bit integer so that
 * overflow is caught before narrowing. Negation, sums and differences check for overflow and throw
 * std::range_error naming their operands in General format. Display formats round to cents through
 * toCents and assemble text in a fixed buffer in centsText; General writes up to four decimals
 * with trailing zeros dropped.
 */
#include "currency.h"

#include "vb_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// The bound every 128-bit accumulation is checked against before it is narrowed to 64 bits.
constexpr std::int64_t maxUnits = std::numeric_limits<std::int64_t>::max();

/// Exact conversion of decimal digits to ten-thousandths, rounding half away from zero at the fifth
/// decimal. Empty optional on overflow.
std::optional<std::int64_t> decimalToUnits(bool negative, QStringView whole, QStringView fraction)
{
    // Checking inside the whole-digit loop stops a long digit string before it could overflow even
    // the 128-bit value.
    __int128 units = 0;
    for (QChar c : whole) {
        units = units * 10 + (c.unicode() - u'0');
        if (units > __int128(maxUnits))
            return std::nullopt;
    }
    // Exactly four fraction digits are taken, missing ones read as zero: whole "3", fraction "5"
    // gives 3, then 30000 + 5000 = 35000 units.
    for (int i = 0; i < 4; ++i) {
        const int digit = i < fraction.size() ? fraction[i].unicode() - u'0' : 0;
        units = units * 10 + digit;
    }
    // Only the fifth decimal decides, applied to the magnitude before the sign, so rounding is
    // half away from zero: "1.23455" gives 12345 + 1 = 12346 and "-1.23455" gives -12346;
    // "0.000049" gives 0.
    if (fraction.size() > 4 && fraction[4] >= u'5')
        units += 1;
    // The fraction digits or the rounding can still carry past the bound after the whole part
    // passed its check.
    if (units > __int128(maxUnits))
        return std::nullopt;
    return negative ? -std::int64_t(units) : std::int64_t(units);
}

/// Applies a decimal exponent to split digits, so "1.25e2" becomes whole "125", fraction "".
void shiftDecimal(QString& whole, QString& fraction, int exponent)
{
    // A positive exponent moves fraction digits into the whole part, padding with zeros: whole
    // "1", fraction "5", exponent 3 gives fraction "500", whole "1500", fraction "".
    if (exponent > 0) {
        while (fraction.size() < exponent)
            fraction += u'0';
        whole += fraction.left(exponent);
        fraction = fraction.mid(exponent);
    } else if (exponent < 0) {
        while (whole.size() < -exponent)
            whole.prepend(u'0');
        fraction = whole.right(-exponent) + fraction;
        whole.chop(-exponent);
    }
}

/// Parses the canonical number text of Vb::valText or of a shortest double representation.
std::optional<std::int64_t> canonicalToUnits(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int exponent = 0;
    const qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = text.mid(e + 1).toInt(&ok);
        // Beyond 40 either way a negative exponent means a value far below one ten-thousandth, so
        // zero; a positive or unreadable one gives an empty optional. The limit also caps the zero
        // padding in shiftDecimal.
        if (!ok || exponent > 40 || exponent < -40)
            return exponent < 0 ? std::optional<std::int64_t>(0) : std::nullopt;
        text = text.left(e);
    }
    const qsizetype point = text.indexOf(u'.');
    // The whole part is empty for text such as ".5"; decimalToUnits then reads it as zero.
    QString whole = (point < 0 ? text : text.left(point)).toString();
    QString fraction = point < 0 ? QString() : text.mid(point + 1).toString();
    shiftDecimal(whole, fraction, exponent);
    return decimalToUnits(negative, whole, fraction);
}

/// Whole part and two decimals of an amount, rounded half away from zero at the cent.
struct Cents {
    bool negative;
    unsigned long long whole;
    unsigned part; ///< 0 to 99
};

Cents toCents(std::int64_t units)
{
    const bool negative = units < 0;
    // The magnitude is taken in 128 bits so that the most negative count still has one.
    const unsigned __int128 magnitude = negative ? -(__int128)units : (__int128)units;
    // Rounds to cents on the magnitude: 12345 units gives (12345 + 50) / 100 = 123 cents, so 1.23;
    // 12350 gives 124. A count that rounds to zero cents, such as -49, loses its sign and prints
    // as 0.00.
    const unsigned __int128 cents = (magnitude + 50) / 100;
    return {negative && cents != 0, static_cast<unsigned long long>(cents / 100),
            static_cast<unsigned>(cents % 100)};
}

/// before, the whole part (grouped by thousands when asked, left out when zero and asked), the
/// point and two decimals, then after. Every grid cell and file line of an amount comes through
/// here, so the text is put together in one buffer.
QString centsText(const char* before, const Cents& c, bool grouped, bool omitZeroWhole, const char* after)
{
    // Twenty digits hold any unsigned long long; with six separators, the point, two decimals and
    // the short prefixes and suffixes passed here the text stays well under 64 characters.
    char digits[24];
    const int count = int(std::to_chars(digits, digits + sizeof digits, c.whole).ptr - digits);
    char text[64];
    int at = 0;
    for (const char* p = before; *p; ++p)
        text[at++] = *p;
    // Plain drops a zero whole part, so 0.5 becomes ".50".
    if (!(omitZeroWhole && c.whole == 0))
        for (int i = 0; i < count; ++i) {
            // A comma goes before each digit that leaves a multiple of three digits after it:
            // seven digits "1234567" take commas before the second and fifth, giving 1,234,567.
            if (grouped && i > 0 && (count - i) % 3 == 0)
                text[at++] = ',';
            text[at++] = digits[i];
        }
    text[at++] = '.';
    text[at++] = char('0' + c.part / 10);
    text[at++] = char('0' + c.part % 10);
    for (const char* p = after; *p; ++p)
        text[at++] = *p;
    return QString::fromLatin1(text, at);
}

} // namespace

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::range_error("amount is not a finite number");
    // Most stored amounts are whole ten-thousandths well inside a double's exact range. There,
    // distinct ten-thousandths are distinct doubles, so a rounding that gives back the same double
    // is the amount the shortest text of the double would give; anything else takes that text.
    if (std::fabs(value) < 1e11) {
        // Below 1e11 the product stays under 1e15, inside the range where a double holds every
        // integer, so llround cannot overflow.
        const long long units = std::llround(value * double(Scale));
        if (double(units) / double(Scale) == value)
            return Currency(units);
    }
    char buffer[64];
    // Without a format std::to_chars writes the shortest text that reads back as the same double,
    // possibly with an exponent: 0.00005 fails the check above and becomes "5e-05", which
    // shiftDecimal makes fraction "00005", rounding up to 1 unit.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto units = canonicalToUnits(QString::fromLatin1(buffer, result.ptr - buffer));
    if (!units)
        throw std::range_error("amount out of range");
    return Currency(*units);
}

std::optional<Currency> Currency::parse(QStringView text)
{
    const QString trimmed = Vb::trim(text);
    QStringView s(trimmed);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const qsizetype point = s.indexOf(u'.');
    const QStringView whole = point < 0 ? s : s.left(point);
    const QStringView fraction = point < 0 ? QStringView() : s.mid(point + 1);
    // Text holding only a sign or a point is refused; "5." and ".5" are accepted.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // A second point falls in the fraction and fails this digit check, so "1.2.3" is refused.
    for (QStringView part : {whole, fraction})
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
    const auto units = decimalToUnits(negative, whole, fraction);
    if (!units)
        return std::nullopt;
    return Currency(*units);
}

Currency Currency::fromVal(QStringView text)
{
    const auto units = canonicalToUnits(Vb::valText(text));
    if (!units)
        throw std::range_error("amount out of range: " + text.toString().toStdString());
    return Currency(*units);
}

Currency Currency::fromWhole(std::int64_t whole)
{
    std::int64_t units = 0;
    // Fails for any whole amount whose ten-thousandths exceed the 64-bit range, roughly beyond 922
    // trillion.
    if (__builtin_mul_overflow(whole, Scale, &units))
        throw std::range_error("the amount " + std::to_string(whole) +
                               " is beyond the range of a currency value");
    return Currency(units);
}

Currency Currency::abs() const
{
    // The most negative count throws through operator- here.
    return m_units < 0 ? -*this : *this;
}

Currency Currency::operator-() const
{
    // The most negative 64-bit count has no positive counterpart.
    if (m_units == std::numeric_limits<std::int64_t>::min())
        throw std::range_error("the amount " + toText(Format::General).toStdString() +
                               " cannot change its sign within the range of a currency value");
    return Currency(-m_units);
}

Currency Currency::operator+(Currency other) const
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &sum))
        throw std::range_error("the sum of " + toText(Format::General).toStdString() + " and " +
                               other.toText(Format::General).toStdString() +
                               " is beyond the range of a currency value");
    return Currency(sum);
}

Currency Currency::operator-(Currency other) const
{
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &difference))
        throw std::range_error(toText(Format::General).toStdString() + " minus " +
                               other.toText(Format::General).toStdString() +
                               " is beyond the range of a currency value");
    return Currency(difference);
}

Currency& Currency::operator+=(Currency other)
{
    *this = *this + other;
    return *this;
}

Currency& Currency::operator-=(Currency other)
{
    *this = *this - other;
    return *this;
}

Currency Currency::percent(Currency rate) const
{
    // Two unit counts multiply to units squared, so the product is divided by 100 times Scale:
    // 500.00 (5,000,000 units) at 8 (80,000 units) gives 4e11 / 1e6 = 400,000 units, which is
    // 40.00.
    const __int128 product = __int128(m_units) * rate.m_units;
    const __int128 divisor = __int128(100) * Scale;
    const __int128 magnitude = product < 0 ? -product : product;
    // Rounds the magnitude, so halves go away from zero whatever the sign.
    __int128 rounded = (magnitude + divisor / 2) / divisor;
    if (rounded > __int128(maxUnits))
        throw std::range_error("amount out of range");
    return Currency(product < 0 ? -std::int64_t(rounded) : std::int64_t(rounded));
}

QString Currency::toText(Format format) const
{
    switch (format) {
    case Format::Dollars: {
        const Cents c = toCents(m_units);
        return centsText(c.negative ? "-$" : "$", c, true, false, "");
    }
    case Format::Accounting:
    case Format::Grid: {
        const Cents c = toCents(m_units);
        // Accounting and Grid produce the same text.
        return c.negative ? centsText("($", c, true, false, ")") : centsText("$", c, true, false, "");
    }
    case Format::Plain: {
        const Cents c = toCents(m_units);
        return centsText(c.negative ? "-" : "", c, false, true, "");
    }
    case Format::General: {
        // The form amounts are stored and compared in: every journal row and run total is written
        // so, straight into one buffer.
        const bool negative = m_units < 0;
        const unsigned __int128 magnitude = negative ? -(__int128)m_units : (__int128)m_units;
        char text[32];
        int at = 0;
        if (negative)
            text[at++] = '-';
        const auto whole = static_cast<unsigned long long>(magnitude / Scale);
        // The returned pointer is past the digits, so at becomes their end measured from the
        // buffer start, the sign included.
        at = int(std::to_chars(text + at, text + sizeof text, whole).ptr - text);
        if (unsigned fraction = static_cast<unsigned>(magnitude % Scale); fraction != 0) {
            char digits[4];
            // The fraction is written into four slots from the right, then trailing zeros are
            // dropped: 812.5 has fraction 5000, giving "5000", one digit kept, "812.5"; a zero
            // fraction writes no point, so 850 gives "850".
            for (int i = 3; i >= 0; --i, fraction /= 10)
                digits[i] = char('0' + fraction % 10);
            int count = 4;
            while (digits[count - 1] == '0')
                --count;
            text[at++] = '.';
            for (int i = 0; i < count; ++i)
                text[at++] = digits[i];
        }
        return QString::fromLatin1(text, at);
    }
    }
    // Reached only for a value outside the enumeration.
    return {};
}
