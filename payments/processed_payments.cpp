/*
 * Runs the shared answer-file posting with the payment screen's fixed options and reduces its
 * result to the screen's own summary.
 */
#include "processed_payments.h"

#include "ledger/answer_posting.h"

namespace {

constexpr int lockMilliseconds = 200;

} // namespace

ProcessedPaymentsResult PostCheck(Database& db, Dialogs& dialogs, const QString& answerFilePath)
{
    AnswerPostingOptions options;
    options.askPerPayment = false;
    options.confirmFirst = true;
    options.groupMilliseconds = lockMilliseconds;
    options.mark = PaymentTypeMark::Unset;
    options.boxPerRejection = true;
    options.runKind = QString::fromLatin1(Journal::ProcessedRun);
    bool cancelAllPosting = false;
    const AnswerPostingResult run = PostAnswerFile(db, dialogs, answerFilePath, options, cancelAllPosting);
    ProcessedPaymentsResult result;
    // Only FileMissing and Declined are told apart here; any other outcome leaves both flags
    // false, and the counts carry the result.
    result.fileMissing = run.outcome == AnswerPostingResult::Outcome::FileMissing;
    result.declined = run.outcome == AnswerPostingResult::Outcome::Declined;
    result.posted = run.posted;
    result.rejected = run.rejected;
    result.passedOver = run.passedOver;
    return result;
}
