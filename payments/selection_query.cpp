/*
 * Builds the payment screen's listing query: entered checks joined by trimmed payee name to owners
 * enrolled for ACH, then by UNION ALL to vendors enrolled for ACH, with an ORDER BY picked from a
 * small table by option name. Owner rows carry the negated OwnerID as IDField, vendor rows the
 * VenID.
 */
#include "selection_query.h"

namespace SelectionQuery {

namespace {

struct SortClause {
    const char* option;
    const char* clause;
};

// "Entry Order" has no clause: the database's own order.
constexpr SortClause sortClauses[] = {
    {"Date", " ORDER BY CheckEntered.CkDate,CheckEntered.CkPayee"},
    {"Payee", " ORDER BY CheckEntered.CkPayee,CheckEntered.CkDate"},
    {"Amount", " ORDER BY CheckEntered.CkAmount,CheckEntered.CkDate"},
};

// The option must match exactly, case included; "Entry Order", an empty or any unknown option
// returns an empty string, so text() appends no ORDER BY.
QString orderBy(const QString& sortOption)
{
    for (const SortClause& c : sortClauses) {
        if (sortOption == QLatin1StringView(c.option))
            return QString::fromLatin1(c.clause);
    }
    return {};
}

} // namespace

QStringList sortOptions()
{
    return {QStringLiteral("Payee"), QStringLiteral("Date"), QStringLiteral("Amount"),
            QStringLiteral("Entry Order")};
}

// The WHERE follows the vendor SELECT, so it filters only the vendor half, while the ORDER BY
// appended last sorts the whole union. A check whose payee matches several enrolled owners or
// vendors comes back once per match. Example: text("Date") ends with "WHERE CKVendorID = -1 ORDER
// BY CheckEntered.CkDate,CheckEntered.CkPayee".
QString text(const QString& sortOption, int vendorCheckFlag)
{
    return QStringLiteral("SELECT CheckEntered.*,Val(Owners.OwnerID * -1) as IDField, Owners.OLastName1, "
                          "Owners.OFirstName1") +
           QStringLiteral(" FROM CheckEntered INNER JOIN Owners ON (((Trim(CheckEntered.CkPayee) = "
                          "Trim(Owners.OFirstName1 + \" \" + Owners.OLastName1) AND Owners.OACH = 'Y' AND "
                          "Trim(Owners.OACHID) <> ''))") +
           QStringLiteral(" OR ((Trim(CheckEntered.CkPayee) = Trim(Owners.OFirstName2 + \" \" + "
                          "Owners.OLastName2) AND Owners.OACH = 'Y')))") +
           QStringLiteral(" UNION ALL") +
           QStringLiteral(
               " SELECT CheckEntered.*, Vendors.VenID as IDField, Vendors.VenName, Vendors.VenContact "
               "FROM CheckEntered INNER JOIN Vendors ON (Trim(CheckEntered.CkPayee) = "
               "Trim(Vendors.VenName + \" \") AND Vendors.VACH = 'Y' AND Trim(Vendors.VACHID) <> '')") +
           QStringLiteral(" WHERE CKVendorID = ") + QString::number(vendorCheckFlag) + orderBy(sortOption);
}

} // namespace SelectionQuery
