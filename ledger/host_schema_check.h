#pragma once

#include <QStringList>

class Database;

/// What the postings rely on in the host's ledger file beyond its tables and fields: the named
/// indexes that seeks go through, and CkID and TransID as keys that the database assigns (a key
/// the file does not assign would leave a posted check with a Null CkID).
namespace HostSchemaCheck {

/// One phrase for each thing the file lacks ("the index TenantIDIndex on Tenants (TenantID)"),
/// in a fixed order; empty when the file has them all.
QStringList missing(Database& db);

} // namespace HostSchemaCheck
