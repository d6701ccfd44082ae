/*
 * Parses pwcrv-cli's arguments and runs one command. run reads the global options with an
 * ArgumentReader and answers --help and --version before anything else. It then sets up a
 * ConsoleDialogs that answers questions from --yes, --answers and --site-id, and checks the chosen
 * command's own options before start-up. sample-installation runs without a program folder. Every
 * other command needs Startup::FormLoad to reach Ready on a Settings whose ProgramFolder is the
 * given folder or the executable's folder, and then its table entry's run function gets a
 * CliContext over those objects. The help is built from the same commands table.
 */
#include "command_line.h"

#include "app/argument_reader.h"
#include "app/menu_commands.h"
#include "app/settings.h"
#include "app/startup.h"
#include "base/diagnostics.h"
#include "cli_context.h"
#include "cli_download.h"
#include "cli_history.h"
#include "cli_payees.h"
#include "cli_payments.h"
#include "cli_tenants.h"
#include "sample/sample_installation.h"
#include "tools/console_platform.h"
#include "ui/console_dialogs.h"
#include "ui/error_report.h"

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

// Only the FileMissing outcome of posting exits with 1; every other outcome the posting reports
// counts as the command running to its end.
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
     CliDownload::importRent, CliDownload::importRentOptions},
    {"post-rent",
     "[FILE] [--deposit NUMBER | --no-deposit] [--remark-choice 0|1|2] [--remark TEXT] [--mgmt-fees] "
     "[--delete-rows LIST]  post the tenant payment report to the ledgers",
     CliDownload::postRent, CliDownload::postRentOptions},
    // Posting history.
    {"history",
     "print the posting runs, newest first: RunID|Kind|StartedAt|SourceFile|Payments|Total|"
     "Deposit|ReversedBy",
     CliHistory::history},
    {"report", "RUN [--pdf FILE] [--csv FILE]  print a run's payments; write its report as PDF or CSV",
     CliHistory::report, CliHistory::reportOptions},
    {"reverse-payment", "GATEWAYID  take one posted rent payment back off the ledgers (a returned payment)",
     CliHistory::reversePayment},
    {"reverse-run", "RUN  take every payment of a rent run not yet reversed back off the ledgers",
     CliHistory::reverseRun},
    // Owner and vendor payment batches.
    {"select-payments", "[--sort Payee|Date|Amount|Entry]: list the payments that can be selected",
     CliPayments::selectPayments, CliPayments::selectOptions},
    {"make-batch", "ACH|CC [--sort S] [--select all|CKID,...]: write the payment batch file of the selection",
     CliPayments::makeBatch, CliPayments::batchOptions},
    {"post-processed", "post the processor's answer file as the payment screen does",
     CliPayments::postProcessed},
    // Tenant enrolment.
    {"tenants", "[--show paywick|all] [--sort \"Owner Name\"|...]  list the tenant participation grid",
     CliTenants::list, CliTenants::listOptions},
    {"set-paywick", "TENANTID=Y|N|D ... | --all Y|N  mark tenants as the grid does, then save and exit",
     CliTenants::setPaywick, CliTenants::setPaywickOptions},
    {"export-tenants", "write PaywickExport.csv for a merge letter (the Export button)",
     CliTenants::exportTenants},
    // Owner and vendor enrolment.
    {"owners", "[--show paywick|all] [--sort name|number|paywick]  list the owners of the participation grid",
     CliPayees::owners, CliPayees::listOptions},
    {"vendors",
     "[--show paywick|all] [--sort name|number|paywick]  list the vendors of the participation grid",
     CliPayees::vendors, CliPayees::listOptions},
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
    // blank would pass 96 columns. Other words never wrap, so a line can run past the width.
    constexpr qsizetype width = 96;
    const QString indent = QStringLiteral("      ");
    QString line = QStringLiteral("  ");
    for (const QString& word : command.split(u' ', Qt::SkipEmptyParts)) {
        // fresh holds while the line has only its leading blanks, at the start and right after a
        // wrap, so the first word on such a line gets no blank before it and never wraps.
        const bool fresh = line.trimmed().isEmpty();
        if (!fresh && word.startsWith(u'[') && line.size() + 1 + word.size() > width) {
            text += line + u'\n';
            // A wrapped line is indented by twelve blanks, twice the indent of the description
            // line.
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

// Shared by the full help and by each command's own help, so both start with the same usage lines.
const QString globalUsage = QStringLiteral("usage: pwcrv-cli [--folder DIR] [--yes | --answers LIST] "
                                           "[--site-id TEXT] [--verbose]\n"
                                           "                 COMMAND [ARGS...]\n");

/// A command's help: its usage line and what it does.
void commandEntry(QString& text, const QString& name, const QString& usage)
{
    // A usage line holds the arguments, then two blanks or a colon, then what the command does;
    // a command without arguments has the second part alone.
    qsizetype split = usage.indexOf(QStringLiteral("  "));
    // Example: "[FILE]  load the ..." splits at the double blank into "[FILE]" and "load the ...";
    // "[--sort Payee|Date|Amount|Entry]: list ..." has no double blank, so it splits at the colon.
    const qsizetype colon = usage.indexOf(QStringLiteral(": "));
    // The earlier separator wins, so a ": " that comes after the double blank stays in the
    // description.
    if (colon >= 0 && (split < 0 || colon < split))
        split = colon;
    if (split < 0)
        helpEntry(text, name, usage);
    else
        helpEntry(text, name + u' ' + usage.left(split), usage.mid(split + 1).trimmed());
}

// sample-installation has no entry in commands because it runs without start-up. Its usage lives
// here so that the full help and its --help print the same text.
const char sampleUsage[] = "DIR [--tenants N] [--seed S]  write a sample program folder";

// The full help: the usage lines, the global options, the exit statuses, then every table command
// in table order, with sample-installation last.
QString usageText()
{
    QString text =
        globalUsage +
        QStringLiteral(
            "       pwcrv-cli COMMAND --help | --help | --version\n"
            "\n"
            "  --folder DIR     the program folder that holds rmdatafl.mdb (default: the folder of "
            "pwcrv-cli)\n"
            "  --yes            answer Yes to every question\n"
            "  --answers LIST   answer the questions in the order they are asked, such as Y,N,C\n"
            "  --site-id TEXT   answer the box that asks for the company's SiteID\n"
            "  --verbose        print what the program does to standard error, one time-stamped line each\n"
            "  --help           print this help; after a command, that command's help\n"
            "  --version        print the program's version\n"
            "\n"
            "Exit status: 0 done, 1 a failure it reported, 2 bad usage, 3 a question with no answer,\n"
            "4 start-up did not finish.\n"
            "\n"
            "commands:\n");
    for (const CliCommand& command : commands)
        commandEntry(text, QString::fromUtf8(command.name), QString::fromUtf8(command.usage));
    commandEntry(text, QStringLiteral("sample-installation"), QString::fromUtf8(sampleUsage));
    return text;
}

/// The help of one command, which needs no program folder.
QString commandHelp(const QString& name, const CliCommand* command)
{
    // A null command stands for sample-installation. run reaches this only after it has refused
    // every other unknown name.
    QString text = globalUsage + u'\n';
    commandEntry(text, name, QString::fromUtf8(command ? command->usage : sampleUsage));
    return text;
}

// Linear, case-sensitive search on the exact name. Returns null when no entry matches, which run
// treats as an unknown command unless the name is sample-installation.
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

// Takes --tenants N, which must be 1 to 1000000, and --seed S, which may be any unsigned 64-bit
// number, plus exactly one folder. Example: "out --tenants 0" is bad usage; "out --seed 42" writes
// "out" with seed 42.
int sampleInstallation(const QStringList& args, QTextStream& out, QTextStream& err)
{
    ArgumentReader reader(
        {{QStringLiteral("tenants"), QStringLiteral("N")}, {QStringLiteral("seed"), QStringLiteral("S")}});
    if (const QString problem = reader.read(args); !problem.isEmpty())
        return usage(err, problem);
    SampleOptions options;
    // Each option goes through the same check. name is the option without its dashes, and an
    // option not given keeps SampleOptions' default.
    for (const QString& name : {QStringLiteral("tenants"), QStringLiteral("seed")}) {
        if (!reader.isSet(name))
            continue;
        const QString text = reader.value(name);
        bool ok = false;
        const qulonglong value = text.toULongLong(&ok);
        // The upper bound keeps the tenant count inside int for the cast below.
        if (!ok || (name == u"tenants" && (value < 1 || value > 1000000)))
            return usage(err, QStringLiteral("--%1 needs a whole number, not '%2'").arg(name, text));
        if (name == u"tenants")
            options.tenants = int(value);
        else
            options.seed = value;
    }
    if (reader.positional().size() > 1)
        return usage(err, QStringLiteral("more than one folder given"));
    const QString folder = reader.positional().value(0);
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

// The order of the checks matters. Bad global options, --help, --version and a missing or unknown
// command are all handled before any folder is touched. A command's --help and its option errors
// are handled before start-up too. Start-up runs only for a command that is going to run.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    ArgumentReader reader({{QStringLiteral("folder"), QStringLiteral("DIR")},
                           {QStringLiteral("yes"), {}},
                           {QStringLiteral("answers"), QStringLiteral("LIST")},
                           {QStringLiteral("site-id"), QStringLiteral("TEXT")},
                           {QStringLiteral("verbose"), {}},
                           {QStringLiteral("help"), {}},
                           {QStringLiteral("version"), {}}},
                          true);
    if (const QString problem = reader.read(arguments); !problem.isEmpty())
        return usage(err, problem);
    // --help wins over --version and over any command that follows it.
    if (reader.isSet(QStringLiteral("help"))) {
        out << usageText();
        return Success;
    }
    if (reader.isSet(QStringLiteral("version"))) {
        out << "pwcrv-cli " << Settings::version() << Qt::endl;
        return Success;
    }
    // Turned on before start-up so that start-up itself is traced to standard error.
    if (reader.isSet(QStringLiteral("verbose")))
        Diagnostics::enableAll();
    GlobalOptions global;
    global.folder = reader.value(QStringLiteral("folder"));
    // "--folder=" with nothing after it would quietly open the program's own folder instead.
    if (reader.isSet(QStringLiteral("folder")) && global.folder.isEmpty())
        return usage(err, QStringLiteral("--folder needs a folder"));
    global.yes = reader.isSet(QStringLiteral("yes"));
    if (reader.isSet(QStringLiteral("answers")))
        global.answers = reader.value(QStringLiteral("answers"));
    if (reader.isSet(QStringLiteral("site-id")))
        global.siteId = reader.value(QStringLiteral("site-id"));
    const QStringList words = reader.positional();
    // The conflict is checked before the list is parsed, so "--yes --answers X" reports the
    // conflict rather than a bad list.
    if (global.yes && global.answers)
        return usage(err, QStringLiteral("--yes and --answers cannot be used together"));
    QList<Dialogs::Answer> answers;
    if (global.answers && !ConsoleDialogs::parseAnswers(*global.answers, &answers))
        return usage(err, QStringLiteral("--answers takes a list such as Y,N,C"));
    if (words.isEmpty())
        return usage(err, QStringLiteral("no command given"));

    // The first positional word names the command, and every word after it goes to that command.
    const QString command = words.front();
    const QStringList args = words.mid(1);
    ConsoleDialogs dialogs(out);
    // The answers are set up before any question can be asked, including start-up's questions.
    dialogs.setAnswers(answers);
    dialogs.setAnswerYesToAll(global.yes);

    const CliCommand* const found = findCommand(command);
    if (!found && command != u"sample-installation")
        return usage(err, QStringLiteral("unknown command ") + command);
    // "--help" anywhere among the command's arguments prints only that command's help and exits 0,
    // without reading the folder.
    if (args.contains(QStringLiteral("--help"))) {
        out << commandHelp(command, found);
        return Success;
    }
    // An option the command does not know is bad usage whatever the folder holds: said before start-up.
    if (found && found->options) {
        ArgumentReader commandReader(found->options());
        if (const QString problem = commandReader.read(args); !problem.isEmpty()) {
            err << "pwcrv-cli: " << problem << Qt::endl << commandHelp(command, found);
            err.flush();
            return Usage;
        }
    }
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
