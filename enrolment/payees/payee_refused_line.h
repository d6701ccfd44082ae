#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;

/// A line of an enrolment file that was not taken, and why. The reason never quotes a routing or
/// account number or a token, and the key is shown through ShownKey: bank details do not appear in
/// any message.
struct PayeeRefusedLine {
    int lineNumber = 0;
    QString payeeKey; ///< as the line gives it; may be empty
    QString reason;

    /// "Line 3 (O12): the routing number's check digit is wrong"
    QString text() const;
    static QStringList texts(const QList<PayeeRefusedLine>& lines);
};
