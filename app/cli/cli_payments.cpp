/*
 * Implements select-payments, make-batch and post-processed over MakePayments, the payment
 * screen's model. parse reads the sort, the mode and the selection into Options. Each command then
 * builds MakePayments with the host database, dialogs and platform, plus a function that gives the
 * batch settings for the mode. loadSorted loads the screen and lists its rows in the order asked
 * for. make-batch then selects rows, prints the ambiguous checks and the total, and writes the
 * batch file.
 */
#include "cli_payments.h"

#include "app/argument_reader.h"
#include "app/payment_wiring.h"
#include "app/settings.h"
#include "base/dialogs.h"
#include "cli_context.h"
#include "command_line.h"
#include "payments/make_payments.h"
#include "payments/selection_query.h"
#include "ui/console_dialogs.h"

namespace CliPayments {

namespace {

/// "--sort" takes the option list's own texts; "Entry" stands for "Entry Order".
std::optional<QString> sortOption(const QString& value)
{
    // The match is case-insensitive, and the option's own spelling is returned, so "amount"
    // matches only if sortOptions holds a text equal to it apart from case.
    if (value.compare(u"Entry", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Entry Order");
    for (const QString& option : SelectionQuery::sortOptions())
        if (value.compare(option, Qt::CaseInsensitive) == 0)
            return option;
    return std::nullopt;
}

// sort starts as "Payee", the order the load lists by. mode stays empty until ACH or CC is read,
// and select stays absent unless --select is given.
struct Options {
    QString sort = QStringLiteral("Payee");
    QString mode;
    std::optional<QString> select;
};

/// Reads "--sort S" and, where allowed, a mode and "--select LIST"; returns the usage problem.
std::optional<QString> parse(const QStringList& args, bool batch, Options& options)
{
    ArgumentReader reader(batch ? batchOptions() : selectOptions());
    if (const QString problem = reader.read(args); !problem.isEmpty())
        return problem;
    if (reader.isSet(QStringLiteral("sort"))) {
        const QString value = reader.value(QStringLiteral("sort"));
        const std::optional<QString> option = sortOption(value);
        if (!option)
            return QStringLiteral("--sort takes Payee, Date, Amount or Entry, not '") + value + u'\'';
        options.sort = *option;
    }
    if (batch && reader.isSet(QStringLiteral("select")))
        options.select = reader.value(QStringLiteral("select"));
    // Only make-batch takes a positional word, and only one: an exactly spelled ACH or CC. "ACH
    // CC" therefore gives "unexpected argument CC".
    for (const QString& word : reader.positional()) {
        if (batch && options.mode.isEmpty() && (word == u"ACH" || word == u"CC"))
            options.mode = word;
        else
            return QStringLiteral("unexpected argument ") + word;
    }
    if (batch && options.mode.isEmpty())
        return QStringLiteral("make-batch needs ACH or CC");
    return std::nullopt;
}

/// Loads the screen as the window does, then lists its rows in the order asked for.
void loadSorted(MakePayments& screen, const QString& sort)
{
    // setSortOption acts as the second run. It is skipped only when the load already listed the
    // rows in the order asked for.
    screen.load();
    // The load lists the rows by payee; a failure it passed over is reported by the second run.
    if (sort != screen.sortOption() || !screen.isListed())
        screen.setSortOption(sort);
}

} // namespace

QList<ArgumentReader::Option> selectOptions()
{
    return {{QStringLiteral("sort"), QStringLiteral("S")}};
}

QList<ArgumentReader::Option> batchOptions()
{
    // make-batch takes select-payments' options plus --select.
    return selectOptions() +
           QList<ArgumentReader::Option>{{QStringLiteral("select"), QStringLiteral("LIST")}};
}

int selectPayments(const QStringList& args, CliContext& context)
{
    Options options;
    if (const auto problem = parse(args, false, options))
        return context.usage(*problem);
    MakePayments screen(*context.settings.HostDatabase, context.dialogs, context.platform,
                        [&] { return batchSettingsOf(context.settings, QString()); });
    loadSorted(screen, options.sort);
    const RecordsetModel& grid = screen.grid();
    // Each row becomes one line of its cells in the grid's column order, joined by "|".
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (column > 0)
                context.out << u'|';
            context.out << grid.value(row, column);
        }
        context.out << u'\n';
    }
    return CommandLine::Success;
}

int makeBatch(const QStringList& args, CliContext& context)
{
    Options options;
    if (const auto problem = parse(args, true, options))
        return context.usage(*problem);
    QList<qint64> checkIds;
    // "all" in any case selects every row; any other value is read as a comma-separated list of
    // CkIDs, with empty pieces skipped.
    const bool all = options.select && options.select->compare(u"all", Qt::CaseInsensitive) == 0;
    if (options.select && !all)
        for (const QString& item : options.select->split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = item.trimmed().toLongLong(&ok);
            // A piece that is not a whole number is bad usage, reported before the screen is
            // built.
            if (!ok)
                return context.usage(QStringLiteral("--select takes all or a list of CkIDs, not '") + item +
                                     u'\'');
            checkIds.append(id);
        }

    MakePayments screen(*context.settings.HostDatabase, context.dialogs, context.platform,
                        [&] { return batchSettingsOf(context.settings, options.mode); });
    loadSorted(screen, options.sort);
    if (all)
        screen.selectAll();
    // An ID that is not listed is bad usage. Rows already selected stay selected, but no batch
    // file is written.
    for (const qint64 id : checkIds)
        if (!screen.selectCheck(id))
            return context.usage(QStringLiteral("no listed payment has CkID %1").arg(id));
    // The line the window shows under its grid, selected or not.
    for (const QString& line : screen.ambiguousChecks())
        context.out << line << Qt::endl;
    // The total is printed only when at least one row is selected; otherwise the label is followed
    // by an empty line.
    context.out << "Total Amount to be Paid: "
                << (screen.selectedRows().count() ? screen.totalText() : QString()) << Qt::endl;
    return screen.createPaymentFile() == BatchOutcome::Written ? CommandLine::Success : CommandLine::Failure;
}

int postProcessed(const QStringList& args, CliContext& context)
{
    if (!args.isEmpty())
        return context.usage(QStringLiteral("post-processed takes no arguments"));
    MakePayments screen(*context.settings.HostDatabase, context.dialogs, context.platform,
                        [&] { return batchSettingsOf(context.settings, QString()); });
    screen.load();
    // The screen is loaded before posting. Only a missing answer file fails, and every other
    // result of the posting counts as success.
    return screen.postProcessedPayments().fileMissing ? CommandLine::Failure : CommandLine::Success;
}

} // namespace CliPayments
