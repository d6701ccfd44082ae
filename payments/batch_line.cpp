#include "batch_line.h"

#include "base/processor_text.h"
#include "base/vb_text.h"

#include <QStringList>
#include <QVarLengthArray>

namespace {

QString withoutLineBreaks(QString value)
{
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}

/// An ACH line as it is put together: on the stack, so that a batch, which keeps every line until
/// it is written, holds each in only the room it needs.
using AchLineBuffer = QVarLengthArray<char16_t, 512>;

/// Appends a value to an ACH line without the characters that would end its field or its line.
void appendAchField(AchLineBuffer& line, QStringView value)
{
    for (const QChar c : value)
        if (c != u'|' && c != u'\r' && c != u'\n')
            line.append(c.unicode());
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
    AchLineBuffer line;
    int fields = 0;
    const auto add = [&line, &fields](QStringView value) {
        appendAchField(line, value);
        line.append(u'|');
        ++fields;
    };
    add(QString::number(lineNumber));
    add(siteId);
    add(Vb::trim(Vb::left(firstName, 18)));
    add(Vb::trim(Vb::left(lastName, 30)));
    for (const QString* value : {&address, &city, &state, &zip, &country, &phone, &email})
        add(*value);
    add({});
    add(paymentKey);
    add(u"ACH");
    add(u"credit");
    add(amount);
    add(token);
    // The processor's layout has 31 fields; the rest are empty.
    while (fields < 31)
        add({});
    return QString(reinterpret_cast<const QChar*>(line.constData()), line.size());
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
