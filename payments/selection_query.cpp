#include "selection_query.h"

namespace SelectionQuery {

namespace {

struct SortClauses {
    const char* option;
    /// In the host's own text.
    const char* host;
    /// In the plan, whose ORDER BY names result columns, as the ORDER BY of a UNION must, and sorts
    /// the payee's name as the host's engine sorts text: without regard to case.
    const char* plan;
};

// "Entry Order" has no clause: the database's own order.
constexpr SortClauses sortClauses[] = {
    {"Date", " ORDER BY CheckEntered.CkDate,CheckEntered.CkPayee",
     " ORDER BY CkDate, CkPayee COLLATE vb_text"},
    {"Payee", " ORDER BY CheckEntered.CkPayee,CheckEntered.CkDate",
     " ORDER BY CkPayee COLLATE vb_text, CkDate"},
    {"Amount", " ORDER BY CheckEntered.CkAmount,CheckEntered.CkDate", " ORDER BY CkAmount, CkDate"},
};

QString orderBy(const QString& sortOption, const char* SortClauses::*clause)
{
    for (const SortClauses& c : sortClauses) {
        if (sortOption == QLatin1StringView(c.option))
            return QString::fromLatin1(c.*clause);
    }
    return {};
}

} // namespace

QStringList sortOptions()
{
    return {QStringLiteral("Payee"), QStringLiteral("Date"), QStringLiteral("Amount"),
            QStringLiteral("Entry Order")};
}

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
           QStringLiteral(" WHERE CKVendorID = ") + QString::number(vendorCheckFlag) +
           orderBy(sortOption, &SortClauses::host);
}

QString plan(const QString& sortOption, int vendorCheckFlag)
{
    // An owner is keyed once by each name pair that can match: the first pair only with a token.
    // UNION (not UNION ALL) keeps an owner whose two pairs read alike from matching a check twice,
    // as the host's OR does. NULL names stay NULL keys, which match nothing, as in the host's text.
    // Every text comparison ignores case, as the host's engine compares text (collation vb_text):
    // a "y" enrolls, "ann lee" pays Ann Lee, and two pairs that differ only in case are one key.
    return QStringLiteral(
               "SELECT CheckEntered.*, Val(Owners.OwnerID * -1) AS IDField, Owners.OLastName1, "
               "Owners.OFirstName1 "
               "FROM (SELECT rowid AS OwnerRow, trim(OFirstName1 || ' ' || OLastName1) COLLATE vb_text AS "
               "NameKey FROM Owners "
               "WHERE OACH = 'Y' COLLATE vb_text AND trim(OACHID) <> '' "
               "UNION SELECT rowid, trim(OFirstName2 || ' ' || OLastName2) FROM Owners "
               "WHERE OACH = 'Y' COLLATE vb_text) AS OwnerKeys "
               "INNER JOIN CheckEntered ON trim(CheckEntered.CkPayee) = OwnerKeys.NameKey COLLATE vb_text "
               "INNER JOIN Owners ON Owners.rowid = OwnerKeys.OwnerRow"
               " UNION ALL "
               "SELECT CheckEntered.*, Vendors.VenID AS IDField, Vendors.VenName, Vendors.VenContact "
               "FROM (SELECT rowid AS VendorRow, trim(VenName || ' ') AS NameKey FROM Vendors "
               "WHERE VACH = 'Y' COLLATE vb_text AND trim(VACHID) <> '') AS VendorKeys "
               "INNER JOIN CheckEntered ON trim(CheckEntered.CkPayee) = VendorKeys.NameKey COLLATE vb_text "
               "INNER JOIN Vendors ON Vendors.rowid = VendorKeys.VendorRow "
               "WHERE CKVendorID = ") +
           QString::number(vendorCheckFlag) + orderBy(sortOption, &SortClauses::plan);
}

} // namespace SelectionQuery
