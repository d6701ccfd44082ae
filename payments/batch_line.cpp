#include "batch_line.h"

#include "base/processor_text.h"
#include "base/vb_text.h"

#include <QStringList>

#include <algorithm>

namespace {

QString withoutLineBreaks(QString value)
{
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}

/// Appends a value to an ACH line without the characters that would end its field or its line.
void appendAchField(QString& line, QStringView value)
{
    const auto dropped = [](QChar c) { return c == u'|' || c == u'\r' || c == u'\n'; };
    if (std::none_of(value.begin(), value.end(), dropped)) {
        line += value;
        return;
    }
    for (const QChar c : value)
        if (!dropped(c))
            line += c;
}

} // namespace

void BatchLine::fitTo(ProcessorText& text)
{
    for (QString* value : {&firstName, &lastName, &address, &city, &state, &zip, &phone, &email})
        *value = text.fit(*value);
}

QString BatchLine::cleaned(const QString& value, qsizetype length)
{
    QString text = Vb::trim(length < 0 ? value : Vb::left(value, length));
    text.remove(u'"');
    text.remove(u',');
    return text;
}

QString BatchLine::achLine(const QString& siteId) const
{
    const QString token =
        paymentKey.startsWith(u'O') || paymentKey.startsWith(u'V') ? this->token : QString();
    QStringList fields{QString::number(lineNumber),
                       siteId,
                       Vb::trim(Vb::left(firstName, 18)),
                       Vb::trim(Vb::left(lastName, 30)),
                       address,
                       city,
                       state,
                       zip,
                       country,
                       phone,
                       email,
                       QString(),
                       paymentKey,
                       QStringLiteral("ACH"),
                       QStringLiteral("credit"),
                       amount,
                       token};
    while (fields.size() < 31)
        fields.append(QString());
    QString line;
    line.reserve(256);
    for (const QString& field : fields) {
        appendAchField(line, field);
        line += u'|';
    }
    return line;
}

QString BatchLine::cardLine() const
{
    const QStringList fields{QStringLiteral("C1"),
                             QString(),
                             paymentKey,
                             QStringLiteral("0058081954272718"),
                             QStringLiteral("8364"),
                             amount,
                             zip,
                             address,
                             QString()};
    QString line;
    for (const QString& field : fields)
        line += u'"' + withoutLineBreaks(field) + QStringLiteral("\",");
    return line;
}
