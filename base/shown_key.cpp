/*
 * Passes key-shaped text through whole, and masks every long digit run in any other field before a
 * message shows it.
 */
#include "shown_key.h"

#include <QRegularExpression>

bool ShownKey::hasKeyForm(QStringView text)
{
    static const QRegularExpression keyForm(QStringLiteral("^[A-Za-z][0-9]+(B[0-9]+)?$"));
    return keyForm.match(text).hasMatch();
}

QString ShownKey::of(QStringView field)
{
    if (hasKeyForm(field))
        return field.toString();
    QString shown;
    shown.reserve(field.size());
    qsizetype i = 0;
    while (i < field.size()) {
        if (!field[i].isDigit()) {
            shown += field[i++];
            continue;
        }
        qsizetype end = i;
        while (end < field.size() && field[end].isDigit())
            ++end;
        const qsizetype length = end - i;
        // A run of five or more digits keeps only its last four after an ellipsis, so in
        // "ab123456c" the run 123456 becomes "…3456"; shorter runs stay whole.
        if (length >= 5)
            shown += u'…' + field.mid(end - 4, 4).toString();
        else
            shown += field.mid(i, length).toString();
        i = end;
    }
    return shown;
}
