#pragma once

#include "payee_kind.h"

#include <QSet>
#include <QStringView>

#include <optional>
#include <QString>

class Database;

/// The payee numbers of one kind, read once, so that a file of many lines is checked against the
/// ledger without a query per line.
class PayeeDirectory {
public:
    PayeeDirectory(Database& db, PayeeKind kind);

    /// The payee number that a key such as "O12" names: the kind's letter followed by digits only.
    /// Empty when the key is of another form or of the other kind.
    static std::optional<qint64> numberOfKey(PayeeKind kind, QStringView key);

    /// True when the key names a payee of this kind in the ledger file.
    bool names(QStringView key) const;

private:
    PayeeKind m_kind;
    QSet<qint64> m_numbers;
};
