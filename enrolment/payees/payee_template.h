#pragma once

#include "payee_kind.h"

#include <QString>
#include <QStringList>

class Database;
class Dialogs;
struct PayeeSettings;

/// The spreadsheet template in which the user types each participating payee's bank routing and
/// account numbers: one line of 31 comma-terminated fields per owner or vendor marked "Y", with
/// placeholders where the bank details go.
namespace PayeeTemplate {

/// Fields of a template line (and of the upload file made from it), counted from 1.
constexpr int FieldCount = 31;
constexpr int LineNumberField = 1;
constexpr int SiteIdField = 2;
constexpr int PayeeKeyField = 13;
constexpr int RoutingField = 19;
constexpr int AccountField = 20;

QString routingPlaceholder();
QString accountPlaceholder();

/// Each field followed by the separator, so the line ends with one.
QString joinFields(const QStringList& fields, QChar separator);

/// The template's lines for every participating payee of the kind, in the table's order.
QStringList lines(PayeeKind kind, Database& db, const QString& siteId);

/// The question asked before a template the user may have filled in is replaced.
QString overwriteQuestion();
/// Asks the overwrite question; true on Yes.
bool confirmOverwrite(Dialogs& dialogs);

/// Writes the template of the kind into the working folder, replacing an earlier one, and tells the
/// user where it is. File and ledger failures go to the caller; an earlier file is then kept whole.
void create(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs);

} // namespace PayeeTemplate

/// The owner and vendor templates under the names the screens call them by.
void CreateOwnerTemplate(PayeeSettings& settings, Dialogs& dialogs);
void CreateVendorTemplate(PayeeSettings& settings, Dialogs& dialogs);
