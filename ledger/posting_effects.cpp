/*
 * Turns a payment's recorded effects into a semicolon-separated text of Name:value parts and back,
 * checking every part as it is read. toText writes one Transactions or Balance part per entry and
 * each other part at most once, and balanceKeyIndex limits which tables a Balance part may name.
 */
#include "posting_effects.h"

#include "account_resolution.h"

#include <QStringList>

namespace {

constexpr QChar separator = u';';

// Parses a whole-text 64-bit key; any text toLongLong rejects gives no key, which makes fromText
// reject the whole record.
std::optional<std::int64_t> keyOf(const QString& text)
{
    bool ok = false;
    const std::int64_t key = text.toLongLong(&ok);
    return ok ? std::optional(key) : std::nullopt;
}

} // namespace

QString PaymentEffects::toText() const
{
    // Appended piece by piece: a long run writes one of these for every payment.
    QString text;
    // Room for a fixed head plus 48 characters per listed item: two transactions and one balance
    // reserve 64 + 48 × 3 = 208 characters.
    text.reserve(64 + 48 * (transactions.size() + balances.size()));
    const auto part = [&text](QLatin1StringView name) {
        // The separator goes only between parts, so the text never starts with ';'.
        if (!text.isEmpty())
            text += separator;
        text += name;
        text += u':';
    };
    for (const std::int64_t id : transactions) {
        part(QLatin1StringView("Transactions"));
        text += QString::number(id);
    }
    if (deposit) {
        part(QLatin1StringView("Deposit"));
        text += QString::number(*deposit);
    }
    if (split) {
        part(QLatin1StringView("Split"));
        text += QString::number(*split);
    }
    if (check) {
        part(QLatin1StringView("Check"));
        text += QString::number(*check);
    }
    for (const BalanceChange& change : balances) {
        part(QLatin1StringView("Balance"));
        text += change.table;
        text += u':';
        text += QString::number(change.key);
        text += u':';
        text += change.field;
        text += u':';
        text += change.amount.toText(Currency::Format::General);
    }
    return text;
}

std::optional<PaymentEffects> PaymentEffects::fromText(const QString& text)
{
    PaymentEffects effects;
    // Blank text gives no record, the same answer as a malformed one.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(u':');
        const QString& name = fields[0];
        // A Balance part has five fields, Balance:table:key:field:amount; any other count falls
        // through to the two-field check below and fails there.
        if (name == u"Balance" && fields.size() == 5) {
            const auto key = keyOf(fields[2]);
            const auto amount = Currency::parse(fields[4]);
            // A record naming a table that balanceKeyIndex cannot find is refused as a whole.
            if (!key || !amount || balanceKeyIndex(fields[1]).isEmpty())
                return std::nullopt;
            effects.balances.append({fields[1], *key, fields[3], *amount});
            continue;
        }
        const auto key = fields.size() == 2 ? keyOf(fields[1]) : std::nullopt;
        if (!key)
            return std::nullopt;
        // A repeated Deposit, Split or Check part overwrites the earlier one; an unknown name
        // rejects the whole record.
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
    // The first target of any of these kinds whose table matches gives the index.
    for (const char* kind : {"O", "P", "T", "U"})
        for (const BalanceTarget& target : balanceTargets(QString::fromLatin1(kind)))
            if (target.table == table)
                return target.index;
    return {};
}
