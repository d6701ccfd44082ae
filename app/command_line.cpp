#include "command_line.h"

#include "error_report.h"
#include "menu_commands.h"
#include "sample/sample_installation.h"
#include "settings.h"
#include "startup.h"
#include "tools/system_platform.h"
#include "ui/console_dialogs.h"

#include <QCoreApplication>
#include <QDir>

#include <optional>

namespace CommandLine {

namespace {

const char* const usageText =
    "usage: pwcrv-cli [--folder DIR] [--yes | --answers LIST] [--site-id TEXT] COMMAND [ARGS...]\n"
    "commands:\n"
    "  settings                                          print every process-wide setting\n"
    "  post-answers                                      post the processor's answer file\n"
    "  sample-installation DIR [--tenants N] [--seed S]   write a sample program folder\n";

struct GlobalOptions {
    QString folder;
    bool yes = false;
    std::optional<QString> answers;
    std::optional<QString> siteId;
};

int usage(QTextStream& err, const QString& problem)
{
    err << "pwcrv-cli: " << problem << Qt::endl << usageText;
    err.flush();
    return Usage;
}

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
    for (; i < arguments.size() && arguments[i].startsWith(u"--"); ++i) {
        const QString& arg = arguments[i];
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
            out << usageText;
            return Success;
        } else {
            return usage(err, QStringLiteral("unknown option ") + arg);
        }
    }
    if (global.yes && global.answers)
        return usage(err, QStringLiteral("--yes and --answers cannot be used together"));
    QList<Dialogs::Answer> answers;
    if (global.answers && !ConsoleDialogs::parseAnswers(*global.answers, &answers))
        return usage(err, QStringLiteral("--answers takes a list such as Y,N,C"));
    if (i >= arguments.size())
        return usage(err, QStringLiteral("no command given"));

    const QString command = arguments[i];
    const QStringList args = arguments.mid(i + 1);
    ConsoleDialogs dialogs(out);
    dialogs.setAnswers(answers);
    dialogs.setAnswerYesToAll(global.yes);

    if (command != u"sample-installation" && command != u"settings" && command != u"post-answers")
        return usage(err, QStringLiteral("unknown command ") + command);
    if (command != u"sample-installation" && !args.isEmpty())
        return usage(err, command + QStringLiteral(" takes no arguments"));
    if (global.siteId)
        dialogs.setInputAnswer(Startup::siteIdPrompt(), *global.siteId);

    try {
        if (command == u"sample-installation")
            return sampleInstallation(args, out, err);

        // Every other command starts as the windowed program does.
        Settings settings;
        settings.ProgramFolder =
            QDir(global.folder.isEmpty() ? QCoreApplication::applicationDirPath() : global.folder)
                .absolutePath();
        SystemPlatform platform;
        if (Startup::FormLoad(settings, dialogs, platform) == Startup::Outcome::EndProgram)
            return NoHostFile;

        if (command == u"settings") {
            for (const auto& [name, value] : settings.listing())
                out << name << u'=' << value << Qt::endl;
            return Success;
        }

        if (!settings.HostDatabase) {
            dialogs.message(Startup::ledgerNotOpenText(), QStringLiteral("Paywick"),
                            Dialogs::Icon::Information);
            return Failure;
        }
        return MenuCommands::postProcessedPayments(settings, dialogs) == ResultPostingOutcome::FileMissing
                   ? Failure
                   : Success;
    } catch (const UnansweredPrompt& prompt) {
        out.flush();
        err << "no answer for: " << prompt.prompt() << Qt::endl;
        return Unanswered;
    } catch (const std::exception& error) {
        // As the windowed program does: the failure is shown, and nothing half-written stays behind.
        ErrorReport::show(dialogs, error);
        return Failure;
    }
}

} // namespace CommandLine
