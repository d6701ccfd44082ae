#pragma once

#include "base/answer_file.h"
#include "base/currency.h"

#include <QString>

#include <optional>

struct JournalEntry;

/// One line of the processor's answer to the payment batch, as both postings of it read the line:
/// whether the processor paid it, and its payment key taken apart into the payee kind letter, the
/// payee number and the entered check's id.
///
/// The key is taken without the blanks, tab or carriage return around it: the batch writes it
/// trimmed, so anything around it came from the processor's side and must neither shift the kind
/// letter nor stop the journal from knowing a payment it already holds.
class PaymentAnswer {
public:
    explicit PaymentAnswer(const AnswerFile::Line& line);

    /// The processor paid the line: field 5 is "ACCEPT" and field 4 "Y", exactly.
    bool accepted() const { return m_accepted; }
    int lineNumber() const { return m_lineNumber; }
    const QString& key() const { return m_key; }
    /// False when the key holds no "B" after its first letter: it then names no check.
    bool namesCheck() const { return m_b > 0; }
    /// The first letter of the key ("O" owner, "V" vendor).
    QString kind() const;
    /// From the second letter up to the "B"; all after the first letter when the key names no check.
    QString payeeId() const;
    /// Everything after that "B"; empty when the key names no check.
    QString checkId() const;

    /// The line as a list of passed-over payments shows it, naming the payment by its payee and
    /// amount with the key after them ("Line 2, Ann Lee, $1,250.00 (O4B4): ...") when its entered
    /// check is known, by its CkID when it is not ("Line 2, check 2046 (O3B2046): ..."), and by the
    /// key alone when the key names no check.
    QString passedOver(const QString& reason, const QString& payee = {},
                       const std::optional<Currency>& amount = std::nullopt) const;
    /// Why a line whose key names no check is passed over.
    static QString namesNoCheckReason();
    /// Why a payment the journal holds is passed over: both postings say it the same way.
    QString postedBeforeReason(const JournalEntry& entry) const;

private:
    int m_lineNumber = 0;
    bool m_accepted = false;
    QString m_key;
    qsizetype m_b = 0;
};
