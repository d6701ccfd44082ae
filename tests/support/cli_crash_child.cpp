// Runs a pwcrv-cli command in this process and kills itself with SIGKILL at a chosen point of its
// writes:
//
//   cli_crash_child TABLE N args...        the moment the n-th row is added to the named table
//   cli_crash_child @commit N args...      as the n-th transaction starts to commit
//   cli_crash_child @committed N args...   once the n-th transaction has committed (WAL mode only)
//
// A run that is never killed ends with the command's own exit status.
#include "app/cli/command_line.h"

#include <QCoreApplication>
#include <QTextStream>

#include <sqlite3.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

std::string watched;
int eventsLeft = 0;

void countDown()
{
    if (--eventsLeft == 0)
        ::kill(::getpid(), SIGKILL);
}

void onRow(void*, int operation, const char*, const char* table, sqlite3_int64)
{
    if (operation == SQLITE_INSERT && watched == table)
        countDown();
}

int onCommit(void*)
{
    countDown();
    return 0;
}

int onCommitted(void*, sqlite3*, const char*, int)
{
    countDown();
    return SQLITE_OK;
}

// SQLite sets its own WAL hook (the automatic checkpoint) after the automatic extensions have run,
// so the hook that sees a finished commit is set as each commit begins.
int beforeCommitted(void* db)
{
    sqlite3_wal_hook(static_cast<sqlite3*>(db), onCommitted, nullptr);
    return 0;
}

// Every connection the program opens gets the hook, the ledger's included.
int installHook(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    if (watched == "@commit")
        sqlite3_commit_hook(db, onCommit, nullptr);
    else if (watched == "@committed")
        sqlite3_commit_hook(db, beforeCommitted, db);
    else
        sqlite3_update_hook(db, onRow, nullptr);
    return SQLITE_OK;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4)
        return 2;
    QCoreApplication app(argc, argv);
    watched = argv[1];
    eventsLeft = std::atoi(argv[2]);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installHook));
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return CommandLine::run(arguments, out, err);
}
