#include "base/processor_text.h"
#include "base/text_file.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Every byte of the code page against the character it stands for, written out here rather than
// taken from the code under test, so a changed byte in the mapping fails.
TEST(Windows1252, EveryByteMapsBothWays)
{
    constexpr std::array<char32_t, 32> high = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t expected = (byte >= 0x80 && byte <= 0x9F) ? high[byte - 0x80] : char32_t(byte);
        const QByteArray bytes(1, char(byte));
        const QString decoded = TextFile::decodeWindows1252(bytes);
        ASSERT_EQ(decoded.size(), 1) << "byte " << byte;
        ASSERT_EQ(char32_t(decoded.at(0).unicode()), expected) << "byte " << byte;
        EXPECT_EQ(TextFile::encodeWindows1252(decoded), bytes) << "byte " << byte;
        EXPECT_TRUE(TextFile::holdsWindows1252(expected)) << "byte " << byte;
    }
    for (const char32_t outside : {U'Ł', U'ı', U'日', char32_t(0x1F600), char32_t(0x0301)}) {
        EXPECT_FALSE(TextFile::holdsWindows1252(outside)) << unsigned(outside);
        EXPECT_EQ(TextFile::encodeWindows1252(QString::fromUcs4(&outside, 1)), "?") << unsigned(outside);
    }
}

TEST(ProcessorText, FitsEveryValueToTheCodePage)
{
    struct Case {
        const char* given;
        const char* written;
    };
    const Case cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"José Müller, Straße 5", "José Müller, Straße 5"}, // held as they are
        {"Jose\u0301", "José"},                             // a separate accent is composed
        {"Łódź", "Lodz"},                                   // the whole word loses its accents
        {"Şahin Çelik", "Sahin Çelik"},                     // Ş decomposes, Ç is held
        {"Đorđević", "Dordevic"},
        {"Kıvanç", "Kivanc"},
        {"Ħal Tarxien", "Hal Tarxien"},
        {"Nguyễn Văn", "Nguyen Van"}, // letters with two marks
        {"ﬁeld", "field"},            // a ligature
        {"x\u0361y", "xy"},           // a mark that composes with nothing
        {"Ann 😀 Lee", "Ann ? Lee"},   // one "?" per emoji, not two
        {"山田", "??"},
        {"€ 12 – “fee”", "€ 12 – “fee”"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessorText::fitted(QString::fromUtf8(c.given)), QString::fromUtf8(c.written)) << c.given;
}

TEST(ProcessorText, RemembersEachChangedValueOnce)
{
    ProcessorText text;
    EXPECT_EQ(text.fit(QStringLiteral("Ann Lee")), u"Ann Lee");
    EXPECT_EQ(text.fit(QStringLiteral("Jose\u0301")), QString::fromUtf8("José"));
    EXPECT_TRUE(text.note().isEmpty()) << "composing an accent changes nothing a user sees";
    text.fit(QString::fromUtf8("Łódź"));
    text.fit(QString::fromUtf8("Ann 😀"));
    text.fit(QString::fromUtf8("Łódź"));
    EXPECT_EQ(text.changes(), (QStringList{QString::fromUtf8("Łódź (written as Lodz)"),
                                           QString::fromUtf8("Ann 😀 (written as Ann ?)")}));
    EXPECT_TRUE(
        text.note().endsWith(QString::fromUtf8("\rŁódź (written as Lodz)\rAnn 😀 (written as Ann ?)")));
}

} // namespace
