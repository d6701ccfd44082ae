#include "processor_text.h"

#include "text_file.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Letters that have no decomposition, with the letters a reader expects in their place.
constexpr std::array<std::pair<char32_t, const char*>, 22> plainLetters = {{
    {U'Ł', "L"}, {U'ł', "l"}, {U'Đ', "D"}, {U'đ', "d"},  {U'ı', "i"},  {U'Ħ', "H"}, {U'ħ', "h"}, {U'Ŧ', "T"},
    {U'ŧ', "t"}, {U'Ŋ', "N"}, {U'ŋ', "n"}, {U'ĸ', "k"},  {U'Ɖ', "D"},  {U'ɖ', "d"}, {U'Ƀ', "B"}, {U'ƀ', "b"},
    {U'Ɨ', "I"}, {U'ɨ', "i"}, {U'ȷ', "j"}, {U'ĳ', "ij"}, {U'Ĳ', "IJ"}, {U'ſ', "s"},
}};

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool isWordPart(char32_t c)
{
    return QChar::isLetterOrNumber(c) || isMark(c);
}

/// A letter of a word that cannot be written as it is: its letters without their marks, the letter
/// itself when it has none and the code page holds it, or "?".
QString plain(char32_t c)
{
    const auto entry = std::find_if(plainLetters.begin(), plainLetters.end(),
                                    [c](const auto& letter) { return letter.first == c; });
    if (entry != plainLetters.end())
        return QString::fromLatin1(entry->second);
    if (isMark(c))
        return {}; // an accent that composes with nothing before it
    // The compatibility decomposition also takes ligatures and full-width forms to plain letters.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QString letters;
    bool lettersHeld = true;
    for (const char32_t part : decomposed.toUcs4()) {
        if (isMark(part))
            continue;
        lettersHeld = lettersHeld && TextFile::holdsWindows1252(part);
        letters += QString::fromUcs4(&part, 1);
    }
    if (lettersHeld && !letters.isEmpty())
        return letters;
    return TextFile::holdsWindows1252(c) ? QString::fromUcs4(&c, 1) : QStringLiteral("?");
}

/// Plain ASCII is composed already and held by the code page: most names and addresses are, and
/// they are kept as they are, without a copy.
bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString ProcessorText::fitted(const QString& text)
{
    if (isAscii(text))
        return text;
    const QList<uint> composed = text.normalized(QString::NormalizationForm_C).toUcs4();
    QString result;
    result.reserve(composed.size());
    // A word is written whole in plain letters once one of its letters must be: "Łódź" reads as
    // "Lodz", never as a mix of accented and bare letters.
    qsizetype i = 0;
    while (i < composed.size()) {
        qsizetype end = i + 1;
        if (isWordPart(composed.at(i)))
            while (end < composed.size() && isWordPart(composed.at(end)))
                ++end;
        const auto word = composed.mid(i, end - i);
        const bool held = std::all_of(word.begin(), word.end(), TextFile::holdsWindows1252);
        for (const char32_t c : word) {
            if (held)
                result += QString::fromUcs4(&c, 1);
            else
                result += plain(c);
        }
        i = end;
    }
    return result;
}

QString ProcessorText::fit(const QString& value)
{
    if (isAscii(value))
        return value;
    QString result = fitted(value);
    // A name typed with a separate accent is written composed; that is no change a user would see.
    if (result != value && result != value.normalized(QString::NormalizationForm_C)) {
        const QString change = QStringLiteral("%1 (written as %2)").arg(value, result);
        if (!m_changes.contains(change))
            m_changes.append(change);
    }
    return result;
}

QString ProcessorText::note() const
{
    if (m_changes.isEmpty())
        return {};
    return QStringLiteral("\r\rThese values hold characters the processor's file cannot hold and were "
                          "written without them:\r") +
           m_changes.join(u'\r');
}
