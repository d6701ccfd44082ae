#pragma once

#include "base/currency.h"
#include "posting_history.h"

#include <QString>

#include <cstdint>

class Database;
class Dialogs;

/// How a reversal ended.
struct ReversalResult {
    enum class Outcome {
        Reversed, ///< the compensating rows landed, in one unit of work
        Declined, ///< the user answered No
        Refused   ///< nothing to reverse, or a row it needs is gone; the user was told why
    };
    Outcome outcome = Outcome::Refused;
    std::int64_t runId = 0; ///< the reversal's own run
    int payments = 0;
    Currency total;
};

/// Takes rent payments back off the ledgers as an accountant would: nothing of the host's file is
/// deleted or edited. Each ledger row the payment wrote gets a row of the opposite amount dated
/// today, each balance it moved moves back by exactly the recorded amount, and its deposit gets a
/// reversing deposit with a negative split per payment, so every deposit still equals its splits.
/// The journal rows are marked with the reversal's run, which frees their Gateway IDs to be posted
/// again. All of it lands in one unit of work, after a question whose default is No.
///
/// The posting routines are never used for this: they take the absolute amount and would add the
/// money again.
class PaymentReversal {
public:
    PaymentReversal(Database& db, Dialogs& dialogs, const QString& workFolder);

    /// The rent payment of this Gateway ID that is not yet reversed.
    ReversalResult reversePayment(const QString& gatewayId);
    /// Every payment of a rent run that is not yet reversed.
    ReversalResult reverseRun(std::int64_t runId);

private:
    ReversalResult reverse(const PostingRunRecord& run, const QList<PostedPaymentRecord>& payments);
    ReversalResult refuse(const QString& text);

    Database& m_db;
    Dialogs& m_dialogs;
    QString m_workFolder;
};
