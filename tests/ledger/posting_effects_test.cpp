/*
 * Checks that PaymentEffects survives a round trip through toText and fromText, that an effect
 * holding only a check prints in a fixed layout, and that fromText rejects any text it cannot read
 * completely.
 */
#include "ledger/posting_effects.h"

#include <gtest/gtest.h>

namespace {

TEST(PaymentEffects, TextKeepsEveryKeyAndSignedAmountAndRefusesWhatItCannotCompensate)
{
    PaymentEffects full;
    full.transactions = {12, 40};
    full.deposit = 3;
    full.split = 77;
    full.balances = {{"Units", 9, "UCurrBal", Currency::fromUnits(14250000)},
                     {"Tenants", 9, "TCurrBal", Currency::fromUnits(14250000)},
                     {"Owners", 2, "OCurrBal", -Currency::fromUnits(1125000)}};
    PaymentEffects check;
    check.check = 501;
    check.transactions = {7};
    check.balances = {{"Properties", 4, "PCurrBal", -Currency::fromUnits(5)}};
    // Each is written out and read back; equality shows that no key, list entry or signed amount
    // was lost on the way.
    for (const PaymentEffects& effects : {full, check}) {
        const auto back = PaymentEffects::fromText(effects.toText());
        ASSERT_TRUE(back.has_value()) << effects.toText().toStdString();
        EXPECT_EQ(*back, effects) << effects.toText().toStdString();
    }
    // Currency::fromUnits(5) prints as 0.0005, so one unit is a ten-thousandth, and the minus sign
    // is kept.
    EXPECT_EQ(check.toText(), u"Transactions:7;Check:501;Balance:Properties:4:PCurrBal:-0.0005");

    // A row whose effects cannot be read is never compensated by a guess.
    for (const char* text : {"", "  ", "Transactions:x", "Transactions", "Balance:Vendors:1:VCurrBal:5",
                             "Balance:Tenants:1:TCurrBal:five", "Deposit:1;Cheque:4"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PaymentEffects::fromText(QString::fromLatin1(text)).has_value());
    }
}

} // namespace
