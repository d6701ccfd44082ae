/*
 * Turns an exception into the message text and shows it. Engine and file failures give their
 * number and description, and a file failure also gives its path; anything else gives what()
 * decoded from the local 8-bit encoding. show() logs the same text under the startup category
 * before the box.
 */
#include "error_report.h"

#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/file_error.h"
#include "ledger/engine/engine_error.h"

namespace ErrorReport {

QString text(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return QStringLiteral("Error %1: %2").arg(engine->number()).arg(engine->description());
    // A file failure numbered 53 with description D and path P reads "Error 53: D: P".
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        return QStringLiteral("Error %1: %2: %3").arg(file->number()).arg(file->description(), file->path());
    return QStringLiteral("Error: %1").arg(QString::fromLocal8Bit(error.what()));
}

void show(Dialogs& dialogs, const std::exception& error)
{
    qCWarning(lcStartup).noquote() << text(error);
    dialogs.message(text(error), QStringLiteral("Paywick Error Message"), Dialogs::Icon::Information);
}

} // namespace ErrorReport
