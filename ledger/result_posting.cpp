#include "result_posting.h"

#include "answer_posting.h"

ResultPostingOutcome PostProcessedPayments(Database& db, Dialogs& dialogs, bool& cancelAllPosting,
                                           const QString& answerFilePath)
{
    AnswerPostingOptions options;
    options.askPerPayment = true;
    options.mark = PaymentTypeMark::Ach;
    switch (PostAnswerFile(db, dialogs, answerFilePath, options, cancelAllPosting).outcome) {
    case AnswerPostingResult::Outcome::Cancelled:
        return ResultPostingOutcome::Cancelled;
    case AnswerPostingResult::Outcome::FileMissing:
        return ResultPostingOutcome::FileMissing;
    case AnswerPostingResult::Outcome::Completed:
    case AnswerPostingResult::Outcome::Declined:
        break;
    }
    return ResultPostingOutcome::Completed;
}
