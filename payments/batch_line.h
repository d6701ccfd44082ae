#pragma once

#include <QString>

class ProcessorText;

/// The values of one payment in a batch file, already cut and cleaned, and the two line layouts.
struct BatchLine {
    int lineNumber = 0;
    QString firstName;
    QString lastName;
    QString address;
    QString city;
    QString state;
    QString zip;
    QString country = QStringLiteral("USA");
    QString phone;
    QString email;
    QString paymentKey; ///< "O12B345"
    QString amount;     ///< "150.00"
    QString token;

    /// The first `length` characters, trimmed, without double quotes and commas: how every address
    /// value of the batch is cleaned.
    static QString cleaned(const QString& value, qsizetype length = -1);

    /// Fits every text value to what the processor's file can hold, noting what changed.
    void fitTo(ProcessorText& text);

    /// The ACH line: 31 fields, each followed by "|". "|", carriage returns and line feeds are taken
    /// out of every value, so that no value can shift the fields of its line.
    QString achLine(const QString& siteId) const;
    /// The card line: nine quoted fields, each followed by ",". Carriage returns and line feeds are
    /// taken out of every value.
    QString cardLine() const;
};
