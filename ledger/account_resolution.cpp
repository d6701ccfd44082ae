#include "account_resolution.h"

#include "ledger/engine/recordset.h"

std::optional<PostToIds> ResolvePostTo(Database& db, std::int64_t id, const QString& kind)
{
    if (kind == u"O")
        return PostToIds{id, 0, 0, 0};
    if (kind == u"P") {
        auto property =
            seekTable(db, QStringLiteral("Properties"), QStringLiteral("PropIDIndex"), FieldValue(id));
        if (!property)
            return std::nullopt;
        return PostToIds{property->field(QStringLiteral("POwnerID")).toLong(), id, 0, 0};
    }
    if (kind == u"T" || kind == u"U" || kind == u"B") {
        auto tenant =
            seekTable(db, QStringLiteral("Tenants"), QStringLiteral("TenantIDIndex"), FieldValue(id));
        if (!tenant)
            return std::nullopt;
        auto property = seekTable(db, QStringLiteral("Properties"), QStringLiteral("PropIDIndex"),
                                  tenant->field(QStringLiteral("TPropID")));
        if (!property)
            return std::nullopt;
        return PostToIds{property->field(QStringLiteral("POwnerID")).toLong(),
                         property->field(QStringLiteral("PropID")).toLong(), id, id};
    }
    return PostToIds{0, 0, 0, 0};
}

QList<BalanceTarget> balanceTargets(const QString& kind)
{
    const BalanceTarget owner{QStringLiteral("Owners"), QStringLiteral("OwnerIDIndex"),
                              QStringLiteral("OCurrBal")};
    const BalanceTarget property{QStringLiteral("Properties"), QStringLiteral("PropIDIndex"),
                                 QStringLiteral("PCurrBal")};
    const BalanceTarget tenant{QStringLiteral("Tenants"), QStringLiteral("TenantIDIndex"),
                               QStringLiteral("TCurrBal")};
    const BalanceTarget unit{QStringLiteral("Units"), QStringLiteral("UTenantIDIndex"),
                             QStringLiteral("UCurrBal")};
    if (kind == u"O")
        return {owner};
    if (kind == u"P")
        return {property};
    if (kind == u"T")
        return {tenant};
    if (kind == u"U")
        return {unit};
    if (kind == u"B")
        return {tenant, unit};
    return {};
}
