#include "base/shown_key.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownKey, RealKeysWholeLongDigitRunsElseOnlyTheirLastFour)
{
    const struct {
        const char* field;
        const char* shown;
    } cases[] = {
        {"O12", "O12"},
        {"V3", "V3"},
        {"O12B345", "O12B345"},
        {"O1234567B89012345", "O1234567B89012345"}, // a real key keeps every digit
        {"O99", "O99"},                             // names nobody, but has the form
        {"1111111111", "…1111"},                    // an account number in the key column
        {"011000015", "…0015"},                     // a routing number
        {"12345", "…2345"},
        {"1234", "1234"},
        {"tok_9876543210abc", "tok_…3210abc"},
        {"O12 B345", "O12 B345"},
        {"acct 123456789 / 55512", "acct …6789 / …5512"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownKey::of(QString::fromUtf8(c.field)), QString::fromUtf8(c.shown)) << c.field;
}

} // namespace
