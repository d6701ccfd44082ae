/*
 * Holds the fixed names of each payee kind and builds the query that selects payees whose ACH flag
 * is set.
 */
#include "payee_kind.h"

const PayeeTraits& PayeeTraits::of(PayeeKind kind)
{
    static const PayeeTraits owner{QStringLiteral("O"),       QStringLiteral("Owner"),
                                   QStringLiteral("Owners"),  QStringLiteral("Owners"),
                                   QStringLiteral("OwnerID"), QStringLiteral("OACH"),
                                   QStringLiteral("OACHID")};
    static const PayeeTraits vendor{QStringLiteral("V"),       QStringLiteral("Vendor"),
                                    QStringLiteral("Vendors"), QStringLiteral("Vendors"),
                                    QStringLiteral("VenID"),   QStringLiteral("VACH"),
                                    QStringLiteral("VACHID")};
    // Any kind other than Owner gets the vendor names.
    return kind == PayeeKind::Owner ? owner : vendor;
}

QString PayeeTraits::participatingQuery() const
{
    // For owners this gives SELECT * FROM Owners WHERE Trim(Left(Owners.OACH,1)) = 'Y', so only
    // the flag's first character counts.
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE Trim(Left(") + table + u'.' +
           flagField + QStringLiteral(",1)) = 'Y'");
}
