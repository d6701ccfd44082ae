/*
 * Checks how PaymentAnswer reads one line of a processor answer file, once AnswerFile::fromText
 * has split the text into lines, and how passedOver words a skipped line. Each line is split on
 * '|': the fourth field is the paid mark, the fifth the result and the seventh the key. The key is
 * trimmed and split at the first B after its first letter into a kind letter, a payee id and a
 * check id. passedOver names a payment by payee and amount, by check id, or by the bare key,
 * depending on what it is given and whether the key names a check.
 */
#include "ledger/payment_answer.h"

#include <gtest/gtest.h>

namespace {

// One expected reading of an answer line; name labels each failure, and every text field is
// compared as a Latin-1 string.
struct AnswerCase {
    const char* name;
    const char* line;
    bool accepted;
    bool namesCheck;
    const char* key;
    const char* kind;
    const char* payeeId;
    const char* checkId;
};

// accepted needs the paid mark to be exactly Y and the result exactly ACCEPT; a line too short to
// hold a key still counts as accepted but gives empty key parts and namesCheck false. Since B is
// searched from the second letter on, "BB9" gives an empty payee id while namesCheck stays true.
const AnswerCase answerCases[] = {
    {"owner", "1|S|Y|Y|ACCEPT|ok|O12B345|x", true, true, "O12B345", "O", "12", "345"},
    {"vendor", "1|S|Y|Y|ACCEPT|ok|V17B2045|x", true, true, "V17B2045", "V", "17", "2045"},
    // Blanks, a tab or a line's carriage return around the key must not move the kind letter.
    {"blanks around the key", "1|S|Y|Y|ACCEPT|ok| O3B2046 \t|x", true, true, "O3B2046", "O", "3", "2046"},
    {"key is the last field", "1|S|Y|Y|ACCEPT|ok|O3B2046\r", true, true, "O3B2046", "O", "3", "2046"},
    {"only the first B splits", "1|S|Y|Y|ACCEPT|ok|V1B2B3|x", true, true, "V1B2B3", "V", "1", "2B3"},
    {"a leading B is the kind letter", "1|S|Y|Y|ACCEPT|ok|BB9|x", true, true, "BB9", "B", "", "9"},
    {"no B after the first letter", "1|S|Y|Y|ACCEPT|ok|O12345|x", true, false, "O12345", "O", "12345", ""},
    {"accept but not paid", "1|S|Y|N|ACCEPT|ok|O1B2|x", false, true, "O1B2", "O", "1", "2"},
    {"paid but declined", "1|S|Y|Y|DECLINE|no|O1B2|x", false, true, "O1B2", "O", "1", "2"},
    {"result is case-sensitive", "1|S|Y|Y|accept|ok|O1B2|x", false, true, "O1B2", "O", "1", "2"},
    {"paid mark is case-sensitive", "1|S|Y|y|ACCEPT|ok|O1B2|x", false, true, "O1B2", "O", "1", "2"},
    {"short line", "1|S|Y|Y|ACCEPT", true, false, "", "", "", ""},
};

TEST(PaymentAnswerTest, SplitsTheLineAsBothPostingsReadIt)
{
    for (const AnswerCase& c : answerCases) {
        // The appended newline closes the single line, so the case whose key ends in a carriage
        // return checks that "\r\n" still yields one line.
        const AnswerFile file = AnswerFile::fromText(QString::fromLatin1(c.line) + u'\n');
        ASSERT_EQ(file.lines().size(), 1) << c.name;
        const PaymentAnswer answer(file.lines().first());
        EXPECT_EQ(answer.accepted(), c.accepted) << c.name;
        EXPECT_EQ(answer.namesCheck(), c.namesCheck) << c.name;
        EXPECT_EQ(answer.key(), QString::fromLatin1(c.key)) << c.name;
        EXPECT_EQ(answer.kind(), QString::fromLatin1(c.kind)) << c.name;
        EXPECT_EQ(answer.payeeId(), QString::fromLatin1(c.payeeId)) << c.name;
        EXPECT_EQ(answer.checkId(), QString::fromLatin1(c.checkId)) << c.name;
    }
}

TEST(PaymentAnswerTest, PassedOverTextNamesThePaymentByPayeeAndAmountWithTheKeyAfter)
{
    const AnswerFile file = AnswerFile::fromText(
        QStringLiteral("1|S|Y|Y|ACCEPT|ok|O1B2|\n2|S|Y|Y|ACCEPT|ok| V4B5 |\n3|S|Y|Y|ACCEPT|ok|O42046|\n"));
    ASSERT_EQ(file.lines().size(), 3);
    struct Case {
        int line;
        const char* payee;
        std::optional<Currency> amount;
        const char* shown;
    };
    const Case cases[] = {
        {1, " Ann Lee ", Currency::parse(QStringLiteral("-1250")), "Line 1, Ann Lee, $1,250.00 (O1B2): why"},
        // Without its entered check the payment is named by the check's id, the key trimmed after it.
        {2, "", std::nullopt, "Line 2, check 5 (V4B5): why"},
        {2, "Ann Lee", std::nullopt, "Line 2, check 5 (V4B5): why"},
        {3, "Ann Lee", Currency::parse(QStringLiteral("3")), "Line 3, payment key O42046: why"},
    };
    // c.line is one-based, hence the minus one.
    for (const Case& c : cases)
        EXPECT_EQ(PaymentAnswer(file.lines().at(c.line - 1))
                      .passedOver(QStringLiteral("why"), QString::fromLatin1(c.payee), c.amount),
                  QString::fromLatin1(c.shown))
            << c.shown;
}

TEST(PaymentAnswerTest, PassedOverTextHidesTheDigitsOfWhatIsNotAKey)
{
    // The key field holds two space-separated digit runs rather than a key.
    const AnswerFile file = AnswerFile::fromText(QStringLiteral("1|S|Y|Y|ACCEPT|ok|021000021 1111111111|\n"));
    ASSERT_EQ(file.lines().size(), 1);
    // Each run keeps only its last four digits behind an ellipsis: 021000021 becomes …0021 and
    // 1111111111 becomes …1111.
    EXPECT_EQ(PaymentAnswer(file.lines().at(0)).passedOver(PaymentAnswer::namesNoCheckReason()),
              QString::fromUtf8("Line 1, payment key …0021 …1111: ") + PaymentAnswer::namesNoCheckReason());
}

} // namespace
