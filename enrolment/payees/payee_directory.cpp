/*
 * Loads every payee number of one kind from the ledger once, then answers for a key such as O12
 * whether it names one of them.
 */
#include "payee_directory.h"

#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"

PayeeDirectory::PayeeDirectory(Database& db, PayeeKind kind) : m_kind(kind)
{
    const PayeeTraits& traits = PayeeTraits::of(kind);
    Recordset payees =
        db.openRecordset(QStringLiteral("SELECT ") + traits.idField + QStringLiteral(" FROM ") + traits.table,
                         RecordsetType::Dynaset);
    for (payees.moveFirst(); !payees.eof(); payees.moveNext()) {
        const FieldValue id = payees.field(traits.idField);
        // Rows with a null number are skipped, so no key can name them.
        if (!id.isNull())
            m_numbers.insert(id.toLong());
    }
}

std::optional<qint64> PayeeDirectory::numberOfKey(PayeeKind kind, QStringView key)
{
    const QString& letter = PayeeTraits::of(kind).letter;
    // Two to twelve characters, the kind's letter first as stored: "O12" and "O012" both give 12,
    // while "o12", "O" and "O1a" give nothing.
    if (key.size() < 2 || key.size() > 12 || !key.startsWith(letter))
        return std::nullopt;
    const QStringView digits = key.mid(1);
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // At most eleven digits follow the letter, so the number fits in qint64.
    return digits.toLongLong();
}

bool PayeeDirectory::names(QStringView key) const
{
    const auto number = numberOfKey(m_kind, key);
    return number && m_numbers.contains(*number);
}
