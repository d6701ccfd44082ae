#pragma once

#include <QString>
#include <QStringList>

/// The query that lists the entered checks of enrolled owners and vendors on the payment screen.
namespace SelectionQuery {

/// The sort options, in the order the screen offers them.
QStringList sortOptions();

/// The host's own query text for a sort option ("Payee", "Date", "Amount", "Entry Order"), built from
/// its pieces exactly as the host builds it; vendorCheckFlag is the value the vendor half compares
/// CKVendorID with. An unknown option appends no ORDER BY, as "Entry Order" does.
QString text(const QString& sortOption, int vendorCheckFlag = -1);

} // namespace SelectionQuery
