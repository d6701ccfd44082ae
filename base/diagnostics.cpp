/*
 * Defines the program's logging categories, all off until a filter rule enables them, and a
 * message handler that writes every line it receives to standard error, prefixed with a UTC
 * timestamp and the category name; enableAll turns every category on.
 */
#include "diagnostics.h"

#include <QDateTime>

#include <cstdio>

// QtFatalMsg as the lowest level on means nothing is on until a rule says so.
Q_LOGGING_CATEGORY(lcStartup, "pwcrv.startup", QtFatalMsg)
Q_LOGGING_CATEGORY(lcLedger, "pwcrv.ledger", QtFatalMsg)
Q_LOGGING_CATEGORY(lcDownload, "pwcrv.download", QtFatalMsg)
Q_LOGGING_CATEGORY(lcPayments, "pwcrv.payments", QtFatalMsg)
Q_LOGGING_CATEGORY(lcEnrolment, "pwcrv.enrolment", QtFatalMsg)

namespace Diagnostics {

namespace {

void writeLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Warnings, critical and fatal messages are marked after the category; info and debug lines
    // are not.
    const char* level = type == QtInfoMsg || type == QtDebugMsg ? "" : " warning:";
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' ' +
                            (context.category ? context.category : "default") + level + ' ' +
                            message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    // Flushing puts each line out at once, before a possible abort.
    std::fflush(stderr);
    // A fatal message ends the program once its line is written.
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void install()
{
    qInstallMessageHandler(writeLine);
}

void enableAll()
{
    QLoggingCategory::setFilterRules(QStringLiteral("pwcrv.*=true"));
}

} // namespace Diagnostics
