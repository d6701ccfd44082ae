/*
 * Reads one answer-file line into its accept flag, its trimmed payment key and the 1-based
 * position of the first "B" from the key's second character on (0 when there is none), and builds
 * the messages both postings show for a passed-over line. The kind, payee and check id are all cut
 * from the key at that position with Vb::mid.
 */
#include "payment_answer.h"

#include "base/shown_key.h"
#include "base/vb_text.h"
#include "journal.h"

#include <QDate>

PaymentAnswer::PaymentAnswer(const AnswerFile::Line& line)
    : m_lineNumber(line.number), m_accepted(line.field(5) == u"ACCEPT" && line.field(4) == u"Y"),
      m_key(line.field(7).trimmed()), m_b(Vb::inStr(m_key, u"B", 2))
{
}

QString PaymentAnswer::kind() const
{
    return Vb::left(m_key, 1);
}

QString PaymentAnswer::payeeId() const
{
    // Example: for key "O3B2046", m_b is 3, so the payee id is "3" and the check id is "2046".
    return m_b > 0 ? Vb::mid(m_key, 2, m_b - 2) : Vb::mid(m_key, 2);
}

QString PaymentAnswer::checkId() const
{
    return m_b > 0 ? Vb::mid(m_key, m_b + 1) : QString();
}

QString PaymentAnswer::passedOver(const QString& reason, const QString& payee,
                                  const std::optional<Currency>& amount) const
{
    if (!namesCheck())
        return QStringLiteral("Line %1, payment key %2: %3").arg(m_lineNumber).arg(ShownKey::of(m_key), reason);
    const QString name =
        !Vb::trim(payee).isEmpty() && amount
            ? QStringLiteral("%1, %2").arg(Vb::trim(payee), amount->abs().toText(Currency::Format::Dollars))
            : QStringLiteral("check %1").arg(Vb::valText(checkId()));
    return QStringLiteral("Line %1, %2 (%3): %4").arg(m_lineNumber).arg(name, m_key, reason);
}

QString PaymentAnswer::namesNoCheckReason()
{
    return QStringLiteral("the key has no \"B\" after its first letter, so it names no check");
}

QString PaymentAnswer::postedBeforeReason(const JournalEntry& entry) const
{
    // When the first ten characters of postedAt are no ISO date, postedAt is shown as stored;
    // otherwise it is shown as month/day/year without leading zeros.
    const QDate date = QDate::fromString(entry.postedAt.left(10), Qt::ISODate);
    return QStringLiteral("entered check %1 was already posted by Paywick on %2")
        .arg(Vb::valText(checkId()),
             date.isValid() ? QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year())
                            : entry.postedAt);
}
