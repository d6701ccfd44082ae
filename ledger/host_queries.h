#pragma once

#include <QString>

/// Query texts that several parts of the program share, kept exactly as the host writes them.
namespace HostQueries {

/// Every tenant with its unit, property and owner: the set the payment import matches against and
/// the tenant screens and files list.
inline QString tenantJoin()
{
    return QStringLiteral("SELECT DISTINCTROW Owners.*, Properties.*, Tenants.*, Units.* FROM (Owners INNER "
                          "JOIN (Properties INNER "
                          "JOIN Tenants ON Properties.PropID = Tenants.TPropID) ON Owners.OwnerID = "
                          "Properties.POwnerID) INNER JOIN "
                          "Units ON Tenants.TenantID = Units.UTenantID");
}

} // namespace HostQueries
