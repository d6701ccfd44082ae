#include "result_posting.h"

#include "base/answer_file.h"
#include "base/dialogs.h"
#include "base/vb_text.h"
#include "check_posting.h"
#include "journal.h"
#include "ledger/engine/database.h"
#include "payment_answer.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

/// A field as a message shows it: a carriage return left at the end of a line is no part of it.
QString shown(const QString& field)
{
    QString text = field;
    text.remove(u'\r');
    return Vb::trim(text);
}

/// Deletes the entered checks marked "X" with one statement: the file's write lock is taken once,
/// and no row is read back one by one only to be tested.
void removePostedEnteredChecks(Database& db)
{
    db.execute(QStringLiteral("DELETE FROM CheckEntered WHERE CkType = 'X'"));
}

} // namespace

ResultPostingOutcome PostProcessedPayments(Database& db, Dialogs& dialogs, bool& cancelAllPosting,
                                           const QString& answerFilePath)
{
    cancelAllPosting = false;
    if (!QFileInfo::exists(answerFilePath)) {
        dialogs.message(QStringLiteral("Could not find the payment file: ") +
                            QDir::toNativeSeparators(answerFilePath),
                        QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return ResultPostingOutcome::FileMissing;
    }
    const AnswerFile answers = AnswerFile::read(answerFilePath);

    // The journal lives beside the answer file, in the working folder, and is read once for the run.
    Journal journal(db, QFileInfo(answerFilePath).absolutePath());
    journal.beginRun({QString::fromLatin1(Journal::AnswersRun), answerFilePath, {}, 0, {}});
    const QHash<QString, JournalEntry> posted = journal.entries(QString::fromLatin1(Journal::CheckKind));

    CheckPostingSets sets(db);
    QStringList passedOver;
    QStringList notAccepted;
    for (const AnswerFile::Line& line : answers.lines()) {
        const PaymentAnswer answer(line);
        if (!answer.accepted()) {
            notAccepted.append(answer.passedOver(QStringLiteral("paid \"%1\", result \"%2\"")
                                                     .arg(shown(line.field(4)), shown(line.field(5)))));
            continue;
        }

        if (!answer.namesCheck()) {
            passedOver.append(answer.passedOver(PaymentAnswer::namesNoCheckReason()));
            continue;
        }
        const QString checkId = answer.checkId();
        // A payment the journal holds was posted by this program, whatever the entered checks say
        // now: posting it again would pay its lines into the ledgers twice.
        if (const auto entry = posted.constFind(answer.key()); entry != posted.constEnd()) {
            passedOver.append(answer.passedOver(answer.postedBeforeReason(*entry)));
            continue;
        }
        const CheckPostingRoad road{PaymentTypeMark::Ach, &journal, answer.key()};
        switch (PostEnteredCheck(db, dialogs, sets, cancelAllPosting, answer.kind(), checkId, road)) {
        case CheckPostingOutcome::Missing:
            passedOver.append(
                answer.passedOver(QStringLiteral("no entered check %1 was found").arg(Vb::valText(checkId))));
            break;
        case CheckPostingOutcome::AlreadyPosted:
            passedOver.append(answer.passedOver(
                QStringLiteral("entered check %1 was already posted").arg(Vb::valText(checkId))));
            break;
        case CheckPostingOutcome::Changed:
            passedOver.append(
                answer.passedOver(QStringLiteral("entered check %1 was changed by another program while "
                                                 "it was asked for; run the posting again to confirm it")
                                      .arg(Vb::valText(checkId))));
            break;
        default:
            break;
        }
        if (cancelAllPosting)
            return ResultPostingOutcome::Cancelled;
    }

    removePostedEnteredChecks(db);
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
    return ResultPostingOutcome::Completed;
}
