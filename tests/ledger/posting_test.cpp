/*
 * Tests the posting of single ledger lines and of a processor's answer file into a small ledger.
 * Ledger builds a temp ledger with a SqlProbe for setup and checks, beside the Database under test
 * and ScriptedDialogs that queue answers and record every box. AnswerRun adds entered checks,
 * their split lines and an answer file. Each test writes the file, queues answers, calls
 * PostProcessedPayments, then compares snapshot(), table rows, journal rows and the recorded
 * messages. Several dialog subclasses act inside ask(), while a question stands open, so that
 * another program or another run writes the same file in the middle of a run.
 */
#include "base/file_error.h"
#include "base/text_file.h"
#include "ledger/account_resolution.h"
#include "ledger/check_posting.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/recordset.h"
#include "ledger/engine/unit_of_work.h"
#include "ledger/journal.h"
#include "ledger/posting_lookups.h"
#include "ledger/result_posting.h"
#include "ledger/transaction_posting.h"
#include "sample/sample_installation.h"
#include "tests/support/test_support.h"
#include "ui/scripted_dialogs.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Answer = Dialogs::Answer;

/// A small ledger: owner 3 owns property 7, where tenant 12 rents two units and tenant 13 has none;
/// tenant 14's property 404 is not there, and property 8 belongs to an owner who is not there.
struct Ledger {
    Ledger()
    {
        // Starting balances: owner 3 at 1000, property 7 at 500, tenant 12 at 100, and its units
        // at 50 and 5. Every expected balance below is derived from these.
        path = writeLedger(
            folder.path(),
            QStringLiteral(
                "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OCurrBal) VALUES (3, 'Ann', 'Lee', "
                "1000), "
                "  (4, 'Ben', 'Moss', 0);"
                "INSERT INTO Properties (PropID, POwnerID, PCurrBal) VALUES (7, 3, 500), (8, 99, 0);"
                "INSERT INTO Tenants (TenantID, TPropID, TCurrBal) VALUES (12, 7, 100), (13, 7, 0), (14, "
                "404, 0);"
                "INSERT INTO Units (UTenantID, UAddress, UCurrBal) VALUES (12, 'Apt 1', 50), (12, 'Apt 2', "
                "5);"));
        // Both connections stay open on the same file for the life of the Ledger.
        probe = std::make_unique<SqlProbe>(path);
        db = std::make_unique<Database>(path);
    }

    /// Every balance and the number of ledger rows, to show that nothing changed.
    QString snapshot() const
    {
        // One value per SELECT, joined by '/': the balance lists, the row counts of the posting
        // tables and the CkType marks. Any change to a balance, a count or a mark gives a
        // different string.
        return probe
            ->column(QStringLiteral(
                "SELECT group_concat(OCurrBal) FROM Owners UNION ALL SELECT group_concat(PCurrBal) "
                "FROM Properties UNION ALL SELECT group_concat(TCurrBal) FROM Tenants UNION ALL "
                "SELECT group_concat(UCurrBal) FROM Units UNION ALL SELECT count(*) FROM "
                "Transactions UNION ALL SELECT count(*) FROM CheckDepPrinted UNION ALL SELECT "
                "count(*) FROM SplitPrintedChecks UNION ALL SELECT group_concat(CkType) FROM "
                "CheckEntered UNION ALL SELECT group_concat(CkType) FROM SplitChecks"))
            .join(u'/');
    }

    QString value(const QString& sql) const { return probe->value(sql); }

    // Members are destroyed in reverse order, so dialogs, db and probe close before the folder
    // holding the file is removed.
    TempFolder folder;
    QString path;
    std::unique_ptr<SqlProbe> probe;
    std::unique_ptr<Database> db;
    ScriptedDialogs dialogs;
};

// A posting line with a fixed account 6010, remark, date and check number 2045, and the given
// kind, target and amount. The amount text must parse, because the result is dereferenced without
// a check.
PostingValues line(const char* kind, std::int64_t id, const char* amount)
{
    PostingValues v;
    v.accountId = 6010;
    v.remark = QStringLiteral("Repairs");
    v.amount = *Currency::parse(QString::fromLatin1(amount));
    v.postToId = id;
    v.kind = QString::fromLatin1(kind);
    v.date = QDate(2026, 11, 30);
    v.checkNumber = QStringLiteral("2045");
    return v;
}

TEST(ResolvePostTo, WalksUpTheLedgerByKind)
{
    Ledger ledger;
    struct Case {
        const char* kind;
        std::int64_t id;
        std::optional<PostToIds> ids;
    };
    // "P" 7 reads owner 3 from Properties. "T", "U" and "B" on 12 walk from tenant to property 7
    // to owner 3, with tenant and unit ids of 12. "O" returns its id unchecked, even 999, and "P"
    // 8 gives owner 99, who does not exist. Lower-case, empty and unknown kinds give zeros, not
    // nullopt. A missing property or tenant gives nullopt, so "B" 14 fails on property 404.
    const Case cases[] = {
        {"O", 999, PostToIds{999, 0, 0, 0}},
        {"P", 7, PostToIds{3, 7, 0, 0}},
        {"P", 8, PostToIds{99, 8, 0, 0}},
        {"T", 12, PostToIds{3, 7, 12, 12}},
        {"U", 12, PostToIds{3, 7, 12, 12}},
        {"B", 12, PostToIds{3, 7, 12, 12}},
        {"o", 3, PostToIds{0, 0, 0, 0}},
        {"", 3, PostToIds{0, 0, 0, 0}},
        {"Z", 12, PostToIds{0, 0, 0, 0}},
        {"P", 404, std::nullopt},
        {"T", 999, std::nullopt},
        {"B", 14, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePostTo(*ledger.db, c.id, QString::fromLatin1(c.kind)), c.ids) << c.kind << c.id;
}

TEST(LedgerLine, EachKindChangesItsBalancesAndWritesOneNegativeRow)
{
    struct Case {
        const char* kind;
        std::int64_t id;
        const char* balances; // owner 3, property 7, tenant 12, first unit of 12 after the posting
        const char* ids;
    };
    // A line of -125.50 lowers the balances its kind names: "O" takes owner 3 from 1000 to 874.5,
    // "P" takes property 7 from 500 to 374.5, "T" takes tenant 12 from 100 to -25.5, "U" takes the
    // first unit from 50 to -75.5, and "B" changes tenant and unit both. An unknown kind "Q"
    // changes no balance but still writes a row with zero ids.
    const Case cases[] = {
        {"O", 3, "874.5|500|100|50", "3|0|0|0"},        {"P", 7, "1000|374.5|100|50", "3|7|0|0"},
        {"T", 12, "1000|500|-25.5|50", "3|7|12|12"},    {"U", 12, "1000|500|100|-75.5", "3|7|12|12"},
        {"B", 12, "1000|500|-25.5|-75.5", "3|7|12|12"}, {"Q", 12, "1000|500|100|50", "0|0|0|0"},
    };
    // Four balances joined by '|'. The unit read is tenant 12's first by rowid, the one added with
    // 50.
    const QString balancesSql = QStringLiteral("SELECT (SELECT OCurrBal FROM Owners WHERE OwnerID = 3) || "
                                               "'|' || (SELECT PCurrBal FROM Properties WHERE "
                                               "PropID = 7) || '|' || (SELECT TCurrBal FROM Tenants WHERE "
                                               "TenantID = 12) || '|' || (SELECT UCurrBal FROM "
                                               "Units WHERE UTenantID = 12 ORDER BY rowid LIMIT 1)");
    for (const Case& c : cases) {
        // A fresh ledger for each case, so every case starts from the constructor's balances.
        Ledger ledger;
        // The posting appends through this open Transactions table set.
        Recordset transactions =
            ledger.db->openRecordset(QStringLiteral("Transactions"), RecordsetType::Table);
        ASSERT_TRUE(
            PostLedgerTransaction(*ledger.db, ledger.dialogs, transactions, line(c.kind, c.id, "-125.50")));
        EXPECT_EQ(ledger.value(balancesSql), QString::fromLatin1(c.balances)) << c.kind;
        // The row holds amount -125.5, the kind in TransStatus, the given id in TransPostToID, a
        // null TransCheckNumber although the line carries 2045, ACH as the payment type, and the
        // resolved ids as owner|property|tenant|unit.
        EXPECT_EQ(
            ledger.probe->rows(QStringLiteral(
                "SELECT TransAmount, TransDate, TransAccountID, TransPostToID, TransStatus, TransType, "
                "TransTax, "
                "TransRemark, typeof(TransCheckNumber), TransPmtType, TransOID || '|' || TransPID || '|' || "
                "TransTID || '|' || TransUID FROM Transactions")),
            (QList<QStringList>{{"-125.5", "2026-11-30", "6010", QString::number(c.id), c.kind, "C", "N",
                                 "Repairs", "null", "ACH", c.ids}}))
            << c.kind;
        // A successful posting shows no box.
        EXPECT_TRUE(ledger.dialogs.boxes().isEmpty());
    }

    // A positive amount raises the balance, and the ledger row is still written negative.
    Ledger ledger;
    Recordset transactions = ledger.db->openRecordset(QStringLiteral("Transactions"), RecordsetType::Table);
    // Called with PaymentTypeMark::Unset, postLedgerLine leaves TransPmtType null where
    // PostLedgerTransaction wrote ACH. The positive amount raises owner 3 from 1000 to 1125.5.
    ASSERT_TRUE(postLedgerLine(*ledger.db, transactions, line("O", 3, "125.50"), PaymentTypeMark::Unset));
    EXPECT_EQ(ledger.value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 3")), u"1125.5");
    EXPECT_EQ(ledger.probe->rows(QStringLiteral("SELECT TransAmount, TransPmtType FROM Transactions")),
              (QList<QStringList>{{"-125.5", QString()}}));
}

TEST(LedgerLine, AMissingTargetLeavesTheLedgerUntouched)
{
    struct Case {
        const char* kind;
        std::int64_t id;
    };
    // No owner 999; no property 404; no tenant 999; tenant 13 has no unit (alone and with "B");
    // tenant 14's property is missing.
    const Case cases[] = {{"O", 999}, {"P", 404}, {"T", 999}, {"U", 13},
                          {"B", 13},  {"T", 14},  {"B", 14},  {"U", 999}};
    for (const Case& c : cases) {
        Ledger ledger;
        // Taken before the posting, so the comparison covers every balance, row count and mark.
        const QString before = ledger.snapshot();
        Recordset transactions =
            ledger.db->openRecordset(QStringLiteral("Transactions"), RecordsetType::Table);
        EXPECT_FALSE(
            PostLedgerTransaction(*ledger.db, ledger.dialogs, transactions, line(c.kind, c.id, "-40")))
            << c.kind << c.id;
        // The failed posting leaves everything as it was. The box names the check number from
        // line() and is the only box shown.
        EXPECT_EQ(ledger.snapshot(), before) << c.kind << c.id;
        ASSERT_EQ(ledger.dialogs.boxes().size(), 1);
        EXPECT_EQ(ledger.dialogs.boxes().front().text, u"Not able to post check #2045 - post manually");
        EXPECT_EQ(ledger.dialogs.boxes().front().title, u"Post Transaction");
        EXPECT_EQ(ledger.dialogs.boxes().front().icon, Dialogs::Icon::Information);
    }
}

/// Entered checks and an answer file in a small installation's working folder.
struct AnswerRun : Ledger {
    AnswerRun()
    {
        // The answer file lives in this subfolder, and later tests look for a journal file there
        // too.
        QDir(folder.path()).mkdir(QStringLiteral("Corvane"));
        answerFile = folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS"));
        // Check 2045 is a vendor payment (CkVendorID -1) with two lines: owner 3 for 100 and
        // property 7 for 50. Check 2046 has no lines. Check 2047 has a line of unknown kind "Z"
        // and a line for missing owner 999.
        probe->exec(QStringLiteral(
            "INSERT INTO CheckEntered (CkID, CkNumber, CkPayee, CkVendorID, CkAmount, CkDate, CkInvoice, "
            "CkRemark, "
            "  CkType) VALUES "
            "  (2045, 0, 'Ace Plumbing', -1, 150, '2026-11-03', 'INV-9', 'Leak', 'C'),"
            "  (2046, 77, 'Ann Lee', 0, 20.5, '2026-11-04', 'INV-10', NULL, 'C'),"
            "  (2047, 0, 'Ben Moss', 0, 60, '2026-11-05', '', 'Split', 'C');"
            "INSERT INTO SplitChecks (CkNumber, CkAmount, CkAccountID, CkPostTo, CkPostToID, CkRemark, "
            "CkStatus, "
            "  CkType) VALUES "
            "  (2045, 100, 6010, 'O', 3, 'Owner part', '', 'C'), (2045, 50, 6020, 'P', 7, NULL, '', 'C'),"
            "  (2047, 40, 6030, 'Z', 3, 'No kind', '', 'C'), (2047, 20, 6040, 'O', 999, 'Gone', '', 'C');"));
    }

    // The bytes are written as given, so CR LF endings and blank lines reach the parser unchanged.
    void writeAnswers(const QByteArray& text) const { writeBytes(answerFile, text); }
    // Sets cancel before the call so that a test can show a run clears a Cancel left set. The flag
    // is passed by reference and can be read afterwards.
    ResultPostingOutcome post(bool cancelBefore = false)
    {
        cancel = cancelBefore;
        return PostProcessedPayments(*db, dialogs, cancel, answerFile);
    }
    // Only boxes of Question kind, in the order they were asked.
    QStringList questions() const
    {
        QStringList texts;
        for (const auto& box : dialogs.boxes())
            if (box.kind == ScriptedDialogs::Kind::Question)
                texts.append(box.text);
        return texts;
    }
    // Each message as "title: text", so that title and text are compared in one string.
    QStringList notices() const
    {
        QStringList texts;
        for (const auto& box : dialogs.messages())
            texts.append(box.title + QStringLiteral(": ") + box.text);
        return texts;
    }

    QString answerFile;
    bool cancel = false;
};

// Shown at the end of every completed run; it is the last of notices() in each of these tests.
const QString closing =
    QStringLiteral("Payment Distribution Notice: Process Complete - if any transactions did not get "
                   "posted with Paywick be sure to correct the error and try again or process "
                   "them manually.");

TEST(AnswerPosting, AnAcceptedCheckBecomesAPrintedCheckWithItsLinesPosted)
{
    AnswerRun run;
    // Fields are split on '|': the fourth is the paid flag, the fifth the result and the seventh
    // the payment key. The number after the key's "B" names entered check 2045, and the CR before
    // the newline is tolerated.
    run.writeAnswers("1|228731|11/30/2026|Y|ACCEPT|AUTH1|V17B2045|150.00\r\n");
    run.dialogs.answer(Answer::Yes);
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);

    ASSERT_EQ(run.questions().size(), 1);
    // The question uses \r as its line break and prints the amount without trailing zeros.
    EXPECT_EQ(run.questions().front(),
              u"Vendor payment to Ace Plumbing\rAmount: $150\rDate: 11/3/2026\rInvoice: "
              u"INV-9\rRemark: Leak\r\rDo you want to post this? (Cancel will skip ALL "
              u"posting)");
    EXPECT_EQ(run.dialogs.boxes().front().title, u"Paywick");
    EXPECT_EQ(run.dialogs.boxes().front().icon, Dialogs::Icon::None);
    EXPECT_EQ(run.dialogs.boxes().front().buttons, Dialogs::Buttons::YesYesToAllNoCancel);
    EXPECT_EQ(run.notices(), QStringList{closing});

    // The printed check gets a new CkID of 1 rather than 2045, status P, CkSplit Y and null
    // account and post-to ids, and copies the payee, amount, date, invoice and remark.
    EXPECT_EQ(
        run.probe->rows(QStringLiteral(
            "SELECT CkID, CkNumber, CkPayee, CkVendorID, CkAmount, CkDate, CkInvoice, CkRemark, CkStatus, "
            "CkSplit, typeof(CkAccountID), typeof(CkPostToID), CkPostTo, CkType FROM CheckDepPrinted")),
        (QList<QStringList>{{"1", "0", "Ace Plumbing", "-1", "150", "2026-11-03", "INV-9", "Leak", "P", "Y",
                             "null", "null", "", "C"}}));
    // The lines are copied with negated amounts under CkNumber 1, the printed check's new id.
    EXPECT_EQ(run.probe->rows(
                  QStringLiteral("SELECT CkNumber, CkAmount, CkAccountID, CkPostToID, CkRemark, CkType, "
                                 "CkPostTo FROM SplitPrintedChecks ORDER BY CkID")),
              (QList<QStringList>{{"1", "-100", "6010", "3", "Owner part", "C", "O"},
                                  {"1", "-50", "6020", "7", QString(), "C", "P"}}));
    // Owner 3 goes from 1000 to 900 and property 7 from 500 to 450, once for each line.
    EXPECT_EQ(run.value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 3")), u"900");
    EXPECT_EQ(run.value(QStringLiteral("SELECT PCurrBal FROM Properties WHERE PropID = 7")), u"450");
    // Ledger rows carry the entered check's date, not the answer file's, and an ACH payment type.
    EXPECT_EQ(run.probe->rows(
                  QStringLiteral("SELECT TransAmount, TransDate, TransStatus, TransRemark, TransPmtType "
                                 "FROM Transactions ORDER BY TransID")),
              (QList<QStringList>{{"-100", "2026-11-03", "O", "Owner part", "ACH"},
                                  {"-50", "2026-11-03", "P", "", "ACH"}}));
    // The posted check is gone from the entered checks; its lines stay, marked.
    EXPECT_EQ(run.probe->column(QStringLiteral("SELECT CkID FROM CheckEntered ORDER BY CkID")),
              QStringList({"2046", "2047"}));
    EXPECT_EQ(run.probe->column(QStringLiteral("SELECT CkType FROM SplitChecks WHERE CkNumber = 2045")),
              QStringList({"X", "X"}));
}

TEST(AnswerPosting, ChecksWithoutLinesWithOddKindsAndWithMissingTargets)
{
    AnswerRun run;
    // Plain LF endings this time; the keys name checks 2046 and 2047.
    run.writeAnswers("1|s|d|Y|ACCEPT|a|O3B2046|20.50\n2|s|d|Y|ACCEPT|a|O4B2047|60.00\n");
    // Answers are consumed in the order queued, one for each question.
    run.dialogs.answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);
    // A key starting with O is an owner payment, and $20.5 prints without a trailing zero.
    EXPECT_TRUE(run.questions().at(0).startsWith(u"Owner payment to Ann Lee\rAmount: $20.5\r"));
    // The null remark of 2046 shows as empty.
    EXPECT_TRUE(run.questions().at(0).contains(u"\rRemark: \r\r"));

    // 2046 has no lines: printed, removed, nothing in the ledgers. 2047: the "Z" line is copied but not
    // posted; the line for a missing owner is reported and copied; both are marked.
    EXPECT_EQ(run.probe->rows(QStringLiteral("SELECT CkNumber, CkAmount FROM CheckDepPrinted ORDER BY CkID")),
              (QList<QStringList>{{"77", "20.5"}, {"0", "60"}}));
    EXPECT_EQ(run.probe->rows(QStringLiteral("SELECT CkNumber, CkAmount, CkPostTo FROM SplitPrintedChecks")),
              (QList<QStringList>{{"2", "-40", "Z"}, {"2", "-20", "O"}}));
    // No ledger row and no balance change: owner 3 is still at 1000.
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM Transactions")), u"0");
    EXPECT_EQ(run.value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 3")), u"1000");
    EXPECT_EQ(run.probe->column(QStringLiteral("SELECT CkType FROM SplitChecks WHERE CkNumber = 2047")),
              QStringList({"X", "X"}));
    // Only 2045 is left, because it is not in this answer file.
    EXPECT_EQ(run.probe->column(QStringLiteral("SELECT CkID FROM CheckEntered")), QStringList{"2045"});
    // The missing owner is reported in the same box PostLedgerTransaction shows, naming entered
    // check 2047.
    EXPECT_EQ(run.notices(),
              QStringList({QStringLiteral("Post Transaction: Not able to post check #2047 - post "
                                          "manually"),
                           closing}));
}

TEST(AnswerPosting, NoSkipsACheckAndCancelEndsTheRunAtOnce)
{
    const QDate date = QDate::currentDate();
    // Month, day and year without leading zeros, the form the already-posted messages use.
    const QString today = QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
    AnswerRun run;
    run.writeAnswers(
        "1|s|d|Y|ACCEPT|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|20.5\n3|s|d|Y|ACCEPT|a|O4B2047|60\n");
    const QString untouched = run.snapshot();
    // No for 2045 and Yes for 2046; Cancel at 2047 stops the run.
    run.dialogs.answer(Answer::No).answer(Answer::Yes).answer(Answer::Cancel);
    // The outcome is Cancelled and the flag passed in is left set.
    EXPECT_EQ(run.post(), ResultPostingOutcome::Cancelled);
    EXPECT_TRUE(run.cancel);
    EXPECT_EQ(run.questions().size(), 3);
    EXPECT_TRUE(run.notices().isEmpty()) << "no clean-up and no closing message";
    // 2046 is posted and marked X but not yet removed, because the clean-up at the end of the run
    // was skipped; 2045 and 2047 are still C.
    EXPECT_EQ(run.probe->rows(QStringLiteral("SELECT CkID, CkType FROM CheckEntered ORDER BY CkID")),
              (QList<QStringList>{{"2045", "C"}, {"2046", "X"}, {"2047", "C"}}));
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"1");

    // The next run does not post 2046 again; it says so, posts the rest and removes both.
    run.dialogs.clear();
    // Two answers, for 2045 and 2047. 2046 is not asked for again because the journal holds its
    // key.
    run.dialogs.answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_EQ(run.post(true), ResultPostingOutcome::Completed) << "a run starts with Cancel cleared";
    EXPECT_EQ(run.questions().size(), 2);
    // One printed check from the first run and two from this one.
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"3");
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckEntered")), u"0");
    // In order: the missing-owner box from 2047's line during posting, the passed-over list naming
    // 2046 with its payee and amount because its entered check still existed, and the closing
    // notice.
    EXPECT_EQ(run.notices(),
              QStringList({QStringLiteral("Post Transaction: Not able to post check #2047 - post manually"),
                           QStringLiteral(
                               "Paywick: These accepted payments in the payment file were not posted:\r"
                               "Line 2, Ann Lee, $20.50 (O3B2046): entered check 2046 was already posted by "
                               "Paywick on ") +
                               today,
                           closing}));
    EXPECT_NE(run.snapshot(), untouched);

    // The same file again posts nothing more and tells which lines it passed over.
    const QString after = run.snapshot();
    run.dialogs.clear();
    // Every key is in the journal, so nothing is asked and nothing changes.
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);
    EXPECT_TRUE(run.questions().isEmpty());
    EXPECT_EQ(run.snapshot(), after);
    // The journal knows that this program posted all three, though their entered checks are gone.
    EXPECT_EQ(run.notices().first(),
              QStringLiteral(
                  "Paywick: These accepted payments in the payment file were not posted:\r"
                  "Line 1, check 2045 (V1B2045): entered check 2045 was already posted by Paywick on %1\r"
                  "Line 2, check 2046 (O3B2046): entered check 2046 was already posted by Paywick on %1\r"
                  "Line 3, check 2047 (O4B2047): entered check 2047 was already posted by Paywick on %1")
                  .arg(today));
}

TEST(AnswerPosting, LinesThatAreNotAcceptedOrCannotBeSplit)
{
    // questions is how many Yes answers to queue and expect. passedOver and notAccepted are the
    // lines of the two lists, which are checked only when non-empty.
    struct Case {
        const char* name;
        QByteArray file;
        int questions;
        QStringList passedOver;
        QStringList notAccepted = {};
    };
    // A line is posted only when paid is "Y" and the result is exactly "ACCEPT"; "accept" is
    // refused. A short line gives an empty key and payee. A key needs "B" after its first letter,
    // and "B1B2045" qualifies. A CR at the end of the key is dropped. A blank line ends the list
    // wherever it stands, so a valid line after one is neither read nor reported.
    const QList<Case> cases = {
        {"accepted but not paid",
         "1|s|d|N|ACCEPT|a|V1B2045|150\n",
         0,
         {},
         {"Line 1, Ace Plumbing, $150.00 (V1B2045): paid \"N\", result \"ACCEPT\""}},
        {"paid but declined",
         "1|s|d|Y|DECLINE|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|1\n3|s|d|N|DECLINE|a|O4B2047|60\n",
         1,
         {},
         {"Line 1, Ace Plumbing, $150.00 (V1B2045): paid \"Y\", result \"DECLINE\"",
          "Line 3, Ben Moss, $60.00 (O4B2047): paid \"N\", result \"DECLINE\""}},
        {"lower-case accept",
         "1|s|d|Y|accept|a|V1B2045|150\n",
         0,
         {},
         {"Line 1, Ace Plumbing, $150.00 (V1B2045): paid \"Y\", result \"accept\""}},
        {"short line", "1|s|d|Y\n", 0, {}, {"Line 1, payment key : paid \"Y\", result \"\""}},
        {"short line ending with CR",
         "1|s|d|Y|ACCEPT\r\n",
         0,
         {},
         {"Line 1, payment key : paid \"Y\", result \"ACCEPT\""}},
        {"key without B",
         "1|s|d|Y|ACCEPT|a|O32045|150\n",
         0,
         {"Line 1, payment key O32045: the key has no \"B\" after its first letter, so it names no check"}},
        {"accepted line without a key",
         "1|s|d|Y|ACCEPT\n",
         0,
         {"Line 1, payment key : the key has no \"B\" after its first letter, so it names no check"}},
        {"key ending the line with CR", "1|s|d|Y|ACCEPT|a|B1B2045\r\n", 1, {}},
        {"blank first line", "   \n1|s|d|Y|ACCEPT|a|V1B2045|150\n", 0, {}},
        {"blank line ends the list", "1|s|d|Y|ACCEPT|a|O3B2046|1\n\n2|s|d|Y|ACCEPT|a|V1B2045|150\n", 1, {}},
    };
    for (const Case& c : cases) {
        AnswerRun run;
        // Marked as if an earlier run posted it, so every run's clean-up must remove it.
        run.probe->exec(QStringLiteral("UPDATE CheckEntered SET CkType = 'X' WHERE CkID = 2047"));
        run.writeAnswers(c.file);
        for (int i = 0; i < c.questions; ++i)
            run.dialogs.answer(Answer::Yes);
        EXPECT_EQ(run.post(), ResultPostingOutcome::Completed) << c.name;
        EXPECT_EQ(run.questions().size(), c.questions) << c.name;
        QStringList expected;
        // The passed-over list comes before the not-accepted list, and the closing notice follows
        // both.
        if (!c.passedOver.isEmpty())
            expected.append(
                QStringLiteral("Paywick: These accepted payments in the payment file were not posted:\r") +
                c.passedOver.join(u'\r'));
        if (!c.notAccepted.isEmpty())
            expected.append(
                QStringLiteral("Paywick: The processor did not accept these payments, so they were not "
                               "posted:\r") +
                c.notAccepted.join(u'\r'));
        expected.append(closing);
        EXPECT_EQ(run.notices(), expected) << c.name;
        // The clean-up runs every time: the check left marked by an earlier run is removed.
        EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckEntered WHERE CkID = 2047")), u"0")
            << c.name;
    }
}

/// Answers Yes, but while the question stands open another run posts the same check.
class RacedDialogs : public ScriptedDialogs {
public:
    explicit RacedDialogs(SqlProbe& otherRun) : m_otherRun(otherRun) {}
    // The other connection marks 2045 X before the question is recorded, so the posting must read
    // the check again after the answer arrives.
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        m_otherRun.exec(QStringLiteral("UPDATE CheckEntered SET CkType = 'X' WHERE CkID = 2045"));
        ScriptedDialogs::ask(text, title, buttons, icon);
        // The box is recorded through the base class, but Yes is returned whatever the queue
        // holds.
        return Answer::Yes;
    }

private:
    SqlProbe& m_otherRun;
};

TEST(AnswerPosting, ACheckPostedByAnotherRunWhileTheQuestionStoodOpenIsNotPostedAgain)
{
    AnswerRun run;
    run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n");
    RacedDialogs dialogs(*run.probe);
    dialogs.answer(Answer::Yes);
    bool cancel = false;
    // The run's own dialogs are bypassed, so a local cancel flag is passed in.
    EXPECT_EQ(PostProcessedPayments(*run.db, dialogs, cancel, run.answerFile),
              ResultPostingOutcome::Completed);
    // Nothing of 2045 is printed, written to the ledger or taken from owner 3.
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"0");
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM Transactions")), u"0");
    EXPECT_EQ(run.value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 3")), u"1000");
    ASSERT_EQ(dialogs.messages().size(), 2);
    // The mark came from outside the journal, so the message names no poster and no day.
    EXPECT_EQ(dialogs.messages().front().text,
              u"These accepted payments in the payment file were not posted:\r"
              u"Line 1, Ace Plumbing, $150.00 (V1B2045): entered check 2045 was already posted");
}

TEST(AnswerPosting, MissingAnswerFileIsReportedWithItsPath)
{
    AnswerRun run;
    const QString before = run.snapshot();
    // The answer file was never written. The message gives its path with native separators, and
    // the ledger stays as it was.
    EXPECT_EQ(run.post(), ResultPostingOutcome::FileMissing);
    EXPECT_EQ(run.notices(), QStringList{QStringLiteral("Paywick: Could not find the payment file: ") +
                                         QDir::toNativeSeparators(run.answerFile)});
    EXPECT_EQ(run.snapshot(), before);
}

/// Answers from the queue; while chosen questions stand open, another program writes to the file
/// and holds its write lock a little longer, as the host does when the user saves there. With
/// `committed`, the question is answered only once the other program has committed.
class HostWritingDialogs : public ScriptedDialogs {
public:
    // sql is run by a HostWriter during the chosen question. committed decides whether that writer
    // is destroyed before the answer or kept for the rest of the run.
    struct Write {
        QString sql;
        bool committed = false;
    };
    // The writes are keyed by question number, counting from 1.
    HostWritingDialogs(QString path, QMap<int, Write> writes)
        : m_path(std::move(path)), m_writes(std::move(writes))
    {
    }
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        ++m_asked;
        if (m_writes.contains(m_asked)) {
            // With committed, the writer is destroyed at once, before the answer. Otherwise it is
            // kept in m_writers until the dialogs object is destroyed.
            auto writer = std::make_unique<HostWriter>(m_path, m_writes.value(m_asked).sql);
            if (m_writes.value(m_asked).committed)
                writer.reset();
            else
                m_writers.push_back(std::move(writer));
        }
        return ScriptedDialogs::ask(text, title, buttons, icon);
    }

private:
    QString m_path;
    QMap<int, Write> m_writes;
    int m_asked = 0;
    std::vector<std::unique_ptr<HostWriter>> m_writers;
};

TEST(AnswerPosting, WhatTheHostWritesDuringTheRunIsPostedAsTheFileHoldsIt)
{
    struct Case {
        const char* name;
        int question;        ///< the question during which the host writes
        const char* hostSql; ///< what it writes
        QList<Answer> answers;
        const char* printedLines; ///< CkNumber:CkAmount of every printed line
        const char* ownerBalance; ///< OCurrBal of owner 3 after the run
        QStringList passedOver;
        bool committed = false; ///< the question is answered only after the host's commit
        /// TransStatus:TransPostToID:TransOID:TransPID of every ledger row, when the case says
        const char* ledgerRows = nullptr;
    };
    // A line added to 2045 during its own question is posted with it: three lines, and owner 3 at
    // 1000-100-25=875. A line added to 2046 posts 20.5 alone, giving 979.5. A removed 2045 is
    // reported missing. A changed amount is refused and reported with the new amount.
    const QList<Case> cases = {
        {"a line added to the check being asked",
         1,
         "INSERT INTO SplitChecks (CkNumber, CkAmount, CkAccountID, CkPostTo, CkPostToID, CkType) VALUES "
         "(2045, 25, 6010, 'O', 3, 'C')",
         {Answer::Yes, Answer::No, Answer::No},
         "1:-100,1:-50,1:-25",
         "875",
         {}},
        {"a line added to a later check",
         1,
         "INSERT INTO SplitChecks (CkNumber, CkAmount, CkAccountID, CkPostTo, CkPostToID, CkType) VALUES "
         "(2046, 20.5, 6010, 'O', 3, 'C')",
         {Answer::No, Answer::Yes, Answer::No},
         "1:-20.5",
         "979.5",
         {}},
        {"the check being asked removed",
         1,
         "DELETE FROM SplitChecks WHERE CkNumber = 2045; DELETE FROM CheckEntered WHERE CkID = 2045",
         {Answer::Yes, Answer::Yes, Answer::No},
         "",
         "1000",
         {"Line 1, check 2045 (V1B2045): no entered check 2045 was found"}},
        {"the amount of the check being asked changed",
         1,
         "UPDATE CheckEntered SET CkAmount = 1500 WHERE CkID = 2045",
         {Answer::Yes, Answer::No, Answer::No},
         "",
         "1000",
         {"Line 1, Ace Plumbing, $1,500.00 (V1B2045): entered check 2045 was changed by another program "
          "while it was "
          "asked for; run the posting again to confirm it"}},
        {"a later check removed and committed while nothing was written",
         1,
         "DELETE FROM CheckEntered WHERE CkID = 2046",
         {Answer::No, Answer::Yes},
         "1:-40,1:-20",
         "1000",
         {"Line 2, check 2046 (O3B2046): no entered check 2046 was found"},
         true},
        {"a later check removed under a lock still held when it is asked for",
         1,
         "DELETE FROM CheckEntered WHERE CkID = 2046",
         {Answer::No, Answer::Yes, Answer::Yes},
         "1:-40,1:-20",
         "1000",
         {"Line 2, check 2046 (O3B2046): no entered check 2046 was found"}},
        // The property was read for the first check; the second reads its new owner from the file.
        {"a property sold to another owner between two checks that post to it",
         2,
         "UPDATE Properties SET POwnerID = 4 WHERE PropID = 7; INSERT INTO SplitChecks (CkNumber, CkAmount, "
         "CkAccountID, CkPostTo, CkPostToID, CkType) VALUES (2046, 10, 6010, 'P', 7, 'C')",
         {Answer::Yes, Answer::Yes, Answer::No},
         "1:-100,1:-50,2:-10",
         "900",
         {},
         true,
         "O:3:3:0,P:7:3:7,P:7:4:7"},
    };
    // With 2046's removal committed, two answers suffice and 2046 is never asked for. With the
    // lock held, 2046 is asked for and answered Yes, yet it is reported missing and not posted. In
    // the sale case, 2046's line posts to property 7 under its new owner 4.
    for (const Case& c : cases) {
        AnswerRun run;
        run.writeAnswers(
            "1|s|d|Y|ACCEPT|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|20.5\n3|s|d|Y|ACCEPT|a|O4B2047|60\n");
        // A single write, keyed to the question during which it happens.
        HostWritingDialogs dialogs(run.path, {{c.question, {QString::fromLatin1(c.hostSql), c.committed}}});
        for (Answer a : c.answers)
            dialogs.answer(a);
        bool cancel = false;
        ASSERT_EQ(PostProcessedPayments(*run.db, dialogs, cancel, run.answerFile),
                  ResultPostingOutcome::Completed)
            << c.name;
        // Every queued answer was used, so the number of questions asked matches the case.
        EXPECT_EQ(dialogs.pendingReplies(), 0) << c.name;
        // Each printed line as CkNumber:CkAmount joined by ',', where CkNumber is the new id of
        // its printed check.
        EXPECT_EQ(run.probe
                      ->column(QStringLiteral("SELECT CkNumber || ':' || CkAmount FROM SplitPrintedChecks "
                                              "ORDER BY CkID"))
                      .join(u','),
                  QString::fromLatin1(c.printedLines))
            << c.name;
        EXPECT_EQ(run.value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 3")),
                  QString::fromLatin1(c.ownerBalance))
            << c.name;
        if (c.ledgerRows) {
            EXPECT_EQ(
                run.probe
                    ->column(QStringLiteral("SELECT TransStatus || ':' || TransPostToID || ':' || TransOID "
                                            "|| ':' || TransPID FROM Transactions ORDER BY TransID"))
                    .join(u','),
                QString::fromLatin1(c.ledgerRows))
                << c.name;
        }
        // No line is left pointing at a check that was posted and removed.
        EXPECT_EQ(
            run.value(QStringLiteral("SELECT count(*) FROM SplitChecks WHERE CkType <> 'X' AND CkNumber NOT "
                                     "IN (SELECT CkID FROM CheckEntered)")),
            u"0")
            << c.name;
        // Keeps only the passed-over notices; the closing notice and the Post Transaction boxes
        // have other titles.
        QStringList expected;
        for (const auto& box : dialogs.messages())
            if (box.title == u"Paywick")
                expected.append(box.text);
        EXPECT_EQ(expected,
                  c.passedOver.isEmpty()
                      ? QStringList()
                      : QStringList{QStringLiteral("These accepted payments in the payment file were "
                                                   "not posted:\r") +
                                    c.passedOver.join(u'\r')})
            << c.name;
    }
}

TEST(AnswerPosting, AnAmountBeyondTheCurrencyRangeStopsTheRunWithNothingOfTheCheckWritten)
{
    struct Case {
        const char* name;
        const char* balance; ///< OCurrBal of owner 3, as stored
        const char* named;   ///< what the message must name
    };
    // The first balance is already beyond the currency range. The second sits at the low end, so
    // the payment's -100 pushes it past. The third is a real number. named is text the error
    // description must contain.
    const Case cases[] = {
        {"a whole balance of a quadrillion", "1000000000000000", "the amount 1000000000000000 in OCurrBal"},
        {"a balance that the payment takes below the range", "-922337203685477",
         "OCurrBal -922337203685477 changed by -100"},
        {"a real balance beyond the range", "1e300", "in OCurrBal"},
    };
    for (const Case& c : cases) {
        AnswerRun run;
        // Inserted without quotes, so the balance is stored as a number: an integer in the first
        // two cases, a real in the third.
        run.probe->exec(QStringLiteral("UPDATE Owners SET OCurrBal = %1 WHERE OwnerID = 3")
                            .arg(QLatin1String(c.balance)));
        run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n");
        const QString before = run.snapshot();
        run.dialogs.answer(Answer::Yes);
        // The run throws EngineError instead of returning an outcome, and ADD_FAILURE is reached
        // only if it returns.
        try {
            run.post();
            ADD_FAILURE() << c.name << ": posted";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.number(), EngineError::Overflow) << c.name;
            EXPECT_TRUE(error.description().contains(QLatin1String(c.named)))
                << c.name << ": " << error.description().toStdString();
        }
        // Nothing of the check remains: no balance, row or mark changed, and there is no journal
        // row.
        EXPECT_EQ(run.snapshot(), before) << c.name;
        // The journal's row for the payment went back with the check.
        EXPECT_EQ(journalCount(*run.probe), u"0") << c.name;
    }
}

TEST(AnswerPosting, AWholeNumberBeyondTheLongsRangeStopsTheRunWithNothingOfTheCheckWritten)
{
    const char* const lines[] = {
        "CkPostToID = 1e30",        // a REAL that no Long can hold
        "CkAccountID = -1e30",      // and one below the range
        "CkAccountID = 3000000000", // a whole number past the 32 bits of the ledger's field
    };
    for (const char* change : lines) {
        AnswerRun run;
        // Only 2045's owner line is changed.
        run.probe->exec(QStringLiteral("UPDATE SplitChecks SET %1 WHERE CkNumber = 2045 AND CkPostTo = 'O'")
                            .arg(QLatin1String(change)));
        run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n");
        const QString before = run.snapshot();
        run.dialogs.answer(Answer::Yes);
        try {
            run.post();
            ADD_FAILURE() << change << ": posted";
        } catch (const EngineError& error) {
            // Only the error number is checked here.
            EXPECT_EQ(error.number(), EngineError::Overflow) << change;
        }
        EXPECT_EQ(run.snapshot(), before) << change;
    }
}

TEST(AnswerPosting, TheJournalRecordsEachPostedPaymentWithItsCheck)
{
    AnswerRun run;
    run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|20.5\n");
    // Yes to 2045, No to 2046.
    run.dialogs.answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);
    // One journal row for 2045: CHECK, the full key, the entered check's date and amount, "V1"
    // from the key as payee, and today's date for PostedAt.
    EXPECT_EQ(journalRows(*run.probe, QStringLiteral("Kind, Reference, PaymentDate, Amount, Payee, Detail, "
                                                     "substr(PostedAt, 1, 10)")),
              (QList<QStringList>{{"CHECK", "V1B2045", "2026-11-03", "150", "V1", "1",
                                   QDate::currentDate().toString(Qt::ISODate)}}));

    // A check whose key the journal holds is not posted again, even when the host brings it back.
    run.probe->exec(
        QStringLiteral("INSERT INTO CheckEntered (CkID, CkPayee, CkAmount, CkDate, CkType) VALUES "
                       "(2045, 'Ace Plumbing', 150, '2026-11-03', 'C')"));
    run.dialogs.clear();
    run.dialogs.answer(Answer::Yes);
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);
    EXPECT_EQ(run.questions().size(), 1) << "only 2046 is asked for";
    // The first printed check plus 2046's.
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"2");
    EXPECT_TRUE(run.notices().at(0).contains(
        u"Line 1, Ace Plumbing, $150.00 (V1B2045): entered check 2045 was already "
        u"posted by Paywick on "));
    // Both keys, in the order they were posted.
    EXPECT_EQ(run.value(QStringLiteral("SELECT group_concat(Reference) FROM (SELECT Reference FROM "
                                       "PaywickPostedPayments ORDER BY rowid)")),
              u"V1B2045,O3B2046");
}

TEST(AnswerPosting, TheCleanUpLandsWhole)
{
    AnswerRun run;
    // All three checks are marked X, so the clean-up would remove all of them; the trigger aborts
    // the removal of 2047.
    run.probe->exec(
        QStringLiteral("UPDATE CheckEntered SET CkType = 'X';"
                       "CREATE TRIGGER HostHoldsCheck BEFORE DELETE ON CheckEntered WHEN old.CkID = 2047 "
                       "BEGIN SELECT RAISE(ABORT, 'check 2047 is held by the host'); END;"));
    // A lone newline is an empty list, so only the clean-up runs.
    run.writeAnswers("\n");
    EXPECT_THROW(run.post(), EngineError);
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckEntered")), u"3")
        << "no check is removed when one cannot be";

    run.probe->exec(QStringLiteral("DROP TRIGGER HostHoldsCheck"));
    // With the trigger gone, the same clean-up removes all three.
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);
    EXPECT_EQ(run.value(QStringLiteral("SELECT count(*) FROM CheckEntered")), u"0");
}

TEST(AnswerPosting, YesToAllPostsTheRestWithoutAskingAgain)
{
    AnswerRun run;
    run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|20.5\n"
                     "3|s|d|Y|ACCEPT|a|O4B2047|60\n");
    // No for 2045, then YesToAll at 2046 also covers 2047.
    run.dialogs.answer(Answer::No).answer(Answer::YesToAll);
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);
    ASSERT_EQ(run.questions().size(), 2) << "check 2047 is posted without a question";
    // Every question offered the YesToAll button set.
    for (const auto& box : run.dialogs.boxes()) {
        if (box.kind == ScriptedDialogs::Kind::Question) {
            EXPECT_EQ(box.buttons, Dialogs::Buttons::YesYesToAllNoCancel);
        }
    }
    EXPECT_EQ(run.value(QStringLiteral("SELECT group_concat(CkID) FROM CheckEntered")), u"2045")
        << "the declined check stays, the two confirmed ones are posted and removed";
    // The printed amounts of 2046 and 2047.
    EXPECT_EQ(run.value(QStringLiteral("SELECT group_concat(CkAmount) FROM CheckDepPrinted ORDER BY CkID")),
              u"20.5,60");
    EXPECT_EQ(journalCount(*run.probe), u"2");
}

/// Dialogs whose first question lets another session post the same answer file to its end, as a
/// second user at another desk would while this one reads the question.
class OtherRunMeanwhile : public ScriptedDialogs {
public:
    explicit OtherRunMeanwhile(AnswerRun& run) : m_run(run) {}
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        // m_done makes the other run happen once, during the first question.
        if (!m_done) {
            m_done = true;
            // A second Database on the same file, with three Yes answers queued, posts the whole
            // answer file before this run's first question is answered.
            Database other(m_run.path);
            ScriptedDialogs yes;
            for (int i = 0; i < 3; ++i)
                yes.answer(Answer::Yes);
            bool cancel = false;
            PostProcessedPayments(other, yes, cancel, m_run.answerFile);
        }
        // This run then receives its own queued answer, a single Yes.
        return ScriptedDialogs::ask(text, title, buttons, icon);
    }

private:
    AnswerRun& m_run;
    bool m_done = false;
};

TEST(AnswerPosting, TwoRunsOfOneAnswerFileAtOncePostEachPaymentOnce)
{
    AnswerRun run;
    run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|20.5\n");
    // The snapshot of a separate installation where both payments were posted once, the state to
    // expect after the two runs.
    const QString once = [&] {
        AnswerRun alone;
        alone.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|20.5\n");
        alone.dialogs.answer(Answer::Yes).answer(Answer::Yes);
        alone.post();
        return alone.snapshot();
    }();
    OtherRunMeanwhile dialogs(run);
    dialogs.answer(Answer::Yes);
    bool cancel = false;
    EXPECT_EQ(PostProcessedPayments(*run.db, dialogs, cancel, run.answerFile),
              ResultPostingOutcome::Completed);
    // Equal to the single run, so no payment was posted twice.
    EXPECT_EQ(run.snapshot(), once);
    EXPECT_EQ(journalCount(*run.probe), u"2");
    const auto messages = dialogs.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(
        messages[0].text.contains(u"Line 1, check 2045 (V1B2045): entered check 2045 was just posted by "
                                  u"another run of Paywick"))
        << messages[0].text.toStdString();
    EXPECT_TRUE(
        messages[0].text.contains(u"Line 2, check 2046 (O3B2046): entered check 2046 was just posted by "
                                  u"another run of Paywick"))
        << "the second is not asked for";
    // The boxes are the messages plus one question: the second payment is skipped without being
    // asked because the journal already holds it.
    EXPECT_EQ(dialogs.boxes().count(), messages.size() + 1) << "one question only";
}

TEST(AnswerPosting, ALedgerThatCannotBeWrittenStopsThePostingBeforeAnything)
{
    struct Case {
        const char* name;
        std::function<void(AnswerRun& run)> arrange;
        const char* reason; ///< what the message says after its opening
    };
    // Shared with the case lambdas and reset at the end of each case, so each case starts without
    // a read-only path or another writer.
    std::unique_ptr<ReadOnlyPath> readOnly;
    std::unique_ptr<SqlProbe> otherWriter;
    const QList<Case> cases = {
        {"a read-only ledger file",
         [&](AnswerRun& run) {
             readOnly = std::make_unique<ReadOnlyPath>(run.path);
             run.db = std::make_unique<Database>(run.path); // a new session opens it afresh
         },
         "(the file is read-only)"},
        {"a program folder that takes no rollback journal",
         [&](AnswerRun& run) {
             // The folder is read-only, so no rollback journal file can be created beside the
             // ledger.
             readOnly = std::make_unique<ReadOnlyPath>(QFileInfo(run.path).absolutePath());
             run.db = std::make_unique<Database>(run.path);
         },
         "(the file or its folder cannot be written)"},
        {"a ledger locked by another program",
         [&](AnswerRun& run) {
             // The other connection takes the write lock with BEGIN IMMEDIATE and keeps its
             // transaction open.
             otherWriter = std::make_unique<SqlProbe>(run.path);
             otherWriter->exec(QStringLiteral("BEGIN IMMEDIATE; UPDATE Owners SET OCurrBal = OCurrBal"));
             run.db = std::make_unique<Database>(run.path, 100);
         },
         "(another program is using it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerRun run;
        run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n");
        const QString before = run.snapshot();
        c.arrange(run);
        // When the path could not be made read-only, the case is skipped and the path is released.
        if (readOnly && !readOnly->holds()) {
            readOnly.reset();
            continue; // this machine cannot make a file read-only
        }
        // Raw bytes, to show afterwards that the file itself was not touched.
        const QByteArray ledgerBefore = readBytes(run.path);
        try {
            run.post();
            ADD_FAILURE() << c.name << ": posted into a ledger that takes no writes";
        } catch (const FileError& error) {
            EXPECT_TRUE(error.description().startsWith(
                QStringLiteral("The ledger file could not be written, so nothing was posted ") +
                QString::fromLatin1(c.reason)))
                << c.name << ": " << error.description().toStdString();
            EXPECT_EQ(error.path(), run.path) << c.name;
        }
        EXPECT_TRUE(run.questions().isEmpty()) << c.name << ": no payment was offered";
        // Rolls back and releases the other lock before the file is read back.
        if (otherWriter)
            otherWriter->exec(QStringLiteral("ROLLBACK"));
        otherWriter.reset();
        readOnly.reset();
        EXPECT_EQ(readBytes(run.path), ledgerBefore) << c.name << ": the file is as it was";
        EXPECT_EQ(run.snapshot(), before) << c.name;
        EXPECT_EQ(journalCount(*run.probe), u"0") << c.name;
    }
}

/// An earlier version's journal file with the given payment keys, as that version wrote it.
void writeLegacyJournal(const QString& path, const QStringList& keys)
{
    // Creates the journal file at path, with one CHECK row per key, all with the same posting time
    // and amount.
    SqlProbe legacy(path);
    legacy.exec(
        QStringLiteral("CREATE TABLE PostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate "
                       "TEXT, Amount TEXT, Payee TEXT, Detail TEXT, PRIMARY KEY (Kind, Reference))"));
    for (const QString& key : keys)
        legacy.exec(QStringLiteral("INSERT INTO PostedPayments VALUES ('CHECK', '%1', '2026-10-02T08:00:00', "
                                   "'2026-10-01', '150', 'V1', '900')")
                        .arg(key));
}

TEST(AnswerPosting, AnEarlierJournalFileIsTakenOverByTheFirstPosting)
{
    AnswerRun run;
    // The journal file sits in the same folder as the answer file.
    const QString legacy = run.folder.file(QStringLiteral("Corvane/Paywick_Journal.sqlite"));
    // One key matches check 2045; the other names a check this ledger never had.
    writeLegacyJournal(legacy, {QStringLiteral("V1B2045"), QStringLiteral("O9B77")});
    // A take-over that copied its rows and could not rename the file: the ledger holds one of them,
    // with its own posting day, which stays as it is.
    run.probe->exec(QStringLiteral(
        "CREATE TABLE PaywickPostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT, "
        "Amount TEXT, Payee TEXT, Detail TEXT); CREATE UNIQUE INDEX PaywickPostedPaymentsKey ON "
        "PaywickPostedPayments (Kind, Reference); INSERT INTO PaywickPostedPayments VALUES ('CHECK', "
        "'O9B77', '2026-09-09T09:00:00', '2026-09-01', '77', 'O9', '77')"));
    run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n2|s|d|Y|ACCEPT|a|O3B2046|20.5\n");
    // One answer, for 2046 only.
    run.dialogs.answer(Answer::Yes);
    EXPECT_EQ(run.post(), ResultPostingOutcome::Completed);

    EXPECT_EQ(run.questions().size(), 1) << "the payment the earlier file knows is not offered";
    // The posting day shown comes from that file's PostedAt.
    EXPECT_TRUE(run.notices().at(0).contains(
        u"Line 1, Ace Plumbing, $150.00 (V1B2045): entered check 2045 was already "
        u"posted by Paywick on 10/2/2026"));
    // O3B2046 has its new PostedAt, O9B77 keeps the ledger's own posting time rather than the
    // file's, and V1B2045 is copied with the file's time.
    EXPECT_EQ(
        journalRows(*run.probe, QStringLiteral("Reference, PostedAt"), QStringLiteral("ORDER BY Reference")),
        (QList<QStringList>{{"O3B2046", run.value(QStringLiteral("SELECT PostedAt FROM PaywickPostedPayments "
                                                                 "WHERE Reference = 'O3B2046'"))},
                            {"O9B77", "2026-09-09T09:00:00"},
                            {"V1B2045", "2026-10-02T08:00:00"}}));
    // The file is renamed with an .imported suffix.
    EXPECT_FALSE(QFileInfo::exists(legacy));
    EXPECT_TRUE(QFileInfo::exists(legacy + QStringLiteral(".imported")));
    // Exactly these five schema objects, so the take-over created nothing else.
    EXPECT_EQ(run.value(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                       "WHERE name LIKE 'Paywick%' ORDER BY name)")),
              u"PaywickPostedPayments,PaywickPostedPaymentsKey,PaywickPostedPaymentsReversed,"
              "PaywickPostedPaymentsRun,PaywickRuns")
        << "the journal, its key and indexes, and the runs; nothing else";
}

TEST(AnswerPosting, AnEarlierJournalFileThatCannotBeReadStopsThePosting)
{
    AnswerRun run;
    const QString legacy = run.folder.file(QStringLiteral("Corvane/Paywick_Journal.sqlite"));
    // 4096 bytes of 'x' are not an SQLite database, so reading the file fails.
    writeBytes(legacy, QByteArray(4096, 'x'));
    run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n");
    const QString before = run.snapshot();
    try {
        run.post();
        ADD_FAILURE() << "posted without knowing what the earlier journal holds";
    } catch (const FileError& error) {
        EXPECT_EQ(error.description(), u"The Paywick journal of an earlier version could not be read, so "
                                       u"nothing can be posted (the file is not a Paywick journal)");
        EXPECT_EQ(error.path(), legacy);
    }
    EXPECT_TRUE(run.questions().isEmpty());
    EXPECT_EQ(run.snapshot(), before);
    // The unreadable file is left exactly as it was.
    EXPECT_EQ(readBytes(legacy), QByteArray(4096, 'x'));
}

TEST(JournalRun, TheRunRowCountsOnlyThePaymentsOfUnitsThatCommitted)
{
    // The run's row is counted on from what the run last wrote; a unit that rolled back takes its
    // count with it, and the next payment counts from what the file holds, not from memory. On a
    // ledger's first posting, the unit that rolls back may take the journal's tables with it too.
    struct Case {
        const char* name;
        QList<bool> commits; // one payment of 10, 20, 30, ... per unit
        const char* payments;
        const char* total;
        bool tablesBefore = true; ///< as after any earlier posting
    };
    const Case cases[] = {
        {"all committed", {true, true, true}, "3", "60"},
        {"the second rolled back", {true, false, true}, "2", "40"},
        {"the first rolled back", {false, true, true}, "2", "50"},
        {"the last rolled back", {true, true, false}, "2", "30"},
        {"the first rolled back with the tables it made", {false, true, true}, "2", "50", false},
        {"the second rolled back, the tables made before it", {true, false, true}, "2", "40", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = writeLedger(folder.path(), {});
        Database db(path);
        // The journal works on this Database's file and this folder.
        Journal journal(db, folder.path());
        // prepareTables runs in its own committed unit; when it is skipped, the tables come from
        // the first recording unit and may roll back with it.
        if (c.tablesBefore) {
            UnitOfWork unit(db);
            journal.prepareTables();
            unit.commit();
        }
        journal.beginRun({QStringLiteral("ANSWERS"), QString(), {}, 0, {}});
        // One payment of 10*(i+1) per unit. A unit destroyed without commit rolls back. Example:
        // {true,false,true} keeps 10 and 30, so 2 payments and 40; {false,true,true} keeps 20 and
        // 30, so 50.
        for (qsizetype i = 0; i < c.commits.size(); ++i) {
            UnitOfWork unit(db);
            journal.record({QString::fromLatin1(Journal::CheckKind), QStringLiteral("O1B%1").arg(i + 1),
                            QString(), QStringLiteral("2026-12-01"), QString::number((i + 1) * 10),
                            QStringLiteral("O1"), QString()});
            if (c.commits[i])
                unit.commit();
        }
        const SqlProbe probe(path);
        // A single run row whose count and total cover only the committed payments.
        EXPECT_EQ(probe.rows(QStringLiteral("SELECT Payments, Total FROM PaywickRuns")),
                  QList<QStringList>({{QString::fromLatin1(c.payments), QString::fromLatin1(c.total)}}));
        EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM PaywickPostedPayments WHERE RunID = "
                                             "(SELECT RunID FROM PaywickRuns)")),
                  QString::fromLatin1(c.payments));
    }
}

TEST(AnswerPosting, ALineThatFailsTakesTheWholeCheckBackWithTheLinesPostedBeforeIt)
{
    // Check 2045's owner line posts; its property line would take the property's balance beyond the
    // range of a currency value. The owner line written before it goes back with the check.
    AnswerRun run;
    // Property 7 sits at the low end of the range, so the 50 line of 2045 overflows after the
    // owner line has posted.
    run.probe->exec(QStringLiteral("UPDATE Properties SET PCurrBal = -922337203685477 WHERE PropID = 7"));
    run.writeAnswers("1|s|d|Y|ACCEPT|a|V1B2045|150\n");
    run.dialogs.answer(Answer::Yes);
    run.dialogs.answer(Answer::Yes);
    const QString before = run.snapshot();
    try {
        run.post();
        ADD_FAILURE() << "a balance beyond the range of a currency value was posted";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.number(), EngineError::Overflow);
    }
    // The owner line's balance change and ledger row are gone with the check.
    EXPECT_EQ(run.snapshot(), before);
    EXPECT_EQ(journalCount(*run.probe), u"0");
}

TEST(FieldPositions, ANameIsFoundByItsTextWhateverTheAddressItIsGivenAt)
{
    // Names given as literals are found by their address; the same address holding another name
    // later (a buffer used again) finds that name, not the one first seen there.
    Ledger ledger;
    Recordset set = ledger.db->openRecordset(QStringLiteral("CheckEntered"), RecordsetType::Table);
    FieldPositions positions;
    // A reused buffer: the same address holds "CkPayee" first and "CkAmount" after the strcpy.
    char buffer[16] = "CkPayee";
    const int payee = positions.of(set, buffer);
    std::strcpy(buffer, "CkAmount");
    const int amount = positions.of(set, buffer);
    EXPECT_EQ(payee, set.fieldIndex(QStringLiteral("CkPayee")));
    EXPECT_EQ(amount, set.fieldIndex(QStringLiteral("CkAmount")));
    EXPECT_NE(payee, amount);
    // "CkID" is looked up twice, and the repeat must give the same position.
    for (const char* name : {"CkID", "CkPayee", "CkID"})
        EXPECT_EQ(positions.of(set, name), set.fieldIndex(QString::fromLatin1(name))) << name;
    // The QString overload finds the same position as the char buffer did.
    EXPECT_EQ(positions.of(set, QStringLiteral("CkAmount")), amount);
}

} // namespace
