/*
 * Implements the posting-history commands over the host database that start-up opened, reached
 * through context.settings.HostDatabase. history lists the runs. report prints one run's payment
 * lines through RunReport and can write them as CSV or PDF. reverse-payment and reverse-run hand
 * the work to PaymentReversal with the dialogs and the work folder. A run that does not exist, or
 * a reversal that was refused, gives exit status 1.
 */
#include "cli_history.h"

#include "cli_context.h"
#include "command_line.h"
#include "ledger/payment_reversal.h"
#include "ledger/posting_history.h"
#include "ledger/run_report.h"
#include "settings.h"
#include "ui/console_dialogs.h"

#include <optional>

namespace CliHistory {

namespace {

// Only a positive whole number is a run: "12" gives 12, while "0", "-3" and "abc" give nullopt.
std::optional<std::int64_t> runNumber(const QString& text)
{
    bool ok = false;
    const std::int64_t run = text.toLongLong(&ok);
    return ok && run > 0 ? std::optional(run) : std::nullopt;
}

// Only a Refused reversal is a failure; every other outcome exits 0.
int reversalStatus(const ReversalResult& result)
{
    return result.outcome == ReversalResult::Outcome::Refused ? CommandLine::Failure : CommandLine::Success;
}

} // namespace

int history(const QStringList& args, CliContext& context)
{
    if (!args.isEmpty())
        return context.usage(QStringLiteral("history takes no arguments"));
    // One line per run, in the order runs() returns them, with the eight fields joined by '|'.
    for (const PostingRunRecord& run : PostingHistory(*context.settings.HostDatabase).runs())
        context.out << QStringList{QString::number(run.runId),
                                   run.kind,
                                   run.startedAt,
                                   run.sourceFile,
                                   QString::number(run.payments),
                                   run.total.toText(Currency::Format::General),
                                   run.deposit,
                                   run.reversedByText()}
                           .join(u'|')
                    << Qt::endl;
    return CommandLine::Success;
}

int report(const QStringList& args, CliContext& context)
{
    std::optional<std::int64_t> runId;
    QString pdf;
    QString csv;
    // Arguments are read by hand. --pdf and --csv take the next word, the first other word is the
    // run, and a second one is refused. Example: "7 --csv out.csv" gives run 7 and CSV file
    // out.csv.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--pdf" || args[i] == u"--csv") {
            if (i + 1 >= args.size())
                return context.usage(args[i] + QStringLiteral(" needs a file"));
            QString& target = args[i] == u"--pdf" ? pdf : csv;
            // A repeated --pdf or --csv replaces the earlier file.
            target = args[++i];
        } else if (args[i].startsWith(u"--")) {
            return context.usage(QStringLiteral("unknown option ") + args[i]);
        } else if (!runId) {
            runId = runNumber(args[i]);
            if (!runId)
                return context.usage(QStringLiteral("report takes a run number, not '") + args[i] + u'\'');
        } else {
            return context.usage(QStringLiteral("report takes one RUN"));
        }
    }
    if (!runId)
        return context.usage(QStringLiteral("report needs a RUN"));
    const PostingHistory history(*context.settings.HostDatabase);
    const std::optional<PostingRunRecord> run = history.run(*runId);
    // A run number that is well formed but not in the history is shown as a message box and exits
    // 1.
    if (!run) {
        context.dialogs.message(QStringLiteral("There is no posting run %1.").arg(*runId),
                                QStringLiteral("Paywick"), Dialogs::Icon::Exclamation);
        return CommandLine::Failure;
    }
    const RunReport report(*run, history.payments(*runId));
    for (const PostedPaymentRecord& payment : report.payments())
        context.out << report.paymentLine(payment) << Qt::endl;
    // The files are written only after every payment line has been printed, the CSV before the
    // PDF.
    if (!csv.isEmpty())
        report.writeCsv(csv);
    if (!pdf.isEmpty())
        report.writePdf(pdf);
    return CommandLine::Success;
}

int reversePayment(const QStringList& args, CliContext& context)
{
    if (args.size() != 1)
        return context.usage(QStringLiteral("reverse-payment takes one GATEWAYID"));
    PaymentReversal reversal(*context.settings.HostDatabase, context.dialogs, context.settings.WorkFolder);
    return reversalStatus(reversal.reversePayment(args[0]));
}

int reverseRun(const QStringList& args, CliContext& context)
{
    // A wrong number of words and a run that is not a positive number both count as bad usage.
    const std::optional<std::int64_t> runId = args.size() == 1 ? runNumber(args[0]) : std::nullopt;
    if (!runId)
        return context.usage(QStringLiteral("reverse-run takes one RUN number"));
    PaymentReversal reversal(*context.settings.HostDatabase, context.dialogs, context.settings.WorkFolder);
    return reversalStatus(reversal.reverseRun(*runId));
}

} // namespace CliHistory
