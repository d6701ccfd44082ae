#include "result_posting.h"

#include "base/dialogs.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "check_posting.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct PassedOver {
    int line;
    QString key;
    QString reason;
};

QString passedOverText(const QList<PassedOver>& lines)
{
    QStringList text{QStringLiteral("These accepted payments in the payment file were not posted:")};
    for (const PassedOver& p : lines)
        text.append(QStringLiteral("Line %1, payment key %2: %3").arg(p.line).arg(p.key, p.reason));
    return text.join(u'\r');
}

void removePostedEnteredChecks(Database& db)
{
    Recordset entered = db.openRecordset(QStringLiteral("CheckEntered"));
    if (entered.recordCount() <= 0)
        return;
    for (entered.moveFirst(); !entered.eof(); entered.moveNext())
        if (entered.field(QStringLiteral("CkType")).toText() == u"X")
            entered.deleteRecord();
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
    const QStringList lines = TextFile::read(answerFilePath).split(u'\n');

    CheckPostingSets sets(db);
    QList<PassedOver> passedOver;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (Vb::trim(line).isEmpty())
            break;
        const QStringList fields = line.split(u'|');
        const auto field = [&](int number) {
            return number <= fields.size() ? fields[number - 1] : QString();
        };
        if (field(5) != u"ACCEPT" || field(4) != u"Y")
            continue;

        const QString key = field(7);
        const int lineNumber = int(i + 1);
        const qsizetype b = Vb::inStr(key, u"B", 2);
        if (b == 0) {
            passedOver.append(
                {lineNumber, key.trimmed(),
                 QStringLiteral("the key has no \"B\" after its first letter, so it names no check")});
            continue;
        }
        const QString kind = Vb::left(key, 1);
        const QString checkId = Vb::mid(key, b + 1);
        switch (PostEnteredCheck(db, dialogs, sets, cancelAllPosting, kind, checkId, CheckPostingRoad{})) {
        case CheckPostingOutcome::Missing:
            passedOver.append({lineNumber, key.trimmed(),
                               QStringLiteral("no entered check %1 was found").arg(Vb::valText(checkId))});
            break;
        case CheckPostingOutcome::AlreadyPosted:
            passedOver.append(
                {lineNumber, key.trimmed(),
                 QStringLiteral("entered check %1 was already posted").arg(Vb::valText(checkId))});
            break;
        default:
            break;
        }
        if (cancelAllPosting)
            return ResultPostingOutcome::Cancelled;
    }

    removePostedEnteredChecks(db);
    if (!passedOver.isEmpty())
        dialogs.message(passedOverText(passedOver), QStringLiteral("Paywick"), Dialogs::Icon::Information);
    dialogs.message(
        QStringLiteral("Process Complete - if any transactions did not get posted with Paywick be sure to "
                       "correct the error and try again or process them manually."),
        QStringLiteral("Payment Distribution Notice"), Dialogs::Icon::Information);
    return ResultPostingOutcome::Completed;
}
