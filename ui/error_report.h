#pragma once

#include <QString>

#include <exception>

class Dialogs;

/// How the program tells a failure that has no message of its own: its number and description
/// under the title "Paywick Error Message".
namespace ErrorReport {

/// "Error <number>: <description>" for a failure of the ledger engine or of the file system (with
/// the file's path), the failure's own words for anything else.
QString text(const std::exception& error);

void show(Dialogs& dialogs, const std::exception& error);

} // namespace ErrorReport
