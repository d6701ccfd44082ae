#pragma once

#include "account_settings.h"
#include "base/currency.h"
#include "ledger/engine/field_value.h"
#include "ledger/posting_effects.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class Database;
class Journal;

/// One review row to be posted, its cells by their column number (1 to 16).
struct RentRow {
    int row = 0; ///< its row number in the review list, for messages
    QStringList cells;
    QString cell(int column) const { return cells.value(column - 1); }
};

/// What the user chose on the screen and what the host preferences say, for one posting run.
struct RentPostingChoices {
    IncomeAccounts accounts;
    bool createDeposit = false;
    QString depositText;
    int remarkChoice = 0;
    QString remarkText;
    bool postMgmtFees = false;
};

/// What one posted rent payment wrote, kept until its journal row is written.
struct PostedRent {
    QString reference;       ///< the Gateway ID as journaled
    std::int64_t tenant = 0; ///< the tenant, and the key of the unit and tenant balances moved
    Currency amount;
    FieldValue date;              ///< the payment's date, with its time of day when it has one
    bool unitBalance = false;     ///< UCurrBal moved by the amount
    bool tenantBalance = false;   ///< TCurrBal moved by the amount
    std::int64_t transaction = 0; ///< Transactions.TransID of the rent row
    std::int64_t fee = 0;         ///< of the management fee row, or 0
    std::int64_t deposit = 0;     ///< CheckDepPrinted.CkID of the deposit, or 0
    std::int64_t split = 0;       ///< SplitPrintedChecks.CkID of the payment's split, or 0
};

/// How the rent posting went. Nothing is to be kept when invalidRow is set: the caller's unit of
/// work is rolled back.
struct RentPostingResult {
    std::optional<int> invalidRow; ///< the review row whose unit or date could not be found
    QStringList feesNotPosted;     ///< management fees whose owner was not found
    int posted = 0;
    int feesPosted = 0;
    /// The posted payments in the order of the rows, and their total.
    QList<PostedRent> payments;
    Currency total;
    QString depositDetail; ///< the journal rows' Detail: the deposit number, or empty
    /// The journal rows are written: at once without a deposit, else by recordDepositEffects.
    bool recorded = false;
};

/// The date of a payment as the processor writes it, month first (m/d/yyyy, with or without a
/// time of day); empty when the text is not such a date.
std::optional<FieldValue> paymentDate(const QString& text);

/// True when the Trans Type cell marks a late fee for the ledger row.
bool isLateFeeRow(const RentRow& row);

/// The management fee on a payment by the owner's OMgmtFee: a flat amount, or a percentage when
/// the text holds "%"; minus its absolute value, 0 when the setting is empty.
Currency managementFee(const FieldValue& ownerMgmtFee, Currency paymentAmount);

/// The amount of a report line read as money: blanks, an optional "-", an optional "$", digits
/// with or without correct thousands groups, and at most four decimals. Empty for anything else
/// ("$", "1e5", "&H10", "12 3"), which is not a number the processor would write for a payment.
std::optional<Currency> reportAmount(const QString& text);

/// The amount a review cell adds to the total, the split, the deposit and the posting: the absolute
/// value of its amount; 0 when it is not a number.
Currency rowAmount(const QString& amountCell);

/// The form in which a Gateway ID is compared and journaled: trimmed, and an ID of digits alone
/// without its leading zeros ("0555" is "555"). It stays text, so IDs longer than any number compare.
QString gatewayKey(const QString& gatewayId);

/// Why a Gateway ID cannot be posted: empty, or holding a control character; empty when it can.
QString gatewayIdProblem(const QString& gatewayId);

/// Reports how many of how many payments a long step has done.
using PostingProgress = std::function<void(int done, int total)>;

/// PostRentPayments: one Transactions row per payment, the unit and tenant balances of its post-to
/// kind, the journal entry of its Gateway ID and, when chosen, the management fees. Runs inside the
/// caller's unit of work; the account categories have been checked by the caller. With a deposit
/// chosen, the journal rows wait for recordDepositEffects, so that each is written once, naming
/// every row its payment wrote.
RentPostingResult PostRentPayments(Database& db, Journal& journal, const QList<RentRow>& rows,
                                   const RentPostingChoices& choices, const PostingProgress& progress = {});

/// CreateDeposit: the deposit header in CheckDepPrinted, its split lines, and its amount, the sum
/// of the splits. Returns the new deposit's CkID; splitIds, when given, gets each split's CkID in
/// the order of the rows.
std::int64_t CreateDeposit(Database& db, const QList<RentRow>& rows, const RentPostingChoices& choices,
                           QList<std::int64_t>* splitIds = nullptr);

/// CreateSplits: one SplitPrintedChecks line per payment under the deposit; returns their sum.
Currency CreateSplits(Database& db, std::int64_t depositId, const QList<RentRow>& rows,
                      const RentPostingChoices& choices, QList<std::int64_t>* splitIds = nullptr);

/// Writes the journal rows of a rent run's payments, each naming every row and balance its payment
/// wrote, in the run's unit; once.
void recordRentJournal(Journal& journal, RentPostingResult& result);

/// Adds the deposit and each payment's split to the effects of a rent run's payments and writes
/// their journal rows, in the run's unit.
void recordDepositEffects(Journal& journal, RentPostingResult& result, std::int64_t depositId,
                          const QList<std::int64_t>& splitIds);
