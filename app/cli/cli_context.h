#pragma once

#include "app/argument_reader.h"

#include <QStringList>
#include <QTextStream>

class ConsoleDialogs;
class Platform;
struct Settings;

/// What a command of pwcrv-cli works with once start-up has finished.
struct CliContext {
    Settings& settings;
    ConsoleDialogs& dialogs;
    Platform& platform;
    QTextStream& out;
    QTextStream& err;

    /// Reports bad usage of a command (exit status 2).
    int usage(const QString& problem) const;
};

/// One command of pwcrv-cli that runs after start-up. Each subsystem keeps its commands in its own
/// app/cli/cli_*.cpp file and lists them in the table of command_line.cpp.
struct CliCommand {
    const char* name;
    /// The help's words for it: its arguments, two blanks, then what it does (only the latter when it
    /// takes no arguments).
    const char* usage;
    int (*run)(const QStringList& args, CliContext& context);
    /// The options the command reads with its own ArgumentReader, so that an unknown one is told
    /// before start-up; none for a command that reads its words itself.
    QList<ArgumentReader::Option> (*options)() = nullptr;
};
