/*
 * Tests a fixed-point money type held as a 64-bit count of ten-thousandths. It covers strict
 * parsing of plain decimal text, rounding from doubles, lenient reading of a leading number, and
 * exact arithmetic that throws std::range_error naming the value on overflow. It also covers text
 * in several display formats. The amount helper dereferences parse without a check, so it is used
 * only with text the parsing cases show to be valid.
 */
#include "base/currency.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

Currency amount(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

TEST(Currency, ParsesPlainDecimalTextExactly)
{
    struct Case {
        const char* text;
        std::int64_t units;
    };
    // Digits past the fourth decimal round half away from zero: 0.00005 gives 1 unit, -0.00005
    // gives -1, and 0.00004 drops to 0. The last row is the largest int64 value,
    // 9223372036854775807 units.
    const Case cases[] = {
        {"125.5", 1255000},
        {"-125.50", -1255000},
        {"  42 ", 420000},
        {".5", 5000},
        {"0.0001", 1},
        {"0.00005", 1},
        {"-0.00005", -1},
        {"0.00004", 0},
        {"+3", 30000},
        {"19.99", 199900},
        {"922337203685477.5807", 9223372036854775807LL},
    };
    for (const Case& c : cases) {
        const auto parsed = Currency::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->units(), c.units) << c.text;
    }
}

TEST(Currency, RefusesTextThatIsNotAPlainNumber)
{
    // parse takes no currency signs, grouping commas or exponents. It refuses
    // 922337203685477.5808, one unit past the int64 top.
    for (const char* text : {"", " ", "12A", "$5", "1,000", "1e3", "-", ".", "922337203685477.5808"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(text))) << text;
}

TEST(Currency, RoundsStoredRealsToFourDecimalsHalfAwayFromZero)
{
    EXPECT_EQ(Currency::fromDouble(125.5).units(), 1255000);
    // 0.1 + 0.2 is slightly above 0.3 as a double, and rounding to four decimals gives exactly
    // 3000 units.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).units(), 3000);
    // A halfway value at the fifth decimal rounds away from zero for both signs.
    EXPECT_EQ(Currency::fromDouble(1.00005).units(), 10001);
    EXPECT_EQ(Currency::fromDouble(-1.00005).units(), -10001);
    EXPECT_EQ(Currency::fromDouble(1e-9).units(), 0);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::infinity()), std::range_error);
    // 1e300 is finite but far beyond the int64 range, so it throws as infinity does.
    EXPECT_THROW(Currency::fromDouble(1e300), std::range_error);
}

TEST(Currency, TakesTheLeadingNumberOfProcessorText)
{
    // fromVal reads by the host's leading-number rule. Trailing text and carriage returns are
    // ignored, a blank after the sign is skipped, and exponents apply. Text with no number gives
    // zero, and extra decimals round to four, so 12.345678 gives 12.3457.
    EXPECT_EQ(Currency::fromVal(u" 850.00 USD"), amount("850"));
    EXPECT_EQ(Currency::fromVal(u"1250.00\r"), amount("1250"));
    EXPECT_EQ(Currency::fromVal(u"- 25.5"), amount("-25.5"));
    EXPECT_EQ(Currency::fromVal(u"1.5e2"), amount("150"));
    EXPECT_EQ(Currency::fromVal(u"SKIPPED"), Currency());
    EXPECT_EQ(Currency::fromVal(u"12.345678"), amount("12.3457"));
}

TEST(Currency, ArithmeticIsExact)
{
    Currency total;
    // Each 0.1 is exactly 1000 units, so ten additions land exactly on 1.
    for (int i = 0; i < 10; ++i)
        total += amount("0.1");
    EXPECT_EQ(total, amount("1"));
    EXPECT_EQ((amount("100") - amount("150.25")).abs(), amount("50.25"));
    EXPECT_EQ(-amount("3"), amount("-3"));
    EXPECT_LT(amount("-0.01"), Currency());
    EXPECT_EQ(amount("500").percent(amount("8")), amount("40"));
    // percent multiplies and divides by 100: 812.50 × 7.5 / 100 = 60.9375, which is kept exactly
    // at four decimals.
    EXPECT_EQ(amount("812.50").percent(amount("7.5")), amount("60.9375"));
    EXPECT_THROW(Currency::fromUnits(std::numeric_limits<std::int64_t>::max()) + Currency::fromUnits(1),
                 std::range_error);
}

TEST(Currency, RefusesEveryResultBeyondItsRangeAndNamesTheValues)
{
    const Currency top = Currency::fromUnits(std::numeric_limits<std::int64_t>::max());
    const Currency bottom = Currency::fromUnits(std::numeric_limits<std::int64_t>::min());
    // 922337203685477 is the largest whole amount whose units (times 10000) fit in int64, and the
    // next one up fails below.
    EXPECT_EQ(Currency::fromWhole(922337203685477), amount("922337203685477"));
    EXPECT_EQ(Currency::fromWhole(-922337203685477), amount("-922337203685477"));
    struct Case {
        const char* name;
        std::function<Currency()> make;
        const char* named; ///< a value the message must name
    };
    // Negating or taking abs of bottom overflows because int64 has no positive counterpart to its
    // minimum.
    const Case cases[] = {
        {"a whole amount of a quadrillion", [] { return Currency::fromWhole(1000000000000000); },
         "1000000000000000"},
        {"a whole amount just past the bottom", [] { return Currency::fromWhole(-922337203685478); },
         "-922337203685478"},
        {"a sum past the top", [&] { return top + amount("0.0001"); }, "922337203685477.5807"},
        {"a difference past the bottom", [&] { return amount("-922337203685477") - amount("100"); },
         "-922337203685477"},
        {"the smallest amount negated", [&] { return -bottom; }, "-922337203685477.5808"},
        {"the smallest amount made positive", [&] { return bottom.abs(); }, "-922337203685477.5808"},
    };
    for (const Case& c : cases) {
        try {
            const Currency wrapped = c.make();
            // Reaching this line means nothing was thrown, and the message prints the value that
            // came out.
            ADD_FAILURE() << c.name << " gave " << wrapped.toText(Currency::Format::General).toStdString();
        } catch (const std::range_error& error) {
            // The message must contain the operand, for example the top value for a sum past it,
            // so the log shows which value overflowed.
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(Currency, FormatsAsTheScreensAndFilesShowIt)
{
    using F = Currency::Format;
    struct Case {
        const char* value;
        F format;
        const char* text;
    };
    // Dollars rounds to cents half away from zero, and -0.004 rounds to zero with no minus sign.
    // Accounting and Grid put negatives in parentheses. Plain drops the dollar sign, the grouping
    // and a leading zero. General prints the shortest decimal form.
    const Case cases[] = {
        {"1234.5", F::Dollars, "$1,234.50"},
        {"0", F::Dollars, "$0.00"},
        {"-3", F::Dollars, "-$3.00"},
        {"1234567.891", F::Dollars, "$1,234,567.89"},
        {"0.005", F::Dollars, "$0.01"},
        {"-0.004", F::Dollars, "$0.00"},
        {"-12.34", F::Accounting, "($12.34)"},
        {"12.34", F::Accounting, "$12.34"},
        {"1000", F::Accounting, "$1,000.00"},
        {"-1234.5", F::Grid, "($1,234.50)"},
        {"0.5", F::Plain, ".50"},
        {"0", F::Plain, ".00"},
        {"1234.5", F::Plain, "1234.50"},
        {"150", F::Plain, "150.00"},
        {"850", F::General, "850"},
        {"812.5", F::General, "812.5"},
        {"0.5", F::General, "0.5"},
        {"-850", F::General, "-850"},
        {"0.0001", F::General, "0.0001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amount(c.value).toText(c.format), QString::fromLatin1(c.text)) << c.value;
}

} // namespace
