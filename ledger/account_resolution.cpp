#include "account_resolution.h"

#include "recordset.h"

namespace {

/// The row of a table with that key on the named index, or nothing.
std::optional<Recordset> seekRow(Database& db, const QString& table, const QString& index, std::int64_t key)
{
    Recordset set = db.openRecordset(table, RecordsetType::Table);
    set.setIndex(index);
    set.seek(QStringLiteral("="), FieldValue(key));
    if (set.noMatch())
        return std::nullopt;
    return set;
}

} // namespace

std::optional<PostToIds> ResolvePostTo(Database& db, std::int64_t id, const QString& kind)
{
    if (kind == u"O")
        return PostToIds{id, 0, 0, 0};
    if (kind == u"P") {
        auto property = seekRow(db, QStringLiteral("Properties"), QStringLiteral("PropIDIndex"), id);
        if (!property)
            return std::nullopt;
        return PostToIds{property->field(QStringLiteral("POwnerID")).toLong(), id, 0, 0};
    }
    if (kind == u"T" || kind == u"U" || kind == u"B") {
        auto tenant = seekRow(db, QStringLiteral("Tenants"), QStringLiteral("TenantIDIndex"), id);
        if (!tenant)
            return std::nullopt;
        auto property = seekRow(db, QStringLiteral("Properties"), QStringLiteral("PropIDIndex"),
                                tenant->field(QStringLiteral("TPropID")).toLong());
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
