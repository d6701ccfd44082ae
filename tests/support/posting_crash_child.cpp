// Posts a program folder's answer file, answering Yes to every question, and kills itself with
// SIGKILL the moment the n-th printed distribution line is written: in the middle of a check, after
// its printed check and before the rest of its lines.
//
//   posting_crash_child FOLDER N
#include "ledger/engine/database.h"
#include "ledger/result_posting.h"
#include "ui/console_dialogs.h"

#include <QDir>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int linesLeft = 0;

void killOnPrintedLine(void*, int operation, const char*, const char* table, sqlite3_int64)
{
    if (operation == SQLITE_INSERT && std::strcmp(table, "SplitPrintedChecks") == 0 && --linesLeft == 0)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    linesLeft = std::atoi(argv[2]);
    Database db(folder.filePath(QStringLiteral("rmdatafl.mdb")));
    sqlite3_update_hook(db.handle(), killOnPrintedLine, nullptr);
    QTextStream out(stdout);
    ConsoleDialogs dialogs(out);
    dialogs.setAnswerYesToAll(true);
    bool cancelAllPosting = false;
    PostProcessedPayments(db, dialogs, cancelAllPosting,
                          folder.filePath(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")));
    return 0;
}
