/*
 * Tests the posting of a processor answer file, which is reached through PostCheck directly or
 * through MakePayments::postProcessedPayments. It first asks once whether to post the accepted
 * payments, giving their count and total, then posts each one into CheckDepPrinted,
 * SplitPrintedChecks, Transactions and the journal, removes it from CheckEntered and marks its
 * split lines X. Each refused line gets a Yes/No box, and a No stops any further such boxes;
 * accepted lines with no matching check are listed together, and a closing notice ends the run.
 * The tests use PaymentsFixture's ledger plus extra split lines. They check the order of the
 * boxes, the rows written, a repeated run, the letter case of the X mark, a missing file, and that
 * no write lock is held while a box waits.
 */
#include "ledger/journal.h"
#include "payments/processed_payments.h"
#include "payments_fixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

namespace {

using Answer = Dialogs::Answer;

/// Check 1 (Ann Lee, CkNumber 5001) has a line of 100 to owner 1 and a line of 50 to property 404,
/// which is not there; check 2 and check 3 are refused by the processor.
const QString splits = QStringLiteral("INSERT INTO SplitChecks (CkNumber, CkAmount, CkRemark, CkType, "
                                      "CkAccountID, CkPostTo, CkPostToID) VALUES "
                                      "(1, 100, 'Draw', 'C', 6010, 'O', 1), (1, 50, NULL, 'C', 6020, 'P', "
                                      "404), (2, 12.34, 'Refund', 'C', 6010, "
                                      "'O', 2);");

void writeAnswers(const PaymentsFixture& f)
{
    writeBytes(f.folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")),
               "1|228731|12/01/2026|N|DECLINE||O2B2|12.34\r\n"
               "2|228731|12/01/2026|Y|ACCEPT|AUTH1|O1B1|150.00\r\n"
               "3|228731|12/01/2026|Y|REFUSED||V10B3|.50\r\n"
               "4|228731|12/01/2026|Y|ACCEPT|AUTH2|O1B77|9.00\r\n");
}

const QString rejectedCheck2 = QStringLiteral(
    "Reason for Rejection: Transaction not accepted at Corvane Processing\r\r"
    "This transaction was NOT successfully posted to Corvane Property Pay and will still remain in "
    "your 'Entered Check File' so you can process it later:\r"
    "Payee ID: O2\rPayee Name: Cara Stone\rTransaction Date: 11/18/2026\r"
    "Transaction Amount: $12.34\rTransaction Invoice: INV-2\rTransaction Remark: Refund\r\r"
    "To see details of all rejected payments, visit your account at the Corvane Payment website "
    "after the rest of the transactions are processed.\r\r"
    "Do you want to continue receiving these messages stopping at each unprocessed transaction?");

/// Answers Yes to everything and, while each box stands open, tries to take the ledger's write lock
/// from a second connection, as the host program would.
class LockProbingDialogs : public ScriptedDialogs {
public:
    // The ledger path on which each box opens a second connection.
    explicit LockProbingDialogs(QString path) : m_path(std::move(path)) {}
    // Every question is answered Yes, so a run goes on through every box.
    Answer ask(const QString& text, const QString&, Buttons, Icon) override
    {
        probe(text);
        return Answer::Yes;
    }
    void message(const QString& text, const QString&, Icon) override { probe(text); }
    // One entry for each box shown, in order: the box text up to its first colon, and whether the
    // second connection got the write lock.
    QList<std::pair<QString, bool>> writableWhileShown;

private:
    void probe(const QString& text)
    {
        sqlite3* opened = nullptr;
        // An independent read-write connection that stands in for another program using the same
        // file.
        sqlite3_open_v2(m_path.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        // Owns the handle so that it is closed on return; sqlite3_close also accepts a handle
        // whose open failed.
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> other(opened, &sqlite3_close);
        // BEGIN IMMEDIATE takes the reserved lock at once; with no busy handler set, a lock held
        // elsewhere makes it fail at once instead of waiting. ROLLBACK releases the lock straight
        // away.
        const bool writable =
            sqlite3_exec(other.get(), "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
        // section keeps the text before the first colon; a text with no colon is kept whole, as
        // the last expected entry shows.
        writableWhileShown.append({text.section(u':', 0, 0), writable});
    }

    QString m_path;
};

TEST(PostCheckTest, NoLockIsHeldWhileABoxWaitsForTheUser)
{
    // splits gives check 1 a line to property 404, which cannot post.
    PaymentsFixture f(splits);
    // Check 1 posts with a line that cannot be posted, whose notice comes while the group that
    // posted the check would still hold the file; check 2 posts whole, and the refusal comes right
    // after it. Neither box may find the file held.
    const QString answers = f.folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS"));
    // Unlike writeAnswers, checks 1 and 2 are both accepted here, so the question's total is 150 +
    // 12.34 = $162.34.
    writeBytes(answers, "1|228731|12/01/2026|Y|ACCEPT|AUTH1|O1B1|150.00\r\n"
                        "2|228731|12/01/2026|Y|ACCEPT|AUTH2|O2B2|12.34\r\n"
                        "3|228731|12/01/2026|Y|REFUSED||V10B3|.50\r\n");
    LockProbingDialogs dialogs(f.path);
    // Called directly with the answer file's path rather than through the screen.
    const ProcessedPaymentsResult result = PostCheck(*f.db, dialogs, answers);
    EXPECT_EQ(result.posted, 2);
    // Two printed checks: check 1 posts even though one of its split lines cannot be posted.
    EXPECT_EQ(f.probe->value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"2");
    QStringList boxes;
    for (const auto& [box, writable] : std::as_const(dialogs.writableWhileShown)) {
        boxes.append(box);
        EXPECT_TRUE(writable) << "another program could not write while this box waited: "
                              << box.toStdString();
    }
    EXPECT_EQ(boxes,
              QStringList({QStringLiteral("Post 2 payments totalling $162.34 to the Rentmoor ledgers?"),
                           QStringLiteral("Not able to post check #5001 - post manually"),
                           QStringLiteral("Reason for Rejection"),
                           QStringLiteral("Process Complete - if any transactions did not get posted "
                                          "with Paywick be sure to correct the error and try again or "
                                          "process them manually.")}));
}

TEST(PostCheckTest, PostsAcceptedPaymentsAndAsksAboutEachRefusedOneUntilNo)
{
    for (const Answer first : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(first == Answer::Yes ? "Yes" : "No");
        PaymentsFixture f(splits);
        writeAnswers(f);
        auto screen = f.screen();
        f.dialogs.answer(Answer::Yes).answer(first).answer(Answer::Yes);
        const ProcessedPaymentsResult result = screen->postProcessedPayments();
        EXPECT_EQ(result.posted, 1);
        EXPECT_EQ(result.rejected, 2);
        EXPECT_EQ(result.passedOver, 1);

        // Check 1 is posted: a printed check, its two lines, the owner line in the ledger dated
        // with the check's date and without a payment type; the property line is reported.
        EXPECT_EQ(f.probe->column(QStringLiteral("SELECT CkID FROM CheckEntered ORDER BY CkID")),
                  QStringList({"2", "3", "4", "5", "6", "7", "8"}));
        // The printed check keeps the entered amount 150 and check number 5001.
        EXPECT_EQ(f.probe->rows(QStringLiteral("SELECT CkPayee, CkAmount, CkNumber FROM CheckDepPrinted")),
                  QList<QStringList>({{"Ann Lee", "150", "5001"}}));
        // Both split lines of check 1 are stored negated.
        EXPECT_EQ(
            f.probe->column(QStringLiteral("SELECT CkAmount FROM SplitPrintedChecks ORDER BY CkAmount")),
            QStringList({"-100", "-50"}));
        // Only the owner line reaches Transactions; the line to the missing property 404 does not.
        EXPECT_EQ(
            f.probe->rows(QStringLiteral("SELECT TransAmount, TransDate, TransStatus, TransPmtType IS NULL, "
                                         "TransRemark FROM Transactions")),
            QList<QStringList>({{"-100", "2026-11-20", "O", "1", "Draw"}}));
        // 1000 minus the 100 owner line leaves 900.
        EXPECT_EQ(f.value(QStringLiteral("SELECT OCurrBal FROM Owners WHERE OwnerID = 1")), u"900");
        EXPECT_EQ(f.probe->column(QStringLiteral("SELECT CkType FROM SplitChecks ORDER BY rowid")),
                  QStringList({"X", "X", "C"}));
        Journal journal(*f.db, f.settings().workFolder);
        // The entry is found by the answer key; its payee is the kind letter plus payee id, and
        // its amount is the posted total.
        const auto entry = journal.find(QString::fromLatin1(Journal::CheckKind), QStringLiteral("O1B1"));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->payee, u"O1");
        EXPECT_EQ(entry->amount, u"150");

        QStringList boxes;
        for (const auto& box : f.dialogs.boxes())
            boxes.append(box.title + QStringLiteral(": ") + box.text.section(u'\r', 0, 0));
        QStringList expected{
            QStringLiteral("Paywick: Post 1 payment totalling $150.00 to the Rentmoor ledgers?"),
            QStringLiteral("Paywick: Reason for Rejection: Transaction not accepted at Corvane Processing"),
            QStringLiteral("Post Transaction: Not able to post check #5001 - post manually")};
        if (first == Answer::Yes)
            expected.append(QStringLiteral(
                "Paywick: Reason for Rejection: Transaction not accepted at Corvane Processing"));
        expected.append(
            QStringLiteral("Paywick: These accepted payments in the payment file were not posted:"));
        expected.append(
            QStringLiteral("Payment Distribution Notice: Process Complete - if any transactions did not "
                           "get posted with Paywick be sure to correct the error and try again or "
                           "process them manually."));
        EXPECT_EQ(boxes, expected);
        EXPECT_EQ(f.dialogs.boxes()[1].text, rejectedCheck2);
        EXPECT_EQ(f.dialogs.boxes()[1].buttons, Dialogs::Buttons::YesNo);
        EXPECT_TRUE(f.dialogs.boxes()[boxes.size() - 2].text.contains(
            QStringLiteral("Line 4, check 77 (O1B77): no entered check 77 was found")));
        // The fixture lists checks 1, 2 and 3; once check 1 is posted, two remain.
        EXPECT_EQ(screen->rowCount(), 2) << "the grid no longer lists the posted check";
    }
}

TEST(PostCheckTest, OneQuestionFirstNamesThePaymentsAndTheirTotalAndNoPostsNothing)
{
    PaymentsFixture f(splits);
    // Two accepted payments wait: check 1 (150) and check 4; the refused and the unknown are not counted.
    writeBytes(f.folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")),
               "1|228731|12/01/2026|N|DECLINE||O2B2|12.34\r\n"
               "2|228731|12/01/2026|Y|ACCEPT|AUTH1|O1B1|150.00\r\n"
               "3|228731|12/01/2026|Y|ACCEPT|AUTH2|O1B77|9.00\r\n"
               "4|228731|12/01/2026|Y|ACCEPT|AUTH3|O1B4|1.00\r\n");
    auto screen = f.screen();
    const QString before = f.value(QStringLiteral("SELECT group_concat(CkType) FROM CheckEntered"));
    const QString checkFour =
        f.value(QStringLiteral("SELECT abs(CkAmount) FROM CheckEntered WHERE CkID = 4"));
    // Only the post question is answered, with No.
    f.dialogs.answer(Answer::No);
    const ProcessedPaymentsResult declined = screen->postProcessedPayments();
    EXPECT_TRUE(declined.declined);
    EXPECT_EQ(declined.posted, 0);
    ASSERT_EQ(f.dialogs.boxes().size(), 1) << "nothing else is asked or told";
    const auto& question = f.dialogs.boxes()[0];
    // The post question's default button is No.
    EXPECT_EQ(question.buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_EQ(question.text, QStringLiteral("Post 2 payments totalling %1 to the Rentmoor ledgers?")
                                 .arg((*Currency::parse(QStringLiteral("150")) + *Currency::parse(checkFour))
                                          .toText(Currency::Format::Dollars)));
    // Declining leaves every entered check's CkType, the printed checks and the journal unchanged.
    EXPECT_EQ(f.value(QStringLiteral("SELECT group_concat(CkType) FROM CheckEntered")), before);
    EXPECT_EQ(f.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"0");
    EXPECT_EQ(journalCount(*f.probe), u"0");

    f.dialogs.clear();
    f.dialogs.answer(Answer::Yes).answer(Answer::No);
    // Check 1 and check 4 both post.
    EXPECT_EQ(screen->postProcessedPayments().posted, 2);
    EXPECT_EQ(f.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"2");
}

TEST(PostCheckTest, ASecondRunPostsNothingTwice)
{
    PaymentsFixture f(splits);
    writeAnswers(f);
    auto screen = f.screen();
    // The first run posts check 1 and answers No to the first rejection.
    f.dialogs.answer(Answer::Yes).answer(Answer::No);
    screen->postProcessedPayments();
    f.dialogs.clear();
    f.dialogs.answer(Answer::No); // nothing is left to post, so only the rejection is asked
    const ProcessedPaymentsResult again = screen->postProcessedPayments();
    EXPECT_EQ(again.posted, 0);
    EXPECT_EQ(f.value(QStringLiteral("SELECT count(*) FROM Transactions")), u"1");
    EXPECT_EQ(f.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"1");
    // Both postings name a journaled payment the same way, with the day it was posted.
    EXPECT_TRUE(f.dialogs.messages()[0].text.contains(
        QStringLiteral("Line 2, check 1 (O1B1): entered check 1 was already posted by Paywick on ")));
}

TEST(PostCheckTest, OnlyTheMarkXInCapitalsCountsAsPostedWhenCleaningUp)
{
    // The file's queries compare text without regard to case, the clean-up must not: a lower-case
    // "x" is no mark of this program's, and the check or line that holds it is still waiting.
    PaymentsFixture f(splits + QStringLiteral("UPDATE CheckEntered SET CkType = 'x' WHERE CkID = 7;"
                                              "INSERT INTO SplitChecks (CkNumber, CkAmount, CkType) VALUES "
                                              "(7, 40, 'x'), (8, 50, 'X');"));
    writeAnswers(f);
    // Once the screen is loaded, the X-marked split line of check 8 is gone, while check 7's line
    // marked with a lower-case x stays.
    auto screen = f.screen();
    EXPECT_EQ(
        f.probe->column(QStringLiteral("SELECT CkNumber || CkType FROM SplitChecks WHERE CkNumber > 2")),
        QStringList({"7x"}));
    f.dialogs.answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(screen->postProcessedPayments().posted, 1);
    // Check 7, marked x, is still among the entered checks after the run; only check 1 is gone.
    EXPECT_EQ(f.probe->column(QStringLiteral("SELECT CkID FROM CheckEntered ORDER BY CkID")),
              QStringList({"2", "3", "4", "5", "6", "7", "8"}));
}

TEST(PostCheckTest, AMissingAnswerFileIsReportedAndNothingPosted)
{
    // No answer file is written for this ledger.
    PaymentsFixture f(splits);
    auto screen = f.screen();
    EXPECT_TRUE(screen->postProcessedPayments().fileMissing);
    ASSERT_EQ(f.dialogs.boxes().size(), 1);
    // The path in the box uses the platform's native separators.
    EXPECT_EQ(f.dialogs.boxes()[0].text, QStringLiteral("Could not find the payment file: ") +
                                             QDir::toNativeSeparators(f.folder.file(
                                                 QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS"))));
    EXPECT_EQ(f.value(QStringLiteral("SELECT count(*) FROM CheckDepPrinted")), u"0");
}

} // namespace
