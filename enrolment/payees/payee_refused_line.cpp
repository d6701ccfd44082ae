/*
 * Renders refused template lines as message texts.
 */
#include "payee_refused_line.h"

#include "base/shown_key.h"

QString PayeeRefusedLine::text() const
{
    const QString key = payeeKey.isEmpty() ? QStringLiteral("no payee key") : ShownKey::of(payeeKey);
    // Key and reason fill %2 and %3 in one arg() call, so a % sign inside either is not taken for
    // a placeholder; an empty key reads "no payee key".
    return QStringLiteral("Line %1 (%2): %3").arg(lineNumber).arg(key, reason);
}

QStringList PayeeRefusedLine::texts(const QList<PayeeRefusedLine>& lines)
{
    QStringList result;
    result.reserve(lines.size());
    for (const PayeeRefusedLine& line : lines)
        result.append(line.text());
    return result;
}
