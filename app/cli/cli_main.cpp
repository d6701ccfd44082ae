/*
 * Starts pwcrv-cli: installs diagnostics, names the application and its version, passes the
 * arguments after the program's name to CommandLine::run, flushes both streams and returns its
 * status.
 */
#include "app/cli/command_line.h"
#include "base/diagnostics.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    Diagnostics::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pwcrv-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PWCRV_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = CommandLine::run(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return status;
}
