/*
 * Exercises the path from a loaded payment report, through the review list, into the ledger. It
 * covers how account-category settings, management fees and month-first dates are parsed, then
 * what DownloadReview::updateLedgers writes: income rows, fee rows, an optional deposit with its
 * splits, a journal of posted payments and a run record. Each test builds a DownloadRig, loads
 * report bytes made with DownloadRig::report and line, sets the review's choices, queues dialog
 * answers and checks the outcome and the ledger through SqlProbe or rig.sql. Answers must be
 * queued before the call that asks, because the scripted dialogs reply in order. The seeded ledger
 * starts with tenant balances totalling 100 and unit balances totalling 50, which ledgerState uses
 * to show that a refused run wrote nothing.
 */
#include "download/account_settings.h"
#include "download/rent_posting.h"
#include "download/review_column.h"
#include "download_rig.h"
#include "ui/array_model.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Update = DownloadReview::UpdateOutcome;

// Three payments, one per tenant T1 to T3, with gateway IDs g1 to g3. The negative -300.00 is
// still posted as 300 in the tests below, so a full run's deposit totals 500 + 300 + 200 = 1000.
QByteArray threeTenants()
{
    return DownloadRig::report({DownloadRig::line("g1", "T1", "500.00"),
                                DownloadRig::line("g2", "T2", "-300.00"),
                                DownloadRig::line("g3", "T3", "200.00")});
}

// Joins five figures with '/': the transaction count, the deposit count, the split count, then the
// tenants' and the units' total balances. total() yields a real, hence "100.0". The seeded ledger
// reads "0/0/0/100.0/50.0", so an equal string after a run means nothing was written.
QString ledgerState(const DownloadRig& rig)
{
    return rig.sql(
        "SELECT (SELECT count(*) FROM Transactions) || '/' || (SELECT count(*) FROM CheckDepPrinted) || "
        "'/' || (SELECT count(*) FROM SplitPrintedChecks) || '/' || (SELECT total(TCurrBal) FROM "
        "Tenants) || '/' || (SELECT total(UCurrBal) FROM Units)");
}

TEST(AccountSettings, CategoryTextsGiveTheirAccountAndPostToKind)
{
    // Each case gives a setting text and the account, kind and validity expected from it.
    struct Case {
        const char* setting;
        std::int32_t account;
        const char* kind;
        bool valid;
    };
    // The kind is the letter between ';' and '-', and the account is read from the digits after
    // '-' up to the first non-digit, so "12A" gives 12 and is valid. Surrounding spaces are
    // ignored. Without ';' the account is 0 and, as the expectation shows, the kind is "R", the
    // text's first letter. An account of 0 or an empty kind makes the setting invalid.
    for (const Case& c : {Case{"Rent Income;B-4010", 4010, "B", true},
                          Case{"  Late Fee;T-4020  ", 4020, "T", true}, Case{"", 0, "", false},
                          Case{"Rent Income", 0, "R", false}, Case{"Rent Income;B-0000", 0, "B", false},
                          Case{"Rent;P-12A", 12, "P", true}, Case{"Rent Income;", 0, "", false}}) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(AccountIDFromSetting(QString::fromLatin1(c.setting)), c.account);
        EXPECT_EQ(PostToFromSetting(QString::fromLatin1(c.setting)), QString::fromLatin1(c.kind));
        EXPECT_EQ(isValidAccountCategory(QString::fromLatin1(c.setting)), c.valid);
    }
    // DefaultRemark only trims the surrounding spaces.
    EXPECT_EQ(DefaultRemark(QStringLiteral("  Rent Payment ")), u"Rent Payment");
}

TEST(AccountSettings, ManagementFeesByPercentageOrFlatAmount)
{
    // A fee always comes out negative: 8% of 500 gives -40, and a flat "25" or "-25" both give
    // -25. The unit counts imply four decimals: 7.5% of 500 is 37.5, which is -375000 units, and
    // 3.3333% of 1 is 0.033333, kept as -333 units, so the fifth decimal is dropped. A negative
    // payment still yields a negative fee.
    const Currency payment = Currency::fromWhole(500);
    EXPECT_EQ(managementFee(FieldValue("8%"), payment), Currency::fromWhole(-40));
    EXPECT_EQ(managementFee(FieldValue(" 7.5 % "), -payment), Currency::fromUnits(-375000));
    EXPECT_EQ(managementFee(FieldValue("25"), payment), Currency::fromWhole(-25));
    EXPECT_EQ(managementFee(FieldValue("-25"), payment), Currency::fromWhole(-25));
    EXPECT_EQ(managementFee(FieldValue("3.3333%"), Currency::fromWhole(1)), Currency::fromUnits(-333));
    // An empty or blank setting means no fee rather than an error.
    EXPECT_TRUE(managementFee(FieldValue(), payment).isZero());
    EXPECT_TRUE(managementFee(FieldValue(" "), payment).isZero());
}

TEST(RentPosting, PaymentDatesAreReadMonthFirst)
{
    // The month comes first and seconds are optional. AM/PM matches in either case, with 12 AM as
    // hour 0 and 12 PM as hour 12. A date with no time yields a plain QDate rather than a
    // QDateTime.
    const QList<std::pair<const char*, FieldValue>> cases{
        {"12/01/2026 09:15:00", FieldValue(QDateTime(QDate(2026, 12, 1), QTime(9, 15)))},
        {" 1/5/2026 ", FieldValue(QDate(2026, 1, 5))},
        {"1/5/2026 1:05 PM", FieldValue(QDateTime(QDate(2026, 1, 5), QTime(13, 5)))},
        {"2/3/2026 7:08", FieldValue(QDateTime(QDate(2026, 2, 3), QTime(7, 8)))},
        {"12/1/2026 12:30:05 am", FieldValue(QDateTime(QDate(2026, 12, 1), QTime(0, 30, 5)))},
        {"12/1/2026 12:00 PM", FieldValue(QDateTime(QDate(2026, 12, 1), QTime(12, 0)))},
        {"02/29/2028 23:59:59", FieldValue(QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59)))},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto date = paymentDate(QString::fromLatin1(text));
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(*date, expected);
    }
    // Rejected, in order: ISO order, a month of 13, day-first order, Feb 29 in the non-leap 2026,
    // a 24-hour time with PM, hour 24, a two-digit year, empty text and the SKIPPED marker.
    for (const char* text : {"2026-12-01", "13/01/2026", "31/12/2026", "2/29/2026", "1/5/2026 13:05 PM",
                             "1/5/2026 24:00", "1/5/26", "", "SKIPPED"})
        EXPECT_FALSE(paymentDate(QString::fromLatin1(text)).has_value()) << text;
}

TEST(RentPosting, EachPaymentBecomesAnIncomeRowWithItsBalancesFeesDepositAndJournalEntry)
{
    DownloadRig rig;
    auto review = rig.load(threeTenants());
    // The deposit number is trimmed, so 1001 appears on every row and on the deposit.
    review->setDepositText(QStringLiteral(" 1001 "));
    review->setPostMgmtFees(true);
    rig.dialogs.clear();
    // Queued before updateLedgers, which asks for confirmation before it writes.
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), Update::Posted);
    EXPECT_TRUE(review->posted());

    SqlProbe probe(rig.ledger);
    // Income rows come first. Each has the payment's own date, the rent account 4010 and the kind
    // B as status, and the -300 payment is posted as 300. Fee rows follow with type E, status U
    // and account 6020: 8% of 500 is -40 for T1, a flat -25 for T2, and T3 gets none.
    EXPECT_EQ(
        probe.rows(
            "SELECT TransAccountID, TransPostToID, TransAmount, TransDate, TransCheckNumber, TransRemark, "
            "TransType, TransStatus, TransTax, TransOID, TransPID, TransUID, TransTID, TransPmtType "
            "FROM Transactions ORDER BY TransID"),
        (QList<QStringList>{
            {"4010", "1", "500", "2026-12-01 09:15:00", "1001", "Rent Payment", "I", "B", "N", "1", "10", "1",
             "1", "ACH"},
            {"4010", "2", "300", "2026-12-01 09:15:00", "1001", "Rent Payment", "I", "B", "N", "2", "20", "2",
             "2", "ACH"},
            {"4010", "3", "200", "2026-12-01 09:15:00", "1001", "Rent Payment", "I", "B", "N", "3", "30", "3",
             "3", "ACH"},
            {"6020", "1", "-40", "2026-12-01 09:15:00", "1001", "Management Fee", "E", "U", "N", "1", "10",
             "1", "1", "ACH"},
            {"6020", "2", "-25", "2026-12-01 09:15:00", "1001", "Management Fee", "E", "U", "N", "2", "20",
             "2", "2", "ACH"},
        }));
    // Kind B adds the payment to both the tenant and its unit: tenant 1's 600 and unit 1's 550 are
    // 500 over their seeded 100 and 50.
    EXPECT_EQ(probe.column("SELECT TCurrBal FROM Tenants WHERE TenantID IN (1, 2, 3) ORDER BY TenantID"),
              (QStringList{"600", "300", "200"}));
    EXPECT_EQ(probe.column("SELECT UCurrBal FROM Units WHERE UTenantID IN (1, 2, 3) ORDER BY UTenantID"),
              (QStringList{"550", "300", "200"}));
    EXPECT_EQ(probe.value("SELECT total(OCurrBal) FROM Owners"), u"0.0") << "the fee changes no balance";

    // Exactly one deposit is written. It is dated today rather than on the payment date, carries
    // the trimmed number and vendor -1, and its amount is 1000 = 500 + 300 + 200.
    EXPECT_EQ(
        probe.rows(
            "SELECT CkNumber, CkPayee, CkVendorID, CkAmount, CkDate, CkRemark, CkStatus, CkType, CkSplit, "
            "CkPostToText, CkPostTo FROM CheckDepPrinted"),
        (QList<QStringList>{{"1001", "DEPOSIT", "-1", "1000", QDate::currentDate().toString(Qt::ISODate),
                             "PAYWICK DEPOSIT", "P", "D", "Y", "Y", QString()}}))
        << "the deposit carries the sum of its splits, once";
    // The first column compares each split's CkNumber with the deposit's CkID, so "1" means every
    // split points at that deposit. Each split carries the deposit number as its check number and
    // the kind B in CkPostTo.
    EXPECT_EQ(
        probe.rows(
            "SELECT CkNumber = (SELECT CkID FROM CheckDepPrinted), CkCheckNumber, CkAmount, CkAccountID, "
            "CkPostToID, CkRemark, CkStatus, CkType, CkPmtType, CkPostTo FROM SplitPrintedChecks ORDER BY "
            "CkID"),
        (QList<QStringList>{{"1", "1001", "500", "4010", "1", "Rent Payment", "P", "D", "ACH", "B"},
                            {"1", "1001", "300", "4010", "2", "Rent Payment", "P", "D", "ACH", "B"},
                            {"1", "1001", "200", "4010", "3", "Rent Payment", "P", "D", "ACH", "B"}}));

    // The journal keeps one RENT entry per gateway ID, with the tenant name as payee and the
    // deposit number as detail. Later loads use these entries to mark payments as posted before.
    EXPECT_EQ(journalRows(probe, "Kind, Reference, PaymentDate, Amount, Payee, Detail", "ORDER BY Reference"),
              (QList<QStringList>{{"RENT", "g1", "2026-12-01T09:15:00", "500", "T1", "1001"},
                                  {"RENT", "g2", "2026-12-01T09:15:00", "300", "T2", "1001"},
                                  {"RENT", "g3", "2026-12-01T09:15:00", "200", "T3", "1001"}}));
    // After the question only one message is shown, the success notice, compared here as its title
    // and text joined by a space.
    QStringList texts;
    for (const auto& box : rig.dialogs.messages())
        texts.append(box.title + u' ' + box.text);
    EXPECT_EQ(texts, (QStringList{"Rentmoor Paywick Your Rentmoor Ledgers are now updated."}));
}

TEST(RentPosting, APaymentTimeInADaylightSavingGapIsPostedAndJournaledAsGiven)
{
    // The report's times carry no zone and are kept as they stand, 2:30 in New York's gap included.
    const NewYorkTime newYork;

    // paymentDate alone already keeps 2:30 as given.
    const auto date = paymentDate(QStringLiteral("03/08/2026 02:30:00"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->toDateTime().time(), QTime(2, 30));

    DownloadRig rig;
    // The seventh argument to line() is the payment date. The ledger and the journal must both
    // show 02:30 with no shift.
    auto review = rig.load(DownloadRig::report(
        {DownloadRig::line("g1", "T1", QStringLiteral("500.00"), QStringLiteral("SALE"), QStringLiteral("0"),
                           QStringLiteral("Y"), QStringLiteral("03/08/2026 02:30:00"))}));
    review->setDepositText(QStringLiteral("1001"));
    rig.dialogs.clear();
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), Update::Posted);
    SqlProbe probe(rig.ledger);
    EXPECT_EQ(probe.value("SELECT TransDate FROM Transactions"), u"2026-03-08 02:30:00");
    EXPECT_EQ(journalRows(probe, "PaymentDate"), (QList<QStringList>{{"2026-03-08T02:30:00"}}))
        << "the journal keeps the payment's own date and time";
}

TEST(RentPosting, TheRunNamesTheReportByTheHashOfTheBytesThatWereLoaded)
{
    DownloadRig rig;
    const QByteArray loaded = threeTenants();
    auto review = rig.load(loaded);
    // Both files change after the load: the run still names what the list was read from.
    const QByteArray changed = DownloadRig::report({DownloadRig::line("g9", "T1", "1.00")});
    writeBytes(rig.reportPath(), changed);
    writeBytes(rig.workFile(rig.settings.tenantPaymentsFile), changed);
    review->setDepositText(QStringLiteral("1001"));
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), Update::Posted);
    // SourceSha256 is the hex SHA-256 of the bytes that were loaded, not of either file as it now
    // stands on disk. Payments 3 and Total 1000 also come from the list as loaded.
    EXPECT_EQ(rig.sql(QStringLiteral("SELECT SourceSha256 FROM PaywickRuns")),
              QString::fromLatin1(QCryptographicHash::hash(loaded, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(rig.sql(QStringLiteral("SELECT Payments || '/' || Total FROM PaywickRuns")), u"3/1000");
}

TEST(RentPosting, AnInvalidAccountCategoryPostsNothing)
{
    // Each case names one IncomeAccounts member through a pointer to member, so one loop can break
    // rent and late-fee settings alike.
    struct Case {
        const char* name;
        QString IncomeAccounts::*setting;
        const char* value;
        const char* kind;
    };
    for (const Case& c :
         {Case{"empty rent", &IncomeAccounts::rentIncomeCategory, "", "Rent Income"},
          Case{"rent without ;", &IncomeAccounts::rentIncomeCategory, "Rent Income", "Rent Income"},
          Case{"rent account 0", &IncomeAccounts::rentIncomeCategory, "Rent;B-0", "Rent Income"},
          Case{"late fee without ;", &IncomeAccounts::lateFeeCategory, "Late", "Late Fee Received"}}) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case, so each case starts from the seeded ledger.
        DownloadRig rig;
        // The broken setting is written before load, so the review reads it.
        rig.settings.accounts.*c.setting = QString::fromLatin1(c.value);
        auto review = rig.load(threeTenants());
        review->setDepositText(QStringLiteral("7"));
        rig.dialogs.clear();
        // The late-fee case is refused too, even though every row is a SALE, so every income
        // category is checked before anything is posted.
        EXPECT_EQ(review->updateLedgers(), Update::AccountInvalid);
        EXPECT_TRUE(review->postingAborted());
        ASSERT_EQ(rig.dialogs.messages().size(), 1);
        EXPECT_EQ(rig.dialogs.messages()[0].text,
                  QStringLiteral(
                      "You do not have a valid Account Category set up for '%1'. Nothing was posted to the "
                      "Rentmoor Ledgers. Please check your Account Category and Account Default settings "
                      "under 'Preferences' from the Rentmoor Main Menu.")
                      .arg(QString::fromLatin1(c.kind)));
        // Nothing was written: no transactions, deposits or splits, and the balances stay as
        // seeded.
        EXPECT_EQ(ledgerState(rig), u"0/0/0/100.0/50.0");
    }
    {
        // A bad management-fee category does not refuse the run. The three income rows still post,
        // no E row is written, and the first message explains the skipped fee.
        SCOPED_TRACE("management fee account missing: rents posted, fees not");
        DownloadRig rig;
        rig.settings.accounts.mgmtFeeCategory = QStringLiteral("Management Fee");
        auto review = rig.load(threeTenants());
        review->setCreateDeposit(false);
        review->setPostMgmtFees(true);
        rig.dialogs.clear();
        rig.dialogs.answer(Dialogs::Answer::Yes);
        EXPECT_EQ(review->updateLedgers(), Update::Posted);
        EXPECT_EQ(rig.sql("SELECT group_concat(TransType, '') FROM Transactions"), u"III");
        EXPECT_EQ(rig.dialogs.messages()[0].text, u"You do not have a valid Account Category set up for "
                                                  u"'Management Fee'. The management fee was not "
                                                  "posted. Please check your Account Category and Account "
                                                  "Default settings under 'Preferences' from "
                                                  "the Rentmoor Main Menu.");
    }
}

TEST(RentPosting, RemarkChoicesAndTheDepositNumberOnEveryRow)
{
    // 61 characters. After the two leading spaces are trimmed, the custom remark is cut to 60
    // characters, which drops the X.
    const QString longRemark = QString(60, u'r') + u'X';
    struct Case {
        int choice;
        bool deposit;
        QString number;
        QString remark;
        QString checkNumber;
    };
    // Choice 0 uses the default remark, 1 the fixed "ACH" and 2 the custom text. The deposit
    // number becomes each row's check number only when a deposit is made; otherwise the column is
    // NULL, even for the number "0".
    for (const Case& c : {Case{0, true, "55", "Rent Payment", "55"}, Case{1, false, "", "ACH", QString()},
                          Case{2, false, "0", QString(60, u'r'), QString()}}) {
        SCOPED_TRACE(c.choice);
        DownloadRig rig;
        auto review = rig.load(threeTenants());
        review->setRemarkChoice(c.choice);
        review->setRemarkText(QStringLiteral("  ") + longRemark);
        review->setCreateDeposit(c.deposit);
        review->setDepositText(c.number);
        EXPECT_EQ(review->remarkTextEnabled(), c.choice == 2);
        rig.dialogs.answer(Dialogs::Answer::Yes);
        ASSERT_EQ(review->updateLedgers(), Update::Posted);
        SqlProbe probe(rig.ledger);
        for (const auto& row : probe.rows("SELECT TransRemark, TransCheckNumber FROM Transactions")) {
            EXPECT_EQ(row[0], c.remark);
            EXPECT_EQ(row[1], c.checkNumber);
            // Checks for NULL rather than just empty text, since QString() and an empty QString
            // compare equal.
            EXPECT_EQ(row[1].isNull(), c.checkNumber.isNull());
        }
        EXPECT_EQ(probe.value("SELECT count(*) FROM CheckDepPrinted"), c.deposit ? u"1" : u"0");
        // Every split repeats the rows' remark.
        if (c.deposit) {
            EXPECT_EQ(probe.column("SELECT DISTINCT CkRemark FROM SplitPrintedChecks"),
                      QStringList{c.remark});
        }
    }
}

TEST(RentPosting, ADepositWithoutANumberLeavesTheSplitsUnnumbered)
{
    DownloadRig rig;
    // Calls CreateDeposit directly with two hand-made rows and no deposit number.
    RentPostingChoices choices;
    choices.accounts.rentIncomeCategory = rig.settings.accounts.rentIncomeCategory;
    choices.accounts.lateFeeCategory = rig.settings.accounts.lateFeeCategory;
    choices.accounts.rentIncomeDefault = QStringLiteral("Rent Payment");
    choices.createDeposit = true;
    const auto row = [](const char* tid, const char* amount, const char* type) {
        // Cells are indexed by the column constant minus one, so the column constants count from
        // 1.
        QStringList cells(DownloadColumnCount);
        cells[DownloadColumnTID - 1] = QString::fromLatin1(tid);
        cells[DownloadColumnAmount - 1] = QString::fromLatin1(amount);
        cells[DownloadColumnTransType - 1] = QString::fromLatin1(type);
        return RentRow{1, cells};
    };
    // Split amounts are absolute: -25.00 becomes 25, and the deposit is 25 + 10.5 = 35.5. The
    // returned id is the deposit's CkID, and its CkNumber is 0 because no number was given.
    const std::int64_t id =
        CreateDeposit(*rig.db, {row("1", "-25.00", "SALE"), row("2", "10.5", "Late Fee")}, choices);
    SqlProbe probe(rig.ledger);
    EXPECT_EQ(
        probe.value(QStringLiteral("SELECT CkID || ' ' || CkNumber || ' ' || CkAmount FROM CheckDepPrinted")),
        QStringLiteral("%1 0 35.5").arg(id));
    EXPECT_EQ(
        probe.rows("SELECT CkCheckNumber IS NULL, CkAmount, CkAccountID, CkPostTo FROM SplitPrintedChecks"),
        (QList<QStringList>{{"1", "25", "4010", "B"}, {"1", "10.5", "4010", "T"}}))
        << "a late fee takes the late-fee kind and the rent account";
}

TEST(RentPosting, TheDepositNumberIsCheckedBeforeTheRun)
{
    DownloadRig rig;
    auto review = rig.load(threeTenants());
    rig.dialogs.clear();
    // A deposit is wanted by default, so a run with no number stops before writing.
    EXPECT_EQ(review->updateLedgers(), Update::DepositNumberMissing);
    EXPECT_EQ(rig.dialogs.messages()[0].text, u"You MUST enter a Deposit Number if you are creating a "
                                              u"deposit. It has to be a number only, possibly "
                                              "from today's date");
    // Text with letters is refused at once with its own message, titled Create Deposit, and the
    // run still cannot start.
    EXPECT_FALSE(review->setDepositText(QStringLiteral("12A")));
    EXPECT_EQ(rig.dialogs.messages().back().text, u"Please enter a number only for the Deposit Number");
    EXPECT_EQ(rig.dialogs.messages().back().title, u"Create Deposit");
    EXPECT_EQ(review->updateLedgers(), Update::DepositNumberMissing);
    EXPECT_EQ(ledgerState(rig), u"0/0/0/100.0/50.0");
    review->setCreateDeposit(false);
    EXPECT_EQ(review->updateLedgers(), Update::DepositNumberMissing)
        << "a refused number is not posted as the rows' check number either";
    EXPECT_EQ(ledgerState(rig), u"0/0/0/100.0/50.0");
    // Clearing the text is accepted, and with no deposit an empty number is allowed.
    EXPECT_TRUE(review->setDepositText(QString()));
    rig.dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_EQ(review->updateLedgers(), Update::Posted)
        << "unticking the box lets the run start without a deposit";
    // The run posted, yet no deposit was written.
    EXPECT_EQ(rig.sql("SELECT count(*) FROM CheckDepPrinted"), u"0");
}

TEST(RentPosting, ADepositNumberTheLedgerCannotHoldIsRefused)
{
    DownloadRig rig;
    auto review = rig.load(threeTenants());
    // Values beyond the signed 32-bit range, of either sign, and exponent notation are each
    // refused with one message.
    for (const char* tooLarge : {"2147483648", "99999999999999999999", "-2147483649", "1E12"}) {
        SCOPED_TRACE(tooLarge);
        rig.dialogs.clear();
        EXPECT_FALSE(review->setDepositText(QString::fromLatin1(tooLarge)));
        ASSERT_EQ(rig.dialogs.messages().size(), 1u);
        EXPECT_EQ(rig.dialogs.messages()[0].text,
                  u"The Deposit Number is too large. It has to be a number of at most 2147483647");
        EXPECT_EQ(rig.dialogs.messages()[0].title, u"Create Deposit");
        EXPECT_EQ(review->updateLedgers(), Update::DepositNumberMissing);
    }
    EXPECT_EQ(ledgerState(rig), u"0/0/0/100.0/50.0");
    // The largest 32-bit value, with spaces around it, is accepted. It lands on the deposit and on
    // every transaction.
    EXPECT_TRUE(review->setDepositText(QStringLiteral(" 2147483647 ")));
    rig.dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_EQ(review->updateLedgers(), Update::Posted);
    EXPECT_EQ(rig.sql("SELECT CkNumber FROM CheckDepPrinted"), u"2147483647");
    EXPECT_EQ(rig.sql("SELECT group_concat(DISTINCT TransCheckNumber) FROM Transactions"), u"2147483647");
}

TEST(RentPosting, PostToKindsLateFeesAndRowsThatAreNotPosted)
{
    DownloadRig rig;
    // Rent posts with kind T and late fees with kind P. Both rows use the rent account 4010, as
    // the expectations show.
    rig.settings.accounts.rentIncomeCategory = QStringLiteral("Rent Income;T-4010");
    rig.settings.accounts.lateFeeCategory = QStringLiteral("Late Fee Received;P-4020");
    // g3 and g4 both carry 999, yet none of it reaches the ledger or the deposit total of 140 =
    // 100 + 40.
    auto review = rig.load(DownloadRig::report(
        {DownloadRig::line("g1", "T1", "100"), DownloadRig::line("g2", "T2", "40"),
         DownloadRig::line("g3", "T77", "999"), DownloadRig::line("g4", "T3", "999", "SALE", "1")}));
    // A late fee reaches the review list only by hand; it takes the late-fee kind and remark.
    review->array().setCell(2, DownloadColumnTransType, QStringLiteral("Late Fee"));
    review->setDepositText(QStringLiteral("9"));
    review->setPostMgmtFees(true);
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), Update::Posted);
    SqlProbe probe(rig.ledger);
    // Only T1 gets a fee: 8% of 100 is -8. The late fee on row 2 takes the remark "Late Fee" and
    // no fee.
    EXPECT_EQ(
        probe.rows("SELECT TransTID, TransAmount, TransStatus, TransRemark, TransAccountID FROM Transactions "
                   "ORDER BY TransID"),
        (QList<QStringList>{{"1", "100", "T", "Rent Payment", "4010"},
                            {"2", "40", "P", "Late Fee", "4010"},
                            {"1", "-8", "U", "Management Fee", "6020"}}))
        << "SKIPPED and empty rows are not posted; a late fee carries no management fee";
    // Kind T raises tenant 1 by 100, from 100 to 200, and leaves unit 1 at 50. Kind P changes
    // nothing for tenant 2.
    EXPECT_EQ(probe.column("SELECT TCurrBal FROM Tenants WHERE TenantID IN (1, 2) ORDER BY TenantID"),
              (QStringList{"200", "0"}));
    EXPECT_EQ(probe.column("SELECT UCurrBal FROM Units WHERE UTenantID IN (1, 2) ORDER BY UTenantID"),
              (QStringList{"50", "0"}))
        << "T changes the tenant alone, another letter nothing";
    // The splits carry each row's own kind.
    EXPECT_EQ(probe.column("SELECT CkPostTo FROM SplitPrintedChecks ORDER BY CkID"), (QStringList{"T", "P"}));
    EXPECT_EQ(probe.value("SELECT CkAmount FROM CheckDepPrinted"), u"140");
}

TEST(RentPosting, ARowThatCannotBePostedStopsTheRunWithNothingWritten)
{
    // Two faults: tenant T2's unit is removed from the ledger, or g2 carries an ISO date.
    for (const char* fault : {"unit", "date"}) {
        SCOPED_TRACE(fault);
        DownloadRig rig;
        auto review = rig.load(DownloadRig::report(
            {DownloadRig::line("g1", "T1"),
             DownloadRig::line("g2", "T2", "5", "SALE", "0", "Y",
                               fault == std::string("date") ? QStringLiteral("2026-12-01")
                                                            : QStringLiteral("12/1/2026")),
             DownloadRig::line("g3", "T3")}));
        // The unit is deleted after the load, so the list still looks valid and the fault shows
        // only during posting.
        if (fault == std::string("unit"))
            SqlProbe(rig.ledger).exec("DELETE FROM Units WHERE UTenantID = 2");
        review->setDepositText(QStringLiteral("3"));
        review->setPostMgmtFees(true);
        rig.dialogs.clear();
        const bool unit = fault == std::string("unit");
        // A date that cannot be read stops the run before the question: there is nothing to confirm.
        if (unit)
            rig.dialogs.answer(Dialogs::Answer::Yes);
        // Both faults return InvalidData, and nothing from g1, which comes before the fault, stays
        // in the ledger or the journal.
        EXPECT_EQ(review->updateLedgers(), Update::InvalidData);
        EXPECT_TRUE(review->postingAborted());
        EXPECT_FALSE(review->posted());
        EXPECT_EQ(rig.dialogs.messages().back().text,
                  unit
                      ? QStringLiteral("Invalid data in file. You must edit the 'export.csv' file for remove "
                                       "any invalid tenants in the file.")
                      : QStringLiteral("Line 3, Gateway ID g2: the date '2026-12-01' is not month/day/year"));
        EXPECT_EQ(ledgerState(rig), u"0/0/0/100.0/50.0");
        EXPECT_EQ(journalCount(SqlProbe(rig.ledger)), u"0");
        EXPECT_TRUE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")))
            << "the files stay as they were";
    }
}

TEST(RentPosting, APaymentJournaledByAnotherRunMeanwhileStopsTheWholeRun)
{
    DownloadRig rig;
    auto review = rig.load(threeTenants());
    // Creates the journal table in the ledger after the load, with g3 already in it, as if another
    // run had finished first. The table has the same unique key on Kind and Reference.
    SqlProbe(rig.ledger)
        .exec(
            "CREATE TABLE PaywickPostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT, "
            "Amount TEXT, Payee TEXT, Detail TEXT); CREATE UNIQUE INDEX PaywickPostedPaymentsKey ON "
            "PaywickPostedPayments (Kind, Reference);"
            "INSERT INTO PaywickPostedPayments VALUES ('RENT', 'g3', '2026-12-01T10:00:00', '2026-12-01', "
            "'200', "
            "'T3', '')");
    review->setDepositText(QStringLiteral("5"));
    rig.dialogs.clear();
    rig.dialogs.answer(Dialogs::Answer::Yes);
    // g1 and g2 were not journaled, yet nothing from them is written: one payment journaled
    // meanwhile fails the whole run, and the journal still holds only the single seeded row.
    EXPECT_EQ(review->updateLedgers(), Update::Failed);
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_EQ(
        rig.dialogs.messages()[0].text,
        u"Nothing was posted to the Rentmoor Ledgers: the payment with Gateway ID g3 was just posted by "
        u"another run of Paywick. Load the report again to see what is left to post.");
    EXPECT_EQ(ledgerState(rig), u"0/0/0/100.0/50.0");
    EXPECT_EQ(journalCount(SqlProbe(rig.ledger)), u"1");
    EXPECT_FALSE(review->posted());
}

TEST(RentPosting, TwoRunsOfOneReportAtOncePostItOnce)
{
    // Two sessions load the same report; the first posts it while the second still shows it.
    DownloadRig rig;
    // A second Database on the same ledger file stands for the other session, with its own copy of
    // the settings and its own dialogs.
    Database otherSession(rig.ledger);
    DownloadSettings other = rig.settings;
    other.db = &otherSession;
    ScriptedDialogs otherDialogs;
    writeBytes(rig.reportPath(), threeTenants());
    DownloadReview second(other, otherDialogs);
    // The reply supplies the report path that the second load asks for.
    otherDialogs.reply(rig.reportPath());
    ASSERT_EQ(second.load(), DownloadReview::LoadOutcome::Loaded);

    auto first = rig.load(threeTenants());
    first->setCreateDeposit(false);
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(first->updateLedgers(), Update::Posted);

    second.setCreateDeposit(false);
    otherDialogs.clear();
    otherDialogs.answer(Dialogs::Answer::Yes);
    // The second session's list still shows g1 to g3 as unposted. Its run fails on g1, the first
    // of them, and leaves the first session's three transactions and journal entries as they were.
    EXPECT_EQ(second.updateLedgers(), Update::Failed);
    ASSERT_FALSE(otherDialogs.messages().isEmpty());
    EXPECT_EQ(
        otherDialogs.messages().at(0).text,
        u"Nothing was posted to the Rentmoor Ledgers: the payment with Gateway ID g1 was just posted by "
        u"another run of Paywick. Load the report again to see what is left to post.");
    EXPECT_EQ(rig.sql("SELECT count(*) FROM Transactions"), u"3");
    EXPECT_EQ(journalCount(SqlProbe(rig.ledger)), u"3");
}

TEST(RentPosting, AnEarlierJournalFileCountsUntilThePostingTakesItOver)
{
    DownloadRig rig;
    // An older journal file in the work folder, with its own PostedPayments table holding one rent
    // entry and one check entry.
    const QString legacy = rig.workFile("Paywick_Journal.sqlite");
    {
        SqlProbe earlier(legacy);
        earlier.exec(
            "CREATE TABLE PostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT, "
            "Amount TEXT, Payee TEXT, Detail TEXT, PRIMARY KEY (Kind, Reference));"
            "INSERT INTO PostedPayments VALUES ('RENT', 'g2', '2026-11-02T10:00:00', '2026-11-01', "
            "'300', 'T2', '');"
            "INSERT INTO PostedPayments VALUES ('CHECK', 'O1B5', '2026-11-02T10:00:00', '2026-11-01', "
            "'20', 'O1', '9')");
    }
    auto review = rig.load(threeTenants());
    // Load already reads the older file: row 2 (g2) is marked as posted before, and the total of
    // 700 = 500 + 200 leaves it out.
    EXPECT_EQ(review->cell(2, DownloadColumnMethod), u"POSTED BEFORE");
    EXPECT_EQ(review->totalCaption(), u"$700.00");
    // Loading creates no journal or run tables in the ledger.
    EXPECT_EQ(rig.sql("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Paywick%'"), u"0")
        << "loading a report changes nothing in the ledger file";
    EXPECT_TRUE(QFileInfo::exists(legacy));

    review->setCreateDeposit(false);
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), Update::Posted);
    // Posting copies both older entries, the CHECK one included, into the ledger's journal beside
    // the new g1 and g3, then renames the older file with an .imported suffix.
    EXPECT_EQ(journalRows(SqlProbe(rig.ledger), "Kind || ' ' || Reference", "ORDER BY Reference"),
              (QList<QStringList>{{"CHECK O1B5"}, {"RENT g1"}, {"RENT g2"}, {"RENT g3"}}));
    EXPECT_FALSE(QFileInfo::exists(legacy));
    EXPECT_TRUE(QFileInfo::exists(legacy + ".imported"));
    // g2 is not posted again.
    EXPECT_EQ(rig.sql("SELECT group_concat(TransTID, ',') FROM Transactions"), u"1,3");
}

TEST(RentPosting, AFeeWhoseOwnerIsGoneIsListedAndTheRestPosts)
{
    DownloadRig rig;
    auto review = rig.load(threeTenants());
    // Owner 1 is removed after the load, so only T1's fee lacks an owner. Its -40 is dropped,
    // while T2's -25 and all three rents post.
    SqlProbe(rig.ledger).exec("DELETE FROM Owners WHERE OwnerID = 1");
    review->setCreateDeposit(false);
    review->setPostMgmtFees(true);
    rig.dialogs.clear();
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), Update::Posted);
    EXPECT_EQ(rig.sql("SELECT group_concat(TransType || TransAmount, ' ') FROM Transactions"),
              u"I500 I300 I200 E-25");
    // The listed rows are separated by carriage returns.
    EXPECT_EQ(rig.dialogs.messages()[0].text, u"These management fees were not posted because the owner was "
                                              u"not found:\rRow 1: tenant T1, owner O1 was "
                                              "not found\rPost them by hand.");
}

TEST(RentPosting, APaymentIsPostedOnceAcrossOverlappingReports)
{
    DownloadRig rig;
    {
        auto review = rig.load(threeTenants());
        review->setCreateDeposit(false);
        rig.dialogs.answer(Dialogs::Answer::Yes);
        ASSERT_EQ(review->updateLedgers(), Update::Posted);
    }
    rig.dialogs.clear();
    // The second report overlaps on g2 and adds g9 for tenant T12.
    auto review = rig.load(DownloadRig::report(
        {DownloadRig::line("g2", "T2", "-300.00"), DownloadRig::line("g9", "T12", "75")}));
    // The posted-before row stays in the list, marked SKIPPED, with amount 0 and no tenant name,
    // so the total is only g9's 75.
    EXPECT_EQ(review->cell(1, DownloadColumnOID), u"SKIPPED");
    EXPECT_EQ(review->cell(1, DownloadColumnMethod), u"POSTED BEFORE");
    EXPECT_EQ(review->cell(1, DownloadColumnAmount), u"0");
    EXPECT_EQ(review->cell(1, DownloadColumnGatewayID), u"g2");
    EXPECT_EQ(review->cell(1, DownloadColumnTenantName), u"");
    EXPECT_EQ(review->totalCaption(), u"$75.00");
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    // The notice shows the payment's original -$300.00 and date, not the zeroed cell.
    EXPECT_TRUE(
        rig.dialogs.messages()[0].text.startsWith(u"These payments in the payment file were posted before "
                                                  u"and will not be posted again:\rLine 2, Gateway ID g2, "
                                                  u"12/1/2026, -$300.00: Bo (T2), posted "))
        << "the line where the payment starts, the header being line 1, and the tenant's name";
    review->setCreateDeposit(false);
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), Update::Posted);
    EXPECT_EQ(rig.sql("SELECT group_concat(TransTID, ',') FROM Transactions"), u"1,2,3,12");

    rig.dialogs.clear();
    // Every row of this third report was posted before, so updateLedgers returns NothingToPost and
    // leaves the work file in place.
    auto again =
        rig.load(DownloadRig::report({DownloadRig::line("g9", "T12", "75"), DownloadRig::line("g1", "T1")}));
    again->setCreateDeposit(false);
    EXPECT_EQ(again->updateLedgers(), Update::NothingToPost) << "a run with nothing to post writes nothing";
    EXPECT_EQ(rig.dialogs.messages().back().title, u"Paywick");
    EXPECT_EQ(rig.sql("SELECT count(*) FROM Transactions"), u"4");
    EXPECT_EQ(rig.sql("SELECT count(*) FROM CheckDepPrinted"), u"0");
    EXPECT_TRUE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv"))) << "nothing is tidied";
}

TEST(ReviewFiles, PostingTidiesTheReportAndKeepsOneDatedCopyPerDay)
{
    DownloadRig rig;
    const QDate today = QDate::currentDate();
    // The dated copy's name uses unpadded year, month and day numbers from today's date.
    const QString dated = QStringLiteral("RM_Corvane_Tenant_Payments-%1-%2-%3.csv")
                              .arg(today.year())
                              .arg(today.month())
                              .arg(today.day());
    // The report is picked from the working folder itself, as users do.
    rig.settings.workFolder = rig.folder.path();
    // An older numbered download in the same folder must be removed too.
    writeBytes(rig.folder.file("export(1).csv"), "old");
    // Two runs on one day. The second run's copy replaces the first, so in the second pass the
    // copy must contain g2.
    for (const char* gateway : {"g1", "g2"}) {
        rig.dialogs.clear();
        auto review = rig.load(DownloadRig::report({DownloadRig::line(QString::fromLatin1(gateway), "T1")}));
        review->setCreateDeposit(false);
        rig.dialogs.answer(Dialogs::Answer::Yes);
        ASSERT_EQ(review->updateLedgers(), Update::Posted);
        EXPECT_EQ(
            rig.dialogs.messages()[rig.dialogs.messages().size() - 1].text,
            u"Your previous 'export.csv' file has been deleted so that you can download a new one next time");
        EXPECT_FALSE(QFileInfo::exists(rig.reportPath()));
        EXPECT_FALSE(QFileInfo::exists(rig.folder.file("export(1).csv")));
        EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
        EXPECT_TRUE(readBytes(rig.workFile(dated)).contains(gateway))
            << "the later run's copy replaces the earlier";
    }
}

TEST(ReviewFiles, EmptyingTheListLeavesTheLastDownloadBehind)
{
    // Empties the list two ways: Delete ALL, refused once and then confirmed, or deleting the rows
    // one by one.
    for (const bool byDeleteAll : {true, false}) {
        SCOPED_TRACE(byDeleteAll ? "Delete ALL" : "last row deleted");
        DownloadRig rig;
        writeBytes(rig.workFile("RM_Corvane_PaymentFile_LastDownload.csv"), "earlier");
        auto review = rig.load(threeTenants());
        if (byDeleteAll) {
            rig.dialogs.answer(Dialogs::Answer::No);
            review->deleteAll();
            EXPECT_EQ(review->count(), 3) << "No keeps the list";
            rig.dialogs.answer(Dialogs::Answer::Yes);
            review->deleteAll();
        } else {
            // Rows are numbered from 1. Removing row 2 drops g2, which leaves 500 + 200 = 700 and
            // moves g3 up to row 2.
            review->deleteRow(2);
            EXPECT_EQ(review->paymentsCaption(), u"Number of Paywick Payments: 2");
            EXPECT_EQ(review->totalCaption(), u"$700.00");
            EXPECT_EQ(review->cell(2, DownloadColumnGatewayID), u"g3");
            review->deleteRow(1);
            // Row 1 twice removes g1, then g3.
            review->deleteRow(1);
        }
        EXPECT_EQ(review->count(), 0);
        EXPECT_EQ(review->array().rowCount(), 0);
        EXPECT_FALSE(review->actionsEnabled());
        EXPECT_EQ(review->paymentsCaption(), u"Number of Paywick Payments: 0");
        // An empty list shows the total as "0", not as a currency amount.
        EXPECT_EQ(review->totalCaption(), u"0");
        // Once the list is empty the work copy of the payments is gone, and the last-download file
        // has been rewritten, replacing its earlier text with data that includes g3.
        EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
        EXPECT_TRUE(readBytes(rig.workFile("RM_Corvane_PaymentFile_LastDownload.csv")).contains("g3"));
        // The box count taken before mayClose shows whether it asks anything.
        const auto asked = rig.dialogs.boxes().size();
        EXPECT_TRUE(review->mayClose());
        EXPECT_EQ(rig.dialogs.boxes().size(), asked) << "leaving an emptied list asks nothing";
    }
}

TEST(ReviewFiles, LeavingWithUnpostedRowsAsksFirst)
{
    DownloadRig rig;
    auto review = rig.load(threeTenants());
    // Answers are used in order: No keeps the window open, then Yes lets it close.
    rig.dialogs.answer(Dialogs::Answer::No).answer(Dialogs::Answer::Yes);
    EXPECT_FALSE(review->mayClose());
    EXPECT_TRUE(review->mayClose());
    EXPECT_EQ(rig.dialogs.boxes().back().title, u"Paywick Transaction Posting");
}

TEST(ReviewFiles, TheVirtualServerTidiesTheDownloadFolder)
{
    DownloadRig rig;
    // On the virtual server the download folder itself is tidied.
    rig.settings.onVirtualServer = true;
    const QDir downloads(rig.settings.downloadFolder);
    QDir().mkpath(downloads.path());
    writeBytes(downloads.filePath("export.csv"), threeTenants());
    writeBytes(downloads.filePath("export(2).csv"), "x");
    // Built directly rather than through rig.load. The answer queued before load is for the
    // question that load asks.
    DownloadReview review(rig.settings, rig.dialogs);
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review.load(), DownloadReview::LoadOutcome::Loaded);
    review.setDepositText(QStringLiteral("4"));
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review.updateLedgers(), Update::Posted);
    // After posting only the dated copy remains: export.csv and export(2).csv are both removed.
    EXPECT_EQ(downloads.entryList(QDir::Files),
              QStringList{QStringLiteral("RM_Corvane_Tenant_Payments-%1-%2-%3.csv")
                              .arg(QDate::currentDate().year())
                              .arg(QDate::currentDate().month())
                              .arg(QDate::currentDate().day())});
}

} // namespace
