#pragma once

#include <QString>
#include <QStringView>

/// How a message shows a field that should hold a payee key ("O12") or a payment key ("O12B345").
///
/// A field of that form is shown whole. Any other text may be a bank detail or a token typed into
/// the wrong column, so every run of five or more digits in it keeps only its last four
/// ("011000015" is shown as "…0015"). Every message that names such a field goes through here.
class ShownKey {
public:
    static QString of(QStringView field);
    /// True when the text has the form of a payee or payment key: a letter, digits, and optionally
    /// "B" with more digits.
    static bool hasKeyForm(QStringView text);
};
