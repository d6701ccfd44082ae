#include "processed_payments.h"

#include "base/dialogs.h"
#include "base/vb_text.h"
#include "grouped_commit.h"
#include "ledger/check_posting.h"
#include "ledger/engine/database.h"
#include "ledger/journal.h"
#include "ledger/payment_answer.h"
#include "ledger/transaction_posting.h"
#include "posted_rows.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int lockMilliseconds = 200;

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

} // namespace

ProcessedPaymentsResult PostCheck(Database& db, Dialogs& dialogs, const QString& workFolder,
                                  const QString& answerFilePath)
{
    ProcessedPaymentsResult result;
    if (!QFileInfo::exists(answerFilePath)) {
        dialogs.message(QStringLiteral("Could not find the payment file: ") +
                            QDir::toNativeSeparators(answerFilePath),
                        QStringLiteral("Paywick"), Dialogs::Icon::Information);
        result.fileMissing = true;
        return result;
    }
    const AnswerFile answers = AnswerFile::read(answerFilePath);

    Journal journal(db, workFolder);
    journal.beginRun({QString::fromLatin1(Journal::ProcessedRun), answerFilePath, {}, 0, {}});
    const QHash<QString, JournalEntry> journaled = journal.entries(QString::fromLatin1(Journal::CheckKind));
    CheckPostingSets sets(db);
    GroupedCommit group(db, lockMilliseconds);
    QStringList passedOver;
    bool showRejections = true;

    try {
        for (const AnswerFile::Line& line : answers.lines()) {
            const PaymentAnswer answer(line);
            const QString& key = answer.key();
            const QString checkId = answer.checkId();
            const auto passOver = [&](const QString& reason) {
                passedOver.append(answer.passedOver(reason));
            };
            const auto passOverUnposted = [&](EnteredCheckState state) {
                passOver(
                    state == EnteredCheckState::Missing
                        ? QStringLiteral("no entered check %1 was found").arg(Vb::valText(checkId))
                        : QStringLiteral("entered check %1 was already posted").arg(Vb::valText(checkId)));
            };

            if (!answer.accepted()) {
                ++result.rejected;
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
            if (const auto entry = journaled.constFind(key); entry != journaled.constEnd()) {
                passOver(answer.postedBeforeReason(*entry));
                continue;
            }
            // Changed cannot come here: only a confirmed check can change, and nothing is asked.
            if (const EnteredCheckState found = findEnteredCheck(sets, checkId);
                found == EnteredCheckState::Missing || found == EnteredCheckState::AlreadyPosted) {
                passOverUnposted(found);
                continue;
            }
            const QString checkNumber = sets.enteredChecks.field(QStringLiteral("CkNumber")).toText();
            group.begin();
            EnteredCheckState state = EnteredCheckState::Waiting;
            const std::optional<QStringList> unposted = postEnteredCheckCore(
                db, sets, checkId, CheckPostingRoad{PaymentTypeMark::Unset, &journal, key}, &state);
            if (!unposted) {
                // Another program removed or posted the check after it was found.
                passOverUnposted(state);
                group.next();
                continue;
            }
            ++result.posted;
            if (!unposted->isEmpty()) {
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

    removePostedRows(db, QStringLiteral("CheckEntered"), lockMilliseconds);
    result.passedOver = int(passedOver.size());
    if (!passedOver.isEmpty())
        dialogs.listMessage(QStringLiteral("These accepted payments in the payment file were not posted:"),
                            passedOver, QString(), QStringLiteral("Paywick"), Dialogs::Icon::Information);
    dialogs.message(
        QStringLiteral("Process Complete - if any transactions did not get posted with Paywick be sure to "
                       "correct the error and try again or process them manually."),
        QStringLiteral("Payment Distribution Notice"), Dialogs::Icon::Information);
    return result;
}
