// Runs pwcrv-cli's post-rent in this process and kills itself with SIGKILL the moment the n-th row
// is added to the named table: in the middle of the posting run.
//
//   rent_crash_child TABLE N pwcrv-cli-arguments...
#include "app/command_line.h"

#include <QCoreApplication>
#include <QTextStream>

#include <sqlite3.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

std::string watchedTable;
int rowsLeft = 0;

void killOnRow(void*, int operation, const char*, const char* table, sqlite3_int64)
{
    if (operation == SQLITE_INSERT && watchedTable == table && --rowsLeft == 0)
        ::kill(::getpid(), SIGKILL);
}

// Every connection the program opens gets the hook, the ledger's included.
int installHook(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    sqlite3_update_hook(db, killOnRow, nullptr);
    return SQLITE_OK;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4)
        return 2;
    QCoreApplication app(argc, argv);
    watchedTable = argv[1];
    rowsLeft = std::atoi(argv[2]);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installHook));
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return CommandLine::run(arguments, out, err);
}
