/*
 * Implements history, report, reverse-payment and reverse-run over the host database named in the
 * settings. Each command checks its own words first and returns bad usage before it builds
 * PostingHistory or PaymentReversal. Run numbers go through runNumber. The reversal commands turn
 * their result into an exit status through reversalStatus, so a refusal is a failure and not bad
 * usage.
 */
#include "cli_history.h"

#include "app/settings.h"
#include "cli_context.h"
#include "command_line.h"
#include "ledger/payment_reversal.h"
#include "ledger/posting_history.h"
#include "ledger/run_report.h"
#include "ui/console_dialogs.h"

#include <optional>

namespace CliHistory {

namespace {

std::optional<std::int64_t> runNumber(const QString& text)
{
    bool ok = false;
    const std::int64_t run = text.toLongLong(&ok);
    // The text must be a 64-bit integer greater than zero, so "0", "-3" and "12a" all give
    // nullopt.
    return ok && run > 0 ? std::optional(run) : std::nullopt;
}

int reversalStatus(const ReversalResult& result)
{
    // Only a refused reversal fails; every other outcome counts as success.
    return result.outcome == ReversalResult::Outcome::Refused ? CommandLine::Failure : CommandLine::Success;
}

} // namespace

int history(const QStringList& args, CliContext& context)
{
    if (!args.isEmpty())
        return context.usage(QStringLiteral("history takes no arguments"));
    // Prints one line for each run, with eight fields joined by "|": the id, kind, start time,
    // source file, payment count, total, deposit and reversal text.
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
    ArgumentReader reader(reportOptions());
    if (const QString problem = reader.read(args); !problem.isEmpty())
        return context.usage(problem);
    // Options may come before or after RUN, since the reader is not told to stop at the first
    // positional word.
    const QStringList words = reader.positional();
    if (words.isEmpty())
        return context.usage(QStringLiteral("report needs a RUN"));
    if (words.size() > 1)
        return context.usage(QStringLiteral("report takes one RUN"));
    const std::optional<std::int64_t> runId = runNumber(words[0]);
    if (!runId)
        return context.usage(QStringLiteral("report takes a run number, not '") + words[0] + u'\'');
    // value is empty when the option is absent, and the empty text is what skips writing that file
    // below.
    const QString pdf = reader.value(QStringLiteral("pdf"));
    const QString csv = reader.value(QStringLiteral("csv"));
    const PostingHistory history(*context.settings.HostDatabase);
    const std::optional<PostingRunRecord> run = history.run(*runId);
    // The words themselves were valid, so an unknown run is told through the dialogs and returns
    // failure rather than bad usage.
    if (!run) {
        context.dialogs.message(QStringLiteral("There is no posting run %1.").arg(*runId),
                                QStringLiteral("Paywick"), Dialogs::Icon::Exclamation);
        return CommandLine::Failure;
    }
    const RunReport report(*run, history.payments(*runId));
    for (const PostedPaymentRecord& payment : report.payments())
        context.out << report.paymentLine(payment) << Qt::endl;
    // The payment lines are printed before either file is written, and the CSV is written before
    // the PDF.
    if (!csv.isEmpty())
        report.writeCsv(csv);
    if (!pdf.isEmpty())
        report.writePdf(pdf);
    return CommandLine::Success;
}

int reversePayment(const QStringList& args, CliContext& context)
{
    // GATEWAYID is passed on as text, without any check of its form here.
    if (args.size() != 1)
        return context.usage(QStringLiteral("reverse-payment takes one GATEWAYID"));
    PaymentReversal reversal(*context.settings.HostDatabase, context.dialogs, context.settings.WorkFolder);
    return reversalStatus(reversal.reversePayment(args[0]));
}

int reverseRun(const QStringList& args, CliContext& context)
{
    // Anything other than exactly one positive number gives the same usage message.
    const std::optional<std::int64_t> runId = args.size() == 1 ? runNumber(args[0]) : std::nullopt;
    if (!runId)
        return context.usage(QStringLiteral("reverse-run takes one RUN number"));
    PaymentReversal reversal(*context.settings.HostDatabase, context.dialogs, context.settings.WorkFolder);
    return reversalStatus(reversal.reverseRun(*runId));
}

QList<ArgumentReader::Option> reportOptions()
{
    return {{QStringLiteral("pdf"), QStringLiteral("FILE")}, {QStringLiteral("csv"), QStringLiteral("FILE")}};
}

} // namespace CliHistory
