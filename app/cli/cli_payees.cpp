/*
 * Implements the owner and vendor commands. Each command reads the kind of payee with kindOf and
 * builds PayeeSettings from the application settings. It then hands the kind, the settings and the
 * console dialogs to one enrolment class: PayeeUpdate for the grid and its marks, and
 * PayeeActivation, PayeeTemplateConversion or PayeeTokenImport for the other commands. Words are
 * checked before any of these classes is built, so bad usage returns before any enrolment work
 * begins.
 */
#include "cli_payees.h"

#include "app/payee_wiring.h"
#include "cli_context.h"
#include "cli_grid_options.h"
#include "command_line.h"
#include "enrolment/payees/payee_activation.h"
#include "enrolment/payees/payee_template_conversion.h"
#include "enrolment/payees/payee_token_import.h"
#include "enrolment/payees/payee_update.h"
#include "ui/console_dialogs.h"

#include <optional>

namespace CliPayees {

namespace {

std::optional<PayeeKind> kindOf(const QString& word)
{
    // The match is exact and case-sensitive, so "Owner" is not a kind.
    if (word == u"owner")
        return PayeeKind::Owner;
    if (word == u"vendor")
        return PayeeKind::Vendor;
    return std::nullopt;
}

int listRows(PayeeKind kind, const QStringList& args, CliContext& context)
{
    const QString name = kind == PayeeKind::Owner ? QStringLiteral("owners") : QStringLiteral("vendors");
    GridListOptions options;
    // The short words are in the order of the screen's sort options, so "--sort number" picks
    // index 1. The screen's own option texts are accepted as well.
    const QStringList sortWords{QStringLiteral("name"), QStringLiteral("number"), QStringLiteral("paywick")};
    if (const QString problem = options.read(args, PayeeUpdate::sortOptionsOf(kind), sortWords);
        !problem.isEmpty())
        return context.usage(name + u' ' + problem);
    PayeeSettings settings = payeeSettingsOf(context.settings);
    PayeeUpdate screen(kind, settings, context.dialogs);
    if (options.display)
        screen.setDisplayOption(*options.display == GridListOptions::ShowParticipants ? 0 : 1);
    if (options.sort)
        screen.setSortOption(*options.sort);
    for (const QString& row : screen.rowTexts())
        context.out << row << u'\n';
    return CommandLine::Success;
}

/// The one argument that names the kind of payee.
std::optional<PayeeKind> kindArgument(const QStringList& args, const char* command, CliContext& context)
{
    // kindArgument reports the usage problem itself, so its callers return CommandLine::Usage
    // without reporting it again.
    const auto kind = args.size() == 1 ? kindOf(args[0]) : std::nullopt;
    if (!kind)
        context.usage(QString::fromLatin1(command) + QStringLiteral(" takes owner or vendor"));
    return kind;
}

} // namespace

QList<ArgumentReader::Option> listOptions()
{
    return GridListOptions::options(true);
}

int owners(const QStringList& args, CliContext& context)
{
    return listRows(PayeeKind::Owner, args, context);
}

int vendors(const QStringList& args, CliContext& context)
{
    return listRows(PayeeKind::Vendor, args, context);
}

int setAch(const QStringList& args, CliContext& context)
{
    // The first word is the kind, and every word after it is an ID=MARK pair.
    const auto kind = args.isEmpty() ? std::nullopt : kindOf(args[0]);
    QList<std::pair<qint64, QString>> marks;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(u'=');
        bool ok = false;
        // eq > 0 requires an ID before the '=', so "=Y" and "Y" are refused. The mark is
        // everything after the first '=', unchecked here: "5=" gives an empty mark, and enterMark
        // decides on it.
        const qint64 id = eq > 0 ? args[i].left(eq).toLongLong(&ok) : 0;
        if (!ok)
            return context.usage(QStringLiteral("set-ach takes ID=Y or ID=N, not '") + args[i] + u'\'');
        marks.append({id, args[i].mid(eq + 1)});
    }
    // This check comes after the pairs are read, so a bad pair is reported before a missing or
    // unknown kind.
    if (!kind || marks.isEmpty())
        return context.usage(QStringLiteral("set-ach takes owner|vendor ID=Y|N ..."));

    PayeeSettings settings = payeeSettingsOf(context.settings);
    PayeeUpdate screen(*kind, settings, context.dialogs);
    // The sort is fixed before any row is looked up, so the rows found in the check below and in
    // the edits come from the same order.
    screen.setSortOption(1);
    // Every ID is looked up before any mark is entered, so an unknown payee ends the command with
    // nothing edited.
    for (const auto& [id, mark] : marks)
        if (screen.rowOfPayee(id) < 0) {
            context.dialogs.message(
                QStringLiteral("There is no %1 %2.").arg(PayeeTraits::of(*kind).word.toLower()).arg(id),
                QStringLiteral("Paywick"), Dialogs::Icon::Information);
            return CommandLine::Failure;
        }
    bool allTaken = true;
    for (const auto& [id, mark] : marks)
        allTaken = screen.enterMark(screen.rowOfPayee(id), mark) && allTaken;
    // The grid is closed after all marks, even when some were refused; the status then reports the
    // refusal.
    screen.close();
    return allTaken ? CommandLine::Success : CommandLine::Failure;
}

int makeTemplate(const QStringList& args, CliContext& context)
{
    const auto kind = kindArgument(args, "make-template", context);
    if (!kind)
        return CommandLine::Usage;
    PayeeSettings settings = payeeSettingsOf(context.settings);
    // Once the kind has been read, make-template always reports success.
    PayeeActivation(*kind, settings, context.dialogs, context.platform).createTemplate();
    return CommandLine::Success;
}

int convertTemplate(const QStringList& args, CliContext& context)
{
    const auto kind = kindArgument(args, "convert-template", context);
    if (!kind)
        return CommandLine::Usage;
    PayeeSettings settings = payeeSettingsOf(context.settings);
    return PayeeTemplateConversion::convert(*kind, settings, context.dialogs, context.platform) ==
                   PayeeTemplateConversion::Outcome::Written
               ? CommandLine::Success
               : CommandLine::Failure;
}

int importTokens(const QStringList& args, CliContext& context)
{
    const auto kind = kindArgument(args, "import-tokens", context);
    if (!kind)
        return CommandLine::Usage;
    PayeeSettings settings = payeeSettingsOf(context.settings);
    return PayeeTokenImport::run(*kind, settings, context.dialogs) == PayeeTokenImport::Outcome::Imported
               ? CommandLine::Success
               : CommandLine::Failure;
}

} // namespace CliPayees
