/*
 * Tests text helpers that follow the host language's string rules. They cover Val-style reading of
 * a leading number, returned as canonical text, and IsNumeric. They also cover trimming that
 * removes only spaces, and one-based Left, Right, Mid and InStr, which give empty or 0 for
 * out-of-range positions.
 */
#include "base/vb_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Val, ReadsTheLeadingNumberByTheHostRules)
{
    struct Case {
        const char16_t* text;
        const char* number;
    };
    // Val skips spaces and tabs anywhere in the number, not only at the start, so "1 2 3" gives
    // 123. It stops at the first other character. It reads D as an exponent like E and takes &H
    // and &O as hex and octal. A dangling exponent is ignored, so "1e+" gives 1.
    const Case cases[] = {
        {u"00123", "123"}, {u"12A", "12"},    {u"X", "0"},       {u"", "0"},      {u" 8 % ", "8"},
        {u"1 2 3", "123"}, {u"- 5", "-5"},    {u"+7", "7"},      {u"--5", "0"},   {u"12.50", "12.5"},
        {u".5", "0.5"},    {u".", "0"},       {u"1.2.3", "1.2"}, {u"1e3", "1e3"}, {u"1E-2", "1e-2"},
        {u"1e", "1"},      {u"2D2", "2e2"},   {u"1e+", "1"},     {u"&H1F", "31"}, {u"&O17", "15"},
        {u"850\r", "850"}, {u"\t\n42", "42"}, {u"$5", "0"},      {u"1,000", "1"}, {u"-0", "0"},
        {u"007.00", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vb::valText(QString::fromUtf16(c.text)), QString::fromLatin1(c.number))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Val, TenantReferencesReadFromTheirSecondCharacter)
{
    const auto tenantNumber = [](const char* reference) {
        // Mid from 2 skips the leading letter of a reference such as T00123, which leaves 00123
        // for Val to read as 123.
        return Vb::valText(Vb::mid(QString::fromLatin1(reference), 2));
    };
    EXPECT_EQ(tenantNumber("T00123"), u"123");
    EXPECT_EQ(tenantNumber("T12A"), u"12");
    EXPECT_EQ(tenantNumber("TX"), u"0");
    EXPECT_DOUBLE_EQ(Vb::val(u"-12.25"), -12.25);
}

TEST(IsNumeric, AcceptsWhatTheHostTakesForANumber)
{
    // IsNumeric is looser than Val: currency signs, grouping commas, parentheses and a trailing
    // minus all count. The whole text must still be one number, so "12 34" and "1.2.3" fail.
    for (const char* text :
         {"12", " 12 ", "-12.5", "+3", "$1,234.50", "(12)", "1e5", "&H1F", ".5", "5-", "12."})
        EXPECT_TRUE(Vb::isNumeric(QString::fromLatin1(text))) << text;
    for (const char* text : {"", " ", "12A", "A12", "1.2.3", "--1", "1e", "$", "(12", "&HZZ", ",5", "12 34"})
        EXPECT_FALSE(Vb::isNumeric(QString::fromLatin1(text))) << text;
}

TEST(TextRules, TrimLeftMidAndInStrFollowTheHostLanguage)
{
    EXPECT_EQ(Vb::trim(u"  a b  "), u"a b");
    // Trim removes spaces only, and tabs stay.
    EXPECT_EQ(Vb::trim(u"\ta\t"), u"\ta\t");
    EXPECT_EQ(Vb::ltrim(u"  x "), u"x ");
    EXPECT_EQ(Vb::rtrim(u"  x "), u"  x");
    EXPECT_EQ(Vb::left(u"Late Fee Received", 8), u"Late Fee");
    EXPECT_EQ(Vb::left(u"abc", 10), u"abc");
    EXPECT_EQ(Vb::left(u"abc", 0), u"");
    EXPECT_EQ(Vb::right(u"RM_Corvane.csv", 4), u".csv");
    EXPECT_EQ(Vb::mid(u"T00123", 2), u"00123");
    EXPECT_EQ(Vb::mid(u"abcdef", 2, 3), u"bcd");
    EXPECT_EQ(Vb::mid(u"abc", 5), u"");
    // The start is one-based, and the result is the one-based position in the whole string, or 0
    // when the text is not found. An empty search finds position 1, and a start past the end gives
    // 0.
    EXPECT_EQ(Vb::inStr(u"V17B2045", u"B", 2), 4);
    EXPECT_EQ(Vb::inStr(u"B17B2045", u"B", 2), 4);
    EXPECT_EQ(Vb::inStr(u"V172045", u"B", 2), 0);
    EXPECT_EQ(Vb::inStr(u"abc", u""), 1);
    EXPECT_EQ(Vb::inStr(u"", u"a"), 0);
    EXPECT_EQ(Vb::inStr(u"abc", u"c", 9), 0);
}

} // namespace
