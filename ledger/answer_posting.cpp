#include "answer_posting.h"

#include "base/answer_file.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/vb_text.h"
#include "check_posting.h"
#include "journal.h"
#include "ledger/engine/database.h"
#include "ledger/engine/grouped_commit.h"
#include "payment_answer.h"
#include "posted_rows.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <unordered_map>

namespace {

/// A field as a message shows it: a carriage return left at the end of a line is no part of it.
QString shown(const QString& field)
{
    QString text = field;
    text.remove(u'\r');
    return Vb::trim(text);
}

QString rejectionText(const QString& payeeId, Recordset* check)
{
    const auto field = [&](const char* name) {
        return check ? check->field(QString::fromLatin1(name)) : FieldValue::null();
    };
    const FieldValue date = field("CkDate");
    const FieldValue amount = field("CkAmount");
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Reason for Rejection: Transaction not accepted at Corvane Processing") + cr + cr +
           QStringLiteral(
               "This transaction was NOT successfully posted to Corvane Property Pay and will still "
               "remain in your 'Entered Check File' so you can process it later:") +
           cr + QStringLiteral("Payee ID: ") + payeeId + cr + QStringLiteral("Payee Name: ") +
           field("CkPayee").toText() + cr + QStringLiteral("Transaction Date: ") +
           (date.isNull() ? QString() : FieldValue::hostDateText(date.toDate())) + cr +
           QStringLiteral("Transaction Amount: ") +
           (amount.isNull()
                ? QString()
                : QStringLiteral("$") + amount.toCurrency().abs().toText(Currency::Format::General)) +
           cr + QStringLiteral("Transaction Invoice: ") + field("CkInvoice").toText() + cr +
           QStringLiteral("Transaction Remark: ") + field("CkRemark").toText() + cr + cr +
           QStringLiteral(
               "To see details of all rejected payments, visit your account at the Corvane Payment "
               "website after the rest of the transactions are processed.") +
           cr + cr +
           QStringLiteral("Do you want to continue receiving these messages stopping at each unprocessed "
                          "transaction?");
}

QString unpostedReason(EnteredCheckState state, const QString& checkId)
{
    switch (state) {
    case EnteredCheckState::Missing:
        return QStringLiteral("no entered check %1 was found").arg(Vb::valText(checkId));
    case EnteredCheckState::Changed:
        return QStringLiteral("entered check %1 was changed by another program while it was asked for; run "
                              "the posting again to confirm it")
            .arg(Vb::valText(checkId));
    default:
        return QStringLiteral("entered check %1 was already posted").arg(Vb::valText(checkId));
    }
}

QString justPostedReason(const QString& checkId)
{
    return QStringLiteral("entered check %1 was just posted by another run of Paywick")
        .arg(Vb::valText(checkId));
}

/// The accepted payments of the file that this run can post, and their total, as the first question
/// names them: the ones the journal does not hold whose entered check is waiting. The entered checks
/// are read once for the whole file, keyed as a find of "Val(CkID) = '<n>'" matches them (the first
/// row of a key wins, as a find stops at it), rather than found one line at a time.
std::pair<int, Currency> postable(Database& db, const AnswerFile& answers,
                                  const QHash<QString, JournalEntry>& journaled)
{
    struct Entered {
        Currency amount;
        bool posted = false;
    };
    std::unordered_map<double, Entered> entered;
    for (const QList<FieldValue>& row :
         db.query(QStringLiteral("SELECT CkID, CkAmount, CkType FROM CheckEntered ORDER BY rowid")))
        if (!row[0].isNull())
            entered.try_emplace(Vb::val(row[0].toText()),
                                Entered{row[1].toCurrency().abs(), row[2].toText() == u"X"});
    int count = 0;
    Currency total;
    for (const AnswerFile::Line& line : answers.lines()) {
        const PaymentAnswer answer(line);
        if (!answer.accepted() || !answer.namesCheck() || journaled.contains(answer.key()))
            continue;
        const auto found = entered.find(Vb::val(Vb::valText(answer.checkId())));
        if (found == entered.end() || found->second.posted)
            continue;
        ++count;
        total += found->second.amount;
    }
    return {count, total};
}

} // namespace

AnswerPostingResult PostAnswerFile(Database& db, Dialogs& dialogs, const QString& answerFilePath,
                                   const AnswerPostingOptions& options, bool& cancelAllPosting)
{
    using Outcome = AnswerPostingResult::Outcome;
    AnswerPostingResult result;
    cancelAllPosting = false;
    if (!QFileInfo::exists(answerFilePath)) {
        dialogs.message(QStringLiteral("Could not find the payment file: ") +
                            QDir::toNativeSeparators(answerFilePath),
                        QStringLiteral("Paywick"), Dialogs::Icon::Information);
        result.outcome = Outcome::FileMissing;
        return result;
    }
    const AnswerFile answers = AnswerFile::read(answerFilePath);
    qCInfo(lcLedger).noquote() << "answer posting:" << answerFilePath << "with" << answers.lines().size()
                               << "lines";

    // The journal is read once for the run; the answer file lies in the working folder, where an
    // earlier version kept its journal file.
    Journal journal(db, QFileInfo(answerFilePath).absolutePath());
    journal.beginRun({options.runKind, answerFilePath, {}, 0, {}});
    const QHash<QString, JournalEntry> journaled = journal.entries(QString::fromLatin1(Journal::CheckKind));
    CheckPostingSets sets(db);

    if (options.confirmFirst) {
        const auto [count, total] = postable(db, answers, journaled);
        if (count > 0 && dialogs.ask(QStringLiteral("Post %1 payment%2 totalling %3 to the Rentmoor ledgers?")
                                         .arg(count)
                                         .arg(count == 1 ? QString() : QStringLiteral("s"))
                                         .arg(total.toText(Currency::Format::Dollars)),
                                     QStringLiteral("Paywick"), Dialogs::Buttons::YesNoDefaultNo,
                                     Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
            result.outcome = Outcome::Declined;
            return result;
        }
    }

    // The journal as other runs have written it since it was read: read again only when another
    // program has committed to the file since, never once per payment.
    QHash<QString, JournalEntry> journalNow = journaled;
    std::int64_t journalVersion = db.dataVersion();
    const auto postedMeanwhile = [&](const QString& key) {
        if (const std::int64_t version = db.dataVersion(); version != journalVersion) {
            journalNow = journal.entries(QString::fromLatin1(Journal::CheckKind));
            journalVersion = version;
        }
        return journalNow.contains(key);
    };

    GroupedCommit group(db, options.groupMilliseconds);
    QStringList passedOver;
    QStringList notAccepted;
    bool showRejections = true;
    bool askPerPayment = options.askPerPayment;

    try {
        for (const AnswerFile::Line& line : answers.lines()) {
            const PaymentAnswer answer(line);
            const QString& key = answer.key();
            const QString checkId = answer.checkId();
            // A payment is named by its entered check's payee and amount while the check is there.
            const auto named = [&](const QString& reason) {
                if (!answer.namesCheck() || findEnteredCheck(sets, checkId) == EnteredCheckState::Missing)
                    return answer.passedOver(reason);
                const FieldValue amount = sets.enteredChecks.field(QStringLiteral("CkAmount"));
                return answer.passedOver(reason, sets.enteredChecks.field(QStringLiteral("CkPayee")).toText(),
                                         amount.isNull() ? std::nullopt : std::optional(amount.toCurrency()));
            };
            const auto passOver = [&](const QString& reason) { passedOver.append(named(reason)); };

            if (!answer.accepted()) {
                ++result.rejected;
                if (!options.boxPerRejection) {
                    notAccepted.append(named(QStringLiteral("paid \"%1\", result \"%2\"")
                                                 .arg(shown(line.field(4)), shown(line.field(5)))));
                    continue;
                }
                if (!showRejections)
                    continue;
                const bool found =
                    answer.namesCheck() && findEnteredCheck(sets, checkId) != EnteredCheckState::Missing;
                const QString text =
                    rejectionText(answer.kind() + answer.payeeId(), found ? &sets.enteredChecks : nullptr);
                group.release();
                if (dialogs.ask(text, QStringLiteral("Paywick"), Dialogs::Buttons::YesNo) ==
                    Dialogs::Answer::No)
                    showRejections = false;
                continue;
            }
            if (!answer.namesCheck()) {
                passOver(PaymentAnswer::namesNoCheckReason());
                continue;
            }
            // A payment the journal holds was posted by this program, whatever the entered checks say
            // now: posting it again would pay its lines into the ledgers twice.
            if (const auto entry = journaled.constFind(key); entry != journaled.constEnd()) {
                passOver(answer.postedBeforeReason(*entry));
                continue;
            }
            // A check found posted or gone that the journal holds now was posted by another run after
            // this one read the journal.
            const auto passOverUnposted = [&](EnteredCheckState state) {
                if (state != EnteredCheckState::Changed && postedMeanwhile(key))
                    passOver(justPostedReason(checkId));
                else
                    passOver(unpostedReason(state, checkId));
            };
            // Both roads find the check themselves (the question reads it, the posting reads it again
            // under the lock) and tell when it is missing or posted: no find of its own here.
            const CheckPostingRoad road{options.mark, &journal, key};
            std::optional<QStringList> unposted;
            EnteredCheckState state = EnteredCheckState::Waiting;
            try {
                if (askPerPayment) {
                    group.release();
                    const CheckPostingOutcome outcome = PostEnteredCheck(
                        db, dialogs, sets, cancelAllPosting, answer.kind(), checkId, road, &askPerPayment);
                    if (outcome == CheckPostingOutcome::Cancelled)
                        return {Outcome::Cancelled, result.posted, result.rejected, int(passedOver.size())};
                    if (outcome == CheckPostingOutcome::Posted)
                        ++result.posted;
                    else if (outcome != CheckPostingOutcome::Declined)
                        passOverUnposted(outcome == CheckPostingOutcome::Missing ? EnteredCheckState::Missing
                                         : outcome == CheckPostingOutcome::Changed
                                             ? EnteredCheckState::Changed
                                             : EnteredCheckState::AlreadyPosted);
                    continue;
                }
                group.begin();
                unposted = postEnteredCheckCore(db, sets, checkId, road, &state);
            } catch (const JournalConflict&) {
                // Another run posted this payment after this one read the journal; its unit went back.
                passOver(justPostedReason(checkId));
                group.next();
                continue;
            }
            if (!unposted) {
                // Another program removed or posted the check after it was found.
                passOverUnposted(state);
                group.next();
                continue;
            }
            ++result.posted;
            if (!unposted->isEmpty()) {
                // The entered-check set still stands on the check just posted.
                const QString checkNumber = sets.entered(QStringLiteral("CkNumber")).toText();
                group.release();
                for (qsizetype n = 0; n < unposted->size(); ++n)
                    reportUnpostedLine(dialogs, checkNumber);
            }
            group.next();
        }
        group.release();
    } catch (...) {
        // The check that failed has rolled back on its own; the ones posted before it stay posted.
        try {
            group.release();
        } catch (...) {
        }
        throw;
    }

    if (options.groupMilliseconds > 0)
        removePostedRows(db, QStringLiteral("CheckEntered"), options.groupMilliseconds);
    else
        // One statement: the file's write lock is taken once, and no row is read back only to be tested.
        db.execute(QStringLiteral("DELETE FROM CheckEntered WHERE ") + postedMarkCondition());
    journal.finishTakeOver();

    result.passedOver = int(passedOver.size());
    qCInfo(lcLedger) << "answer posting done:" << result.posted << "checks posted," << result.passedOver
                     << "accepted lines passed over," << result.rejected << "lines not accepted; longest"
                     << "hold of the write lock" << group.longestHoldMilliseconds() << "ms";
    if (!passedOver.isEmpty())
        dialogs.listMessage(QStringLiteral("These accepted payments in the payment file were not posted:"),
                            passedOver, {}, QStringLiteral("Paywick"), Dialogs::Icon::Information);
    if (!notAccepted.isEmpty())
        dialogs.listMessage(
            QStringLiteral("The processor did not accept these payments, so they were not posted:"),
            notAccepted, {}, QStringLiteral("Paywick"), Dialogs::Icon::Information);
    dialogs.message(
        QStringLiteral("Process Complete - if any transactions did not get posted with Paywick be sure to "
                       "correct the error and try again or process them manually."),
        QStringLiteral("Payment Distribution Notice"), Dialogs::Icon::Information);
    return result;
}
