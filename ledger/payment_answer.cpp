#include "payment_answer.h"

#include "base/vb_text.h"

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
    return m_b > 0 ? Vb::mid(m_key, 2, m_b - 2) : Vb::mid(m_key, 2);
}

QString PaymentAnswer::checkId() const
{
    return m_b > 0 ? Vb::mid(m_key, m_b + 1) : QString();
}

QString PaymentAnswer::passedOver(const QString& reason) const
{
    return QStringLiteral("Line %1, payment key %2: %3").arg(m_lineNumber).arg(m_key, reason);
}
