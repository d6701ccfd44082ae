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

/// The same rows in an SQLite form the file can answer quickly. The host's text joins every check to
/// every owner and compares trimmed names, which SQLite can only run as a nested loop (seconds on a
/// large ledger); here each enrolled owner's two names and each enrolled vendor's name are trimmed
/// once into keys, and the checks are joined to those keys. The rows, their columns and their
/// values are those of the host's text, names and marks compared without regard to case as the
/// host's engine compares text; the payee's name sorts the same way, and rows with equal sort
/// values may come in another order.
QString plan(const QString& sortOption, int vendorCheckFlag = -1);

} // namespace SelectionQuery
