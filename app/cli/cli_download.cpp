/*
 * Implements import-rent and post-rent over DownloadReview, the model behind the rent review
 * screen. Both commands build the review from the rent collection settings and the console
 * dialogs, then call start. start reads the words with parse, checks FILE against the
 * virtual-server setting and loads the report. import-rent then prints every row and the totals.
 * post-rent applies the row deletions and the deposit, remark and fee choices to the loaded review
 * before it updates the ledgers. The RentOptions that parse fills carry the words from one step to
 * the next.
 */
#include "cli_download.h"

#include "app/argument_reader.h"
#include "app/rent_collection.h"
#include "app/settings.h"
#include "cli_context.h"
#include "command_line.h"
#include "download/download_review.h"
#include "download/review_column.h"
#include "tools/platform.h"
#include "ui/console_dialogs.h"

#include <algorithm>
#include <optional>

namespace CliDownload {

namespace {

// The optional members stay empty when their option is not given, so the review keeps its own
// setting for them. deleteRows holds the 1-based row numbers as typed, possibly repeated and in
// any order.
struct RentOptions {
    QString file;
    std::optional<QString> deposit;
    bool noDeposit = false;
    std::optional<int> remarkChoice;
    std::optional<QString> remark;
    bool mgmtFees = false;
    QList<int> deleteRows;
};

/// Reads the arguments; an error text on bad usage. The import takes no option.
std::optional<QString> parse(const QString& command, const QStringList& args, bool posting,
                             RentOptions* options)
{
    // importRentOptions is empty, so any option given to import-rent comes back from the reader as
    // an unknown option.
    ArgumentReader reader(posting ? postRentOptions() : importRentOptions());
    if (const QString problem = reader.read(args); !problem.isEmpty())
        return problem;
    // Zero positional words also pass here: whether FILE is required depends on the virtual-server
    // setting, which start checks.
    if (reader.positional().size() > 1)
        return command + QStringLiteral(" takes one FILE");
    // value(0) gives an empty string when no word was given, and start reads that as "no FILE".
    options->file = reader.positional().value(0);
    if (!posting)
        return std::nullopt;
    options->noDeposit = reader.isSet(QStringLiteral("no-deposit"));
    options->mgmtFees = reader.isSet(QStringLiteral("mgmt-fees"));
    if (reader.isSet(QStringLiteral("deposit")))
        options->deposit = reader.value(QStringLiteral("deposit"));
    if (reader.isSet(QStringLiteral("remark")))
        options->remark = reader.value(QStringLiteral("remark"));
    if (reader.isSet(QStringLiteral("remark-choice"))) {
        const QString choice = reader.value(QStringLiteral("remark-choice"));
        // Only these exact texts pass, so "01" is refused even though toInt would read it as 1.
        if (choice != u"0" && choice != u"1" && choice != u"2")
            return QStringLiteral("--remark-choice takes 0, 1 or 2");
        options->remarkChoice = choice.toInt();
    }
    // Every occurrence of the option is read, so "--delete-rows 1,4 --delete-rows 7" collects 1, 4
    // and 7. SkipEmptyParts drops the empty pieces of "1,,4" or of a trailing comma.
    for (const QString& list : reader.values(QStringLiteral("delete-rows")))
        for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int row = part.trimmed().toInt(&ok);
            // Each piece must be a whole number of at least 1, so "0" or "x" ends the reading as
            // bad usage.
            if (!ok || row < 1)
                return QStringLiteral("--delete-rows takes row numbers such as 1,4,7");
            options->deleteRows.append(row);
        }
    if (options->deposit && options->noDeposit)
        return QStringLiteral("--deposit and --no-deposit cannot be used together");
    return std::nullopt;
}

/// Starts the command: reads the arguments, checks the FILE against the installation and loads the
/// report; the exit status when the command ends there.
std::optional<int> start(const QString& command, const QStringList& args, bool posting, CliContext& context,
                         DownloadReview& review, RentOptions* options)
{
    // The parse problem becomes bad usage, which exits with status 2.
    if (const auto problem = parse(command, args, posting, options))
        return context.usage(*problem);
    const bool virtualServer = context.settings.OnVirtualServer;
    if (virtualServer && !options->file.isEmpty())
        return context.usage(command + QStringLiteral(" takes no FILE on the virtual server: the report is "
                                                      "taken from the download folder"));
    if (!virtualServer && options->file.isEmpty())
        return context.usage(command + QStringLiteral(" needs the report's FILE"));
    // FILE reaches the load through the console dialogs, as the answer they give when a file is to
    // be opened, not as an argument to load.
    if (!virtualServer)
        context.dialogs.setOpenFileAnswer(options->file);
    // nullopt tells the caller to go on with the loaded report. A declined load ends the command
    // with success, and any other outcome ends it with failure.
    switch (review.load()) {
    case DownloadReview::LoadOutcome::Loaded:
        return std::nullopt;
    case DownloadReview::LoadOutcome::Declined:
        return CommandLine::Success;
    default:
        return CommandLine::Failure;
    }
}

} // namespace

QList<ArgumentReader::Option> importRentOptions()
{
    return {};
}

QList<ArgumentReader::Option> postRentOptions()
{
    return {{QStringLiteral("deposit"), QStringLiteral("NUMBER")},
            {QStringLiteral("no-deposit"), {}},
            {QStringLiteral("remark-choice"), QStringLiteral("0|1|2")},
            {QStringLiteral("remark"), QStringLiteral("TEXT")},
            {QStringLiteral("mgmt-fees"), {}},
            {QStringLiteral("delete-rows"), QStringLiteral("LIST")}};
}

int importRent(const QStringList& args, CliContext& context)
{
    RentOptions options;
    DownloadReview review(rentCollectionSettings(context.settings, context.platform), context.dialogs);
    if (const auto status = start(QStringLiteral("import-rent"), args, false, context, review, &options))
        return *status;
    // Rows and columns are 1-based here. Each line holds the cells from column 1 up to
    // DownloadColumnTransType, joined by "|".
    for (int r = 1; r <= review.count(); ++r) {
        QStringList cells;
        for (int c = 1; c <= DownloadColumnTransType; ++c)
            cells.append(review.cell(r, c));
        context.out << cells.join(u'|') << u'\n';
    }
    context.out << review.paymentsCaption() << Qt::endl
                << "Total of Paywick Payments: " << review.totalCaption() << Qt::endl;
    return CommandLine::Success;
}

int postRent(const QStringList& args, CliContext& context)
{
    RentOptions options;
    DownloadReview review(rentCollectionSettings(context.settings, context.platform), context.dialogs);
    if (const auto status = start(QStringLiteral("post-rent"), args, true, context, review, &options))
        return *status;

    // Row numbers are those of the grid as loaded, so the rows go from the bottom up.
    QList<int> rows = options.deleteRows;
    // Sorting from high to low and then removing adjacent repeats turns 4,1,4,7 into 7,4,1.
    // Deleting row 7 first leaves rows 4 and 1 at their loaded numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Every number is checked before any row is deleted, so an out-of-range row leaves the review
    // as it was loaded.
    for (int row : rows)
        if (row > review.count())
            return context.usage(QStringLiteral("--delete-rows: there is no row %1; the list has %2")
                                     .arg(row)
                                     .arg(review.count()));
    for (int row : rows)
        review.deleteRow(row);

    if (options.noDeposit)
        review.setCreateDeposit(false);
    // A deposit text that setDepositText refuses ends the command with failure, before anything is
    // posted.
    if (options.deposit && !review.setDepositText(*options.deposit))
        return CommandLine::Failure;
    if (options.remarkChoice)
        review.setRemarkChoice(*options.remarkChoice);
    if (options.remark)
        review.setRemarkText(*options.remark);
    // This is called on every run, so leaving out --mgmt-fees sets the choice to false rather than
    // keeping the review's own setting.
    review.setPostMgmtFees(options.mgmtFees);
    // When nothing is left to post, because every row was deleted or the report was empty, the
    // command succeeds without updating the ledgers.
    if (review.count() == 0)
        return CommandLine::Success;
    switch (review.updateLedgers()) {
    case DownloadReview::UpdateOutcome::Posted:
    case DownloadReview::UpdateOutcome::NothingToPost:
    // A posting the user does not confirm still counts as success; only the other outcomes fail.
    case DownloadReview::UpdateOutcome::NotConfirmed:
        return CommandLine::Success;
    default:
        return CommandLine::Failure;
    }
}

} // namespace CliDownload
