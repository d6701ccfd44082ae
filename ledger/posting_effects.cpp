#include "posting_effects.h"

#include "account_resolution.h"

#include <QStringList>

namespace {

constexpr QChar separator = u';';

std::optional<std::int64_t> keyOf(const QString& text)
{
    bool ok = false;
    const std::int64_t key = text.toLongLong(&ok);
    return ok ? std::optional(key) : std::nullopt;
}

} // namespace

QString PaymentEffects::toText() const
{
    QStringList parts;
    for (const std::int64_t id : transactions)
        parts.append(QStringLiteral("Transactions:%1").arg(id));
    if (deposit)
        parts.append(QStringLiteral("Deposit:%1").arg(*deposit));
    if (split)
        parts.append(QStringLiteral("Split:%1").arg(*split));
    if (check)
        parts.append(QStringLiteral("Check:%1").arg(*check));
    for (const BalanceChange& change : balances)
        parts.append(QStringLiteral("Balance:%1:%2:%3:%4")
                         .arg(change.table)
                         .arg(change.key)
                         .arg(change.field, change.amount.toText(Currency::Format::General)));
    return parts.join(separator);
}

std::optional<PaymentEffects> PaymentEffects::fromText(const QString& text)
{
    PaymentEffects effects;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(u':');
        const QString& name = fields[0];
        if (name == u"Balance" && fields.size() == 5) {
            const auto key = keyOf(fields[2]);
            const auto amount = Currency::parse(fields[4]);
            if (!key || !amount || balanceKeyIndex(fields[1]).isEmpty())
                return std::nullopt;
            effects.balances.append({fields[1], *key, fields[3], *amount});
            continue;
        }
        const auto key = fields.size() == 2 ? keyOf(fields[1]) : std::nullopt;
        if (!key)
            return std::nullopt;
        if (name == u"Transactions")
            effects.transactions.append(*key);
        else if (name == u"Deposit")
            effects.deposit = key;
        else if (name == u"Split")
            effects.split = key;
        else if (name == u"Check")
            effects.check = key;
        else
            return std::nullopt;
    }
    return effects;
}

QString balanceKeyIndex(const QString& table)
{
    for (const char* kind : {"O", "P", "T", "U"})
        for (const BalanceTarget& target : balanceTargets(QString::fromLatin1(kind)))
            if (target.table == table)
                return target.index;
    return {};
}
