/*
 * Turns a ledger line's post-to id and kind letter into the owner, property, tenant and unit ids
 * it touches, and lists the balance fields a posting of that kind changes. The Database overload
 * makes its own PostingLookups for a single resolution, while the other overload reuses lookups
 * that a run keeps open. A resolution seeks Tenants and then Properties, and each seek moves the
 * lookup's current row, so the field reads that follow come from the row just found.
 */
#include "account_resolution.h"

#include "ledger/engine/recordset.h"
#include "posting_lookups.h"

std::optional<PostToIds> ResolvePostTo(Database& db, std::int64_t id, const QString& kind)
{
    // A new PostingLookups is made on every call, so a run that resolves many lines should pass
    // its own through the other overload.
    PostingLookups lookups(db);
    return ResolvePostTo(lookups, id, kind);
}

std::optional<PostToIds> ResolvePostTo(PostingLookups& lookups, std::int64_t id, const QString& kind)
{
    const QString properties = QStringLiteral("Properties");
    const QString propertyIndex = QStringLiteral("PropIDIndex");
    if (kind == u"O")
        return PostToIds{id, 0, 0, 0};
    if (kind == u"P") {
        if (!lookups.seek(properties, propertyIndex, FieldValue(id)))
            return std::nullopt;
        return PostToIds{lookups.field(properties, QStringLiteral("POwnerID")).toLong(), id, 0, 0};
    }
    if (kind == u"T" || kind == u"U" || kind == u"B") {
        const QString tenants = QStringLiteral("Tenants");
        if (!lookups.seek(tenants, QStringLiteral("TenantIDIndex"), FieldValue(id)))
            return std::nullopt;
        // The tenant's TPropID is the key for the property seek. A tenant whose property row is
        // gone gives an empty result, not zeros.
        if (!lookups.seek(properties, propertyIndex, lookups.field(tenants, QStringLiteral("TPropID"))))
            return std::nullopt;
        // Worked example: kind "B", tenant 42, TPropID 7, and property 7 has POwnerID 3. The
        // result is {3, 7, 42, 42}: the unit slot repeats the tenant id.
        return PostToIds{lookups.field(properties, QStringLiteral("POwnerID")).toLong(),
                         lookups.field(properties, QStringLiteral("PropID")).toLong(), id, id};
    }
    // An unknown letter still resolves, to all zeros. Only a missing row gives an empty result.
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
    // Units is sought on its tenant-id index, which matches the unit slot of PostToIds holding the
    // tenant's id.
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
    // "B" changes two balances, tenant first and then unit, both keyed by the same tenant id.
    if (kind == u"B")
        return {tenant, unit};
    return {};
}
