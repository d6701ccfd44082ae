/*
 * Parses pwcrv-cli's arguments by hand and runs one command. run takes the leading words that
 * start with "--" as global options, up to the first other word, which names the command; every
 * later word goes to the command. ConsoleDialogs is set up to answer questions from --yes,
 * --answers and --site-id. sample-installation then runs at once, while every other command runs
 * only after Startup::FormLoad reaches Ready on the chosen folder and gets a CliContext. The help
 * text is built from the same commands table.
 */
#include "command_line.h"

#include "cli_context.h"
#include "cli_download.h"
#include "cli_history.h"
#include "cli_payees.h"
#include "cli_payments.h"
#include "cli_tenants.h"
#include "error_report.h"
#include "menu_commands.h"
#include "sample/sample_installation.h"
#include "settings.h"
#include "startup.h"
#include "tools/console_platform.h"
#include "ui/console_dialogs.h"

#include <QCoreApplication>
#include <QDir>

#include <optional>

namespace CommandLine {

namespace {

// Prints each name=value pair in the order Settings::listing gives them; any argument is bad
// usage.
int printSettings(const QStringList& args, CliContext& context)
{
    if (!args.isEmpty())
        return context.usage(QStringLiteral("settings takes no arguments"));
    for (const auto& [name, value] : context.settings.listing())
        context.out << name << u'=' << value << Qt::endl;
    return Success;
}

// Only the FileMissing outcome exits with 1; every other outcome of posting counts as the command
// running to its end.
int postAnswers(const QStringList& args, CliContext& context)
{
    if (!args.isEmpty())
        return context.usage(QStringLiteral("post-answers takes no arguments"));
    return MenuCommands::postProcessedPayments(context.settings, context.dialogs) ==
                   ResultPostingOutcome::FileMissing
               ? Failure
               : Success;
}

/// Every command that runs after start-up, in the order the help lists them.
const CliCommand commands[] = {
    {"settings", "print every process-wide setting", printSettings},
    {"post-answers", "post the processor's answer file, asking about each payment, as the menu's button does",
     postAnswers},
    // Rent collection.
    {"import-rent", "[FILE]  load the tenant payment report and print its review rows",
     CliDownload::importRent},
    {"post-rent",
     "[FILE] [--deposit NUMBER | --no-deposit] [--remark-choice 0|1|2] [--remark TEXT] [--mgmt-fees] "
     "[--delete-rows LIST]  post the tenant payment report to the ledgers",
     CliDownload::postRent},
    // Posting history.
    {"history",
     "print the posting runs, newest first: RunID|Kind|StartedAt|SourceFile|Payments|Total|"
     "Deposit|ReversedBy",
     CliHistory::history},
    {"report", "RUN [--pdf FILE] [--csv FILE]  print a run's payments; write its report as PDF or CSV",
     CliHistory::report},
    {"reverse-payment", "GATEWAYID  take one posted rent payment back off the ledgers (a returned payment)",
     CliHistory::reversePayment},
    {"reverse-run", "RUN  take every payment of a rent run not yet reversed back off the ledgers",
     CliHistory::reverseRun},
    // Owner and vendor payment batches.
    {"select-payments", "[--sort Payee|Date|Amount|Entry]: list the payments that can be selected",
     CliPayments::selectPayments},
    {"make-batch", "ACH|CC [--sort S] [--select all|CKID,...]: write the payment batch file of the selection",
     CliPayments::makeBatch},
    {"post-processed", "post the processor's answer file as the payment screen does",
     CliPayments::postProcessed},
    // Tenant enrolment.
    {"tenants", "[--show paywick|all] [--sort \"Owner Name\"|...]  list the tenant participation grid",
     CliTenants::list},
    {"set-paywick", "TENANTID=Y|N|D ... | --all Y|N  mark tenants as the grid does, then save and exit",
     CliTenants::setPaywick},
    {"export-tenants", "write PaywickExport.csv for a merge letter (the Export button)",
     CliTenants::exportTenants},
    // Owner and vendor enrolment.
    {"owners", "[--show paywick|all] [--sort name|number|paywick]  list the owners of the participation grid",
     CliPayees::owners},
    {"vendors",
     "[--show paywick|all] [--sort name|number|paywick]  list the vendors of the participation grid",
     CliPayees::vendors},
    {"set-ach", "owner|vendor ID=Y|N ...  mark owners or vendors as paid by ACH, then close the grid",
     CliPayees::setAch},
    {"make-template", "owner|vendor  write the enrolment template", CliPayees::makeTemplate},
    {"convert-template", "owner|vendor  check the filled-in template and write the upload file",
     CliPayees::convertTemplate},
    {"import-tokens", "owner|vendor  store the processor's tokens from its answer file",
     CliPayees::importTokens},
};

/// One entry of the help: the command with its arguments, wrapped before an option where the
/// line grows long, and what it does on the line below.
void helpEntry(QString& text, const QString& command, const QString& what)
{
    // Only a word that starts with '[' may begin a new line, and only when adding it with its
    // blank would pass 96 columns, so a line can still run past the width.
    constexpr qsizetype width = 96;
    const QString indent = QStringLiteral("      ");
    QString line = QStringLiteral("  ");
    for (const QString& word : command.split(u' ', Qt::SkipEmptyParts)) {
        // fresh holds while the line has only blanks, at the start and after a wrap, so that word
        // gets no blank before it and never wraps.
        const bool fresh = line.trimmed().isEmpty();
        if (!fresh && word.startsWith(u'[') && line.size() + 1 + word.size() > width) {
            text += line + u'\n';
            // A wrapped line is indented by twelve blanks, twice the indent of the description.
            line = indent + indent;
        } else if (!fresh && !line.endsWith(u' ')) {
            line += u' ';
        }
        line += word;
    }
    text += line + u'\n';
    // An empty description adds no second line.
    if (!what.isEmpty())
        text += indent + what + u'\n';
}

// The full help: the usage line, the global options, the exit statuses, then every table command
// in table order, with sample-installation last.
QString usageText()
{
    QString text = QStringLiteral(
        "usage: pwcrv-cli [--folder DIR] [--yes | --answers LIST] [--site-id TEXT] COMMAND [ARGS...]\n"
        "\n"
        "  --folder DIR     the program folder that holds rmdatafl.mdb (default: the folder of pwcrv-cli)\n"
        "  --yes            answer Yes to every question\n"
        "  --answers LIST   answer the questions in the order they are asked, such as Y,N,C\n"
        "  --site-id TEXT   answer the box that asks for the company's SiteID\n"
        "\n"
        "Exit status: 0 done, 1 a failure it reported, 2 bad usage, 3 a question with no answer,\n"
        "4 start-up did not finish.\n"
        "\n"
        "commands:\n");
    // Each usage string holds the arguments, then two blanks or ": ", then the description, and
    // the earlier separator wins. Example: "[FILE]  load ..." gives "import-rent [FILE]" and "load
    // ...".
    for (const CliCommand& command : commands) {
        // A usage line holds the arguments, then two blanks or a colon, then what the command does;
        // a command without arguments has the second part alone.
        const QString usage = QString::fromUtf8(command.usage);
        qsizetype split = usage.indexOf(QStringLiteral("  "));
        const qsizetype colon = usage.indexOf(QStringLiteral(": "));
        if (colon >= 0 && (split < 0 || colon < split))
            split = colon;
        const QString name = QString::fromUtf8(command.name);
        if (split < 0)
            helpEntry(text, name, usage);
        else
            helpEntry(text, name + u' ' + usage.left(split), usage.mid(split + 1).trimmed());
    }
    // sample-installation has no table entry because it runs without start-up, so its help line is
    // written out here.
    helpEntry(text, QStringLiteral("sample-installation DIR [--tenants N] [--seed S]"),
              QStringLiteral("write a sample program folder"));
    return text;
}

// Linear, case-sensitive search on the exact name; returns null when no entry matches.
const CliCommand* findCommand(const QString& name)
{
    for (const CliCommand& command : commands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// answers and siteId are optional so that an option left out can be told apart from one given with
// any text.
struct GlobalOptions {
    QString folder;
    bool yes = false;
    std::optional<QString> answers;
    std::optional<QString> siteId;
};

// Prints the problem and then the whole help to err, flushed at once, and gives exit status 2.
int usage(QTextStream& err, const QString& problem)
{
    err << "pwcrv-cli: " << problem << Qt::endl << usageText();
    err.flush();
    return Usage;
}

// Reads --tenants N (1 to 1000000) and --seed S (any unsigned 64-bit number), each followed by its
// value, plus exactly one folder. Example: "out --tenants 50" writes "out" with 50 tenants.
int sampleInstallation(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString folder;
    SampleOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--tenants" || arg == u"--seed") {
            if (i + 1 >= args.size())
                return usage(err, arg + QStringLiteral(" needs a number"));
            bool ok = false;
            const qulonglong value = args[++i].toULongLong(&ok);
            // The upper bound keeps the tenant count inside int for the cast below.
            if (!ok || (arg == u"--tenants" && (value < 1 || value > 1000000)))
                return usage(err, arg + QStringLiteral(" needs a whole number, not '") + args[i] + u'\'');
            if (arg == u"--tenants")
                options.tenants = int(value);
            else
                options.seed = value;
        } else if (arg.startsWith(u"--")) {
            return usage(err, QStringLiteral("unknown option ") + arg);
        } else if (folder.isEmpty()) {
            folder = arg;
        } else {
            return usage(err, QStringLiteral("more than one folder given"));
        }
    }
    if (folder.isEmpty())
        return usage(err, QStringLiteral("sample-installation needs a folder"));
    // Writes the sample folder and prints its absolute path, then the counts of what it wrote on
    // one line.
    const SampleSummary s = SampleInstallation::write(folder, options);
    out << "Sample installation written to " << QDir(folder).absolutePath() << Qt::endl
        << "owners=" << s.owners << " properties=" << s.properties << " tenants=" << s.tenants
        << " units=" << s.units << " vendors=" << s.vendors << " entered-checks=" << s.enteredChecks
        << " split-lines=" << s.splitLines << " export-lines=" << s.exportLines
        << " answer-lines=" << s.answerLines << Qt::endl;
    return Success;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    GlobalOptions global;
    qsizetype i = 0;
    // The loop stops at the first word that does not start with "--". That word is the command, so
    // options placed after it belong to the command.
    for (; i < arguments.size() && arguments[i].startsWith(u"--"); ++i) {
        const QString& arg = arguments[i];
        // Takes the next word as the value, whatever it holds, and moves i past it so the loop's
        // own step skips it.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (arg == u"--yes") {
            global.yes = true;
        } else if (arg == u"--folder" || arg == u"--answers" || arg == u"--site-id") {
            const auto v = value();
            if (!v)
                return usage(err, arg + QStringLiteral(" needs a value"));
            if (arg == u"--folder")
                global.folder = *v;
            else if (arg == u"--answers")
                global.answers = *v;
            else
                global.siteId = *v;
        } else if (arg == u"--help") {
            out << usageText();
            return Success;
        } else {
            // Any other word starting with "--" before the command is bad usage.
            return usage(err, QStringLiteral("unknown option ") + arg);
        }
    }
    // The conflict is checked before the list is parsed, so "--yes --answers X" reports the
    // conflict rather than a bad list.
    if (global.yes && global.answers)
        return usage(err, QStringLiteral("--yes and --answers cannot be used together"));
    QList<Dialogs::Answer> answers;
    if (global.answers && !ConsoleDialogs::parseAnswers(*global.answers, &answers))
        return usage(err, QStringLiteral("--answers takes a list such as Y,N,C"));
    // Only options were given, so no command was named.
    if (i >= arguments.size())
        return usage(err, QStringLiteral("no command given"));

    const QString command = arguments[i];
    const QStringList args = arguments.mid(i + 1);
    ConsoleDialogs dialogs(out);
    dialogs.setAnswers(answers);
    // The answers are set up before any question can be asked, including start-up's questions.
    dialogs.setAnswerYesToAll(global.yes);

    const CliCommand* const found = findCommand(command);
    if (!found && command != u"sample-installation")
        return usage(err, QStringLiteral("unknown command ") + command);
    // The SiteID answer is tied to the exact prompt text that start-up uses, so it answers only
    // that input box.
    if (global.siteId)
        dialogs.setInputAnswer(Startup::siteIdPrompt(), *global.siteId);

    try {
        // Run inside the try so that an unanswered question or a thrown failure in the sample
        // writer gets the same reporting as any other command.
        if (command == u"sample-installation")
            return sampleInstallation(args, out, err);

        // Every other command starts as the windowed program does.
        Settings settings;
        // A relative --folder is made absolute against the current directory.
        settings.ProgramFolder =
            QDir(global.folder.isEmpty() ? QCoreApplication::applicationDirPath() : global.folder)
                .absolutePath();
        ConsolePlatform platform(out);
        // No command runs on settings that start-up could not finish: it has said why.
        if (Startup::FormLoad(settings, dialogs, platform) != Startup::Outcome::Ready)
            return NoHostFile;
        CliContext context{settings, dialogs, platform, out, err};
        // found is non-null here, because the only name allowed through without an entry returned
        // above.
        return found->run(args, context);
    } catch (const UnansweredPrompt& prompt) {
        // Standard output is flushed first so that what the command already printed appears before
        // the error line.
        out.flush();
        // The host's boxes break lines with a bare carriage return, which a terminal would use to
        // write the next line over the first.
        err << "no answer for: " << Dialogs::withLineFeeds(prompt.prompt()) << Qt::endl;
        return Unanswered;
    } catch (const std::exception& error) {
        // As the windowed program does: the failure is shown, and nothing half-written stays behind.
        ErrorReport::show(dialogs, error);
        return Failure;
    }
}

} // namespace CommandLine

// Lets a command report bad usage through the same message and full help, written to the context's
// error stream.
int CliContext::usage(const QString& problem) const
{
    return CommandLine::usage(err, problem);
}
