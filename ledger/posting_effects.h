#pragma once

#include "base/currency.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

/// One running balance a payment changed: the table, the row's key, the balance field and the
/// signed amount it was changed by.
struct BalanceChange {
    QString table;
    std::int64_t key = 0;
    QString field;
    Currency amount;
    bool operator==(const BalanceChange&) const = default;
};

/// What one posted payment wrote into the host's file, by the keys the file assigned, so that the
/// payment can be compensated exactly later: its ledger rows, the deposit and split it went into,
/// the printed check it became, and every balance it moved.
///
/// Kept as text in the journal row of the payment ("Transactions:12;Balance:Tenants:3:TCurrBal:850"),
/// readable by a person looking into the file.
struct PaymentEffects {
    QList<std::int64_t> transactions;    ///< Transactions.TransID of each ledger row
    std::optional<std::int64_t> deposit; ///< CheckDepPrinted.CkID of the deposit
    std::optional<std::int64_t> split;   ///< SplitPrintedChecks.CkID of the payment's split line
    std::optional<std::int64_t> check;   ///< CheckDepPrinted.CkID of the printed check
    QList<BalanceChange> balances;

    bool operator==(const PaymentEffects&) const = default;
    bool isEmpty() const { return *this == PaymentEffects{}; }

    QString toText() const;
    /// Empty when the text is not such a record (a row written before effects were kept).
    static std::optional<PaymentEffects> fromText(const QString& text);
};

/// The index a balance table's key is sought on; empty for a table no posting changes.
QString balanceKeyIndex(const QString& table);
