/*
 * Reimplements the host language's Val, IsNumeric and substring functions over Qt strings. valText
 * walks the text with ValReader, which skips blanks before every peek, and builds canonical number
 * text. val takes a shortcut for plain digit strings and otherwise converts valText's result to a
 * double. isNumeric is a separate single pass that accepts the wider IsNumeric syntax. The
 * substring helpers turn 1-based, clamped positions into QStringView calls.
 */
#include "vb_text.h"

namespace Vb {

namespace {

// Carriage return is not a blank here, so it ends a number.
bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Gives -1 for a digit at or above the radix: with radix 8, both '9' and 'A' give -1.
int radixDigit(QChar c, int radix)
{
    int value = -1;
    if (isDigit(c))
        value = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c.unicode() - u'A' + 10;
    return value >= 0 && value < radix ? value : -1;
}

/// Reads the text as Val does, skipping blanks between any two characters.
class ValReader {
public:
    explicit ValReader(QStringView text) : m_text(text) {}

    // Skips blanks first, so "1 2" reads as 12; at the end it returns a null QChar, which matches
    // no digit, sign or letter.
    QChar peek()
    {
        while (m_pos < m_text.size() && isValBlank(m_text[m_pos]))
            ++m_pos;
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }
    void take() { ++m_pos; }
    qsizetype mark() const { return m_pos; }
    void reset(qsizetype pos) { m_pos = pos; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Reached after '&'; anything but h or o then gives "0". Digits accumulate in an unsigned 64-bit
// value, so "&H1F" gives "31" and "&O17" gives "15".
QString radixValue(ValReader& reader)
{
    const QChar prefix = reader.peek();
    int radix = 0;
    if (prefix == u'h' || prefix == u'H')
        radix = 16;
    else if (prefix == u'o' || prefix == u'O')
        radix = 8;
    else
        return QStringLiteral("0");
    reader.take();
    quint64 value = 0;
    while (true) {
        const int digit = radixDigit(reader.peek(), radix);
        if (digit < 0)
            break;
        reader.take();
        value = value * quint64(radix) + quint64(digit);
    }
    return QString::number(value);
}

} // namespace

QString valText(QStringView text)
{
    ValReader reader(text);
    if (reader.peek() == u'&') {
        reader.take();
        return radixValue(reader);
    }
    bool negative = false;
    if (reader.peek() == u'-' || reader.peek() == u'+') {
        negative = reader.peek() == u'-';
        reader.take();
    }
    QString whole;
    QString fraction;
    while (isDigit(reader.peek())) {
        whole += reader.peek();
        reader.take();
    }
    if (reader.peek() == u'.') {
        reader.take();
        while (isDigit(reader.peek())) {
            fraction += reader.peek();
            reader.take();
        }
    }
    // Neither digits before nor after the point, as in "-" or ".", means no number.
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");

    QString exponent;
    const QChar e = reader.peek();
    if (e == u'e' || e == u'E' || e == u'd' || e == u'D') {
        // The mark lets an exponent letter without digits be given back: "12e-" gives "12".
        const qsizetype back = reader.mark();
        reader.take();
        bool expNegative = false;
        if (reader.peek() == u'-' || reader.peek() == u'+') {
            expNegative = reader.peek() == u'-';
            reader.take();
        }
        while (isDigit(reader.peek())) {
            exponent += reader.peek();
            reader.take();
        }
        if (exponent.isEmpty())
            reader.reset(back);
        else {
            // Leading zeros of the exponent go, and an exponent of zero is dropped, so "1.5e-00"
            // gives "1.5".
            while (exponent.size() > 1 && exponent.front() == u'0')
                exponent.remove(0, 1);
            if (exponent == u"0")
                exponent.clear();
            else if (expNegative)
                exponent.prepend(u'-');
        }
    }

    // "007.500" becomes "7.5"; an empty whole part, as in ".5", becomes "0", giving "0.5".
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);

    QString out = whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    if (!exponent.isEmpty())
        out += u'e' + exponent;
    // A zero mantissa loses its minus sign whatever the exponent, so "-0.0" gives "0" and "-0e5"
    // gives "0e5".
    const bool isZero = whole == u"0" && fraction.isEmpty();
    if (negative && !isZero)
        out.prepend(u'-');
    return out;
}

double val(QStringView text)
{
    // A key as the ledger and the report write it, digits alone, is read without building its text.
    if (!text.isEmpty() && text.size() <= 15) {
        std::int64_t value = 0;
        bool digits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return double(value);
    }
    // An empty text also ends here: valText gives "0", read as 0.
    return valText(text).toDouble();
}

bool isNumeric(QStringView text)
{
    // Only spaces are trimmed or skipped in this function, so a tab anywhere makes the text
    // non-numeric.
    QStringView s = text;
    while (!s.isEmpty() && s.front() == u' ')
        s = s.mid(1);
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    if (s.isEmpty())
        return false;

    if (s.front() == u'&') {
        // "&H" alone is too short, and every character after the prefix must be a digit of that
        // radix: "&H1G" is false, "&O17" true.
        if (s.size() < 3)
            return false;
        const QChar prefix = s[1];
        const int radix = (prefix == u'h' || prefix == u'H')   ? 16
                          : (prefix == u'o' || prefix == u'O') ? 8
                                                               : 0;
        if (radix == 0)
            return false;
        for (QChar c : s.mid(2))
            if (radixDigit(c, radix) < 0)
                return false;
        return true;
    }

    // The parentheses must close at the very end; the text inside them is checked like the rest.
    if (s.front() == u'(') {
        if (s.back() != u')')
            return false;
        s = s.mid(1, s.size() - 2);
    }
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < s.size() && s[i] == u' ')
            ++i;
    };
    bool signSeen = false;
    bool dollarSeen = false;
    // Two rounds let a sign and a dollar come in either order, "-$5" or "$-5", each at most once.
    for (int round = 0; round < 2; ++round) {
        skipBlanks();
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-') && !signSeen) {
            signSeen = true;
            ++i;
        } else if (i < s.size() && s[i] == u'$' && !dollarSeen) {
            dollarSeen = true;
            ++i;
        }
    }
    skipBlanks();
    int digits = 0;
    // A comma counts only after a digit, so "1,000" passes and ",5" does not.
    while (i < s.size() && (isDigit(s[i]) || (s[i] == u',' && digits > 0))) {
        if (isDigit(s[i]))
            ++digits;
        ++i;
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++digits;
            ++i;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        int expDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            ++expDigits;
            ++i;
        }
        // An exponent letter needs digits after it: "1e" is false here, although valText reads it
        // as 1.
        if (expDigits == 0)
            return false;
    }
    skipBlanks();
    // A trailing sign is allowed only when none came first, so "5-" passes and "-5-" fails.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-') && !signSeen) {
        ++i;
        skipBlanks();
    }
    return i == s.size();
}

QString ltrim(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.mid(start).toString();
}

QString rtrim(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end).toString();
}

QString trim(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start).toString();
}

QString left(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    return text.left(count).toString();
}

QString right(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    return text.right(count).toString();
}

QString mid(QStringView text, qsizetype start, qsizetype length)
{
    // A start below 1 counts as 1, and a length of -1 means to the end: mid("abcde", 2, 2) is
    // "bc".
    if (start < 1)
        start = 1;
    if (start > text.size())
        return {};
    return length < 0 ? text.mid(start - 1).toString() : text.mid(start - 1, length).toString();
}

qsizetype inStr(QStringView text, QStringView find, qsizetype start)
{
    if (start < 1)
        start = 1;
    // An empty text gives 0 even when find is empty. An empty find in other text returns start
    // itself, and inStr("abcabc", "c", 4) gives 6.
    if (text.isEmpty() || start > text.size())
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype at = text.indexOf(find, start - 1);
    return at < 0 ? 0 : at + 1;
}

} // namespace Vb
