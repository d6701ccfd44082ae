/*
 * Posts reviewed rent payment rows to the ledger database and reads the report's text fields
 * (dates, amounts, gateway ids) for that run. PostRentPayments writes one income transaction per
 * row and adds each amount to the unit and tenant balances its post-to kind names. It can then run
 * a second pass that writes a management fee expense for each sale. RentPostingResult.payments
 * holds what each row wrote, at the same index as its row, and recordRentJournal turns that list
 * into journal entries exactly once. When a deposit is chosen, CreateDeposit and CreateSplits
 * write the deposit header and one split per row. recordDepositEffects then attaches the deposit
 * and split ids by index and records the journal.
 */
#include "rent_posting.h"

#include "account_settings.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"
#include "ledger/journal.h"
#include "review_column.h"

#include <QDateTime>

#include <stdexcept>

namespace {

// Reads the text with Vb::val semantics and turns the result into a 64-bit key. All the record
// numbers and the deposit number go through this.
std::int64_t numeric(const QString& text)
{
    return FieldValue::longFrom(Vb::val(text));
}

/// The owner number of an OID cell ("O12").
std::int64_t ownerOf(const RentRow& row)
{
    // Vb::mid from position 2 drops the leading letter, so "O12" gives 12.
    return numeric(Vb::trim(Vb::mid(row.cell(DownloadColumnOID), 2)));
}

/// The deposit number: Null when the box is empty or reads 0.
FieldValue checkNumber(const RentPostingChoices& choices)
{
    const QString text = Vb::trim(choices.depositText);
    if (text.isEmpty() || numeric(text) == 0)
        return FieldValue::null();
    return FieldValue(numeric(text));
}

/// The account, post-to kinds and standard remarks that every payment of one run shares.
struct RunAccounts {
    // Looks up the account and kinds once per run, instead of once for each payment.
    explicit RunAccounts(const IncomeAccounts& accounts)
        : rentAccount(AccountIDFromSetting(accounts.rentIncomeCategory)),
          rentKind(PostToFromSetting(accounts.rentIncomeCategory)),
          lateFeeKind(PostToFromSetting(accounts.lateFeeCategory)),
          rentRemark(DefaultRemark(accounts.rentIncomeDefault)),
          lateFeeRemark(DefaultRemark(accounts.lateFeeDefault))
    {
    }
    std::int32_t rentAccount;
    QString rentKind;
    QString lateFeeKind;
    QString rentRemark;
    QString lateFeeRemark;
};

// Choice 0 takes the default remark that matches the row's kind. Choice 1 takes the row's payment
// method and choice 2 takes the user's text, both trimmed and cut to 60 characters. Any other
// choice gives an empty remark.
QString remarkOf(const RentRow& row, const RentPostingChoices& choices, const RunAccounts& run)
{
    switch (choices.remarkChoice) {
    case 0:
        return isLateFeeRow(row) ? run.lateFeeRemark : run.rentRemark;
    case 1:
        return Vb::left(Vb::trim(row.cell(DownloadColumnMethod)), 60);
    case 2:
        return Vb::left(Vb::trim(choices.remarkText), 60);
    default:
        return {};
    }
}

Recordset tableSet(Database& db, const QString& table, const QString& index)
{
    // Opens a table recordset on the named index, so that seekKey can find a record by its id.
    Recordset set = db.openRecordset(table, RecordsetType::Table);
    set.setIndex(index);
    return set;
}

bool seekKey(Recordset& set, std::int64_t key)
{
    // Seeks with "=" on the set's current index. A failed seek shows up as noMatch.
    set.seek(QStringLiteral("="), FieldValue(key));
    return !set.noMatch();
}

// Adds the amount to the balance stored in the current record. The caller must already have
// positioned the set on that record.
void addToBalance(Recordset& set, const QString& field, Currency amount)
{
    set.edit();
    set.setField(field, set.field(field).toCurrency() + amount);
    set.update();
}

} // namespace

namespace {

/// A number of one to maxDigits digits at text[*at], moving *at past it; -1 when there is none.
int number(QStringView text, qsizetype* at, int maxDigits)
{
    int value = 0;
    int count = 0;
    while (*at < text.size() && count < maxDigits && text[*at].isDigit() && text[*at].unicode() < 128) {
        value = value * 10 + (text[*at].unicode() - u'0');
        ++*at;
        ++count;
    }
    return count == 0 ? -1 : value;
}

bool expect(QStringView text, qsizetype* at, char16_t c)
{
    if (*at >= text.size() || text[*at] != c)
        return false;
    ++*at;
    return true;
}

/// The report's usual forms (m/d/yyyy, with h:mm, :ss and AM/PM or not) read in one pass; nothing
/// when the text is in another form, which the general reading below then tries.
std::optional<FieldValue> plainPaymentDate(QStringView t)
{
    // If the month or day is missing, number returns -1, and the QDate built from it is invalid.
    // The year must have exactly four digits.
    qsizetype at = 0;
    const int month = number(t, &at, 2);
    if (!expect(t, &at, u'/'))
        return std::nullopt;
    const int day = number(t, &at, 2);
    if (!expect(t, &at, u'/'))
        return std::nullopt;
    const qsizetype yearAt = at;
    const int year = number(t, &at, 4);
    const QDate date(year, month, day);
    if (at - yearAt != 4 || !date.isValid())
        return std::nullopt;
    if (at == t.size())
        return FieldValue(date);
    if (!expect(t, &at, u' '))
        return std::nullopt;
    // The hour may have one or two digits; the minute and optional second must have exactly two.
    // Without AM/PM, QTime's own check limits the hour to 0 through 23.
    int hour = number(t, &at, 2);
    if (!expect(t, &at, u':'))
        return std::nullopt;
    const qsizetype minuteAt = at;
    const int minute = number(t, &at, 2);
    if (at - minuteAt != 2)
        return std::nullopt;
    int second = 0;
    if (at < t.size() && t[at] == u':') {
        ++at;
        const qsizetype secondAt = at;
        second = number(t, &at, 2);
        if (at - secondAt != 2)
            return std::nullopt;
    }
    if (at < t.size()) {
        const QStringView half = t.mid(at);
        const bool pm = half.compare(u" PM", Qt::CaseInsensitive) == 0;
        if (!pm && half.compare(u" AM", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // Converts 12-hour time to 24-hour: "12:05 AM" becomes hour 0, "12:05 PM" stays 12 and
        // "1:05 PM" becomes 13.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return FieldValue(FieldValue::zoneless(date, time));
}

} // namespace

std::optional<FieldValue> paymentDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The hand-written reader handles the usual forms. The QDateTime formats below only see text
    // it turned down.
    if (std::optional<FieldValue> plain = plainPaymentDate(trimmed))
        return plain;
    static const QStringList withTime{QStringLiteral("M/d/yyyy H:mm:ss"),
                                      QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy H:mm"),
                                      QStringLiteral("M/d/yyyy h:mm AP")};
    for (const QString& format : withTime) {
        const QDateTime when = QDateTime::fromString(trimmed, format);
        if (when.isValid())
            return FieldValue(when);
    }
    // Falls back to a date alone. If no form matches, nothing is returned, which the posting loop
    // treats as an invalid row.
    const QDate day = QDate::fromString(trimmed, QStringLiteral("M/d/yyyy"));
    if (day.isValid())
        return FieldValue(day);
    return std::nullopt;
}

bool isLateFeeRow(const RentRow& row)
{
    // A row is a late fee when its type starts with "Late Fee", compared with case.
    return Vb::left(row.cell(DownloadColumnTransType), 8) == u"Late Fee";
}

Currency managementFee(const FieldValue& ownerMgmtFee, Currency paymentAmount)
{
    // A null or blank owner fee gives a zero fee, which the posting pass skips.
    const QString text = Vb::trim(ownerMgmtFee.toText());
    if (ownerMgmtFee.isNull() || text.isEmpty())
        return {};
    const qsizetype percent = Vb::inStr(text, u"%");
    // A flat fee, such as "25", is made negative whatever its sign: -25.00.
    if (percent == 0)
        return -Currency::fromVal(text).abs();
    // Vb::inStr is one-based, so for "8%" it returns 2 and Vb::left takes the "8". The fee is the
    // payment's absolute amount at that percent, made negative.
    return -paymentAmount.abs().percent(Currency::fromVal(Vb::left(text, percent - 1))).abs();
}

namespace {

/// The blanks a report's amount may stand between: space, tab, line feed, vertical tab, form feed
/// and carriage return.
bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// Digits in groups of three after a first group of one to three: "1,234,567".
bool isGrouped(QStringView digits)
{
    // The first comma must come after one to three digits. From there each comma must be followed
    // by exactly three digits, so "1,234" passes while "12,34" and "1234,567" fail.
    const qsizetype comma = digits.indexOf(u',');
    if (comma < 1 || comma > 3)
        return false;
    for (qsizetype i = comma; i < digits.size(); i += 4)
        if (digits[i] != u',' || i + 3 >= digits.size() || !isAsciiDigit(digits[i + 1]) ||
            !isAsciiDigit(digits[i + 2]) || !isAsciiDigit(digits[i + 3]))
            return false;
    return true;
}

} // namespace

std::optional<Currency> reportAmount(const QString& text)
{
    // Blanks, a minus, a dollar sign, the whole part (grouped by commas or not), up to four
    // decimals, blanks; read by hand, as every line's amount is read several times.
    const QStringView t(text);
    qsizetype at = 0;
    while (at < t.size() && isBlank(t[at]))
        ++at;
    // Only one minus and one dollar sign are taken, in that order. "$-5" fails because the minus
    // then falls outside the digits.
    const bool negative = at < t.size() && t[at] == u'-';
    at += negative ? 1 : 0;
    if (at < t.size() && t[at] == u'$')
        ++at;
    const qsizetype wholeAt = at;
    while (at < t.size() && (isAsciiDigit(t[at]) || t[at] == u','))
        ++at;
    const QStringView whole = t.mid(wholeAt, at - wholeAt);
    if (whole.contains(u',') && !isGrouped(whole))
        return std::nullopt;
    const qsizetype fractionAt = at;
    if (at < t.size() && t[at] == u'.') {
        ++at;
        // The fraction slice includes the dot. The loop stops after four decimals, and a fifth
        // digit is then left over and makes the amount unreadable.
        while (at < t.size() && isAsciiDigit(t[at]) && at - fractionAt <= 4)
            ++at;
    }
    const QStringView fraction = t.mid(fractionAt, at - fractionAt);
    while (at < t.size() && isBlank(t[at]))
        ++at;
    // Anything left after the trailing blanks fails the read. With no whole part, at least one
    // decimal is needed: "$.5" reads, but "-" or "." do not.
    if (at != t.size() || (whole.isEmpty() && fraction.size() < 2))
        return std::nullopt;
    // Rebuilds the digits without commas, so " -$1,234.50 " reaches Currency::parse as "-1234.50".
    QString number = negative ? QStringLiteral("-") : QString();
    for (const QChar c : whole)
        if (c != u',')
            number += c;
    number += fraction;
    return Currency::parse(number);
}

Currency rowAmount(const QString& amountCell)
{
    const std::optional<Currency> amount = reportAmount(amountCell);
    // Posting always uses the absolute amount, and an unreadable cell posts as zero.
    return amount ? amount->abs() : Currency();
}

QString gatewayKey(const QString& gatewayId)
{
    // Only all-digit ids lose their leading zeros, and at least one character is kept: "00420"
    // gives "420" and "000" gives "0". Any other id is returned trimmed.
    const QString trimmed = gatewayId.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return trimmed;
    qsizetype zeros = 0;
    while (zeros + 1 < trimmed.size() && trimmed[zeros] == u'0')
        ++zeros;
    return trimmed.mid(zeros);
}

QString gatewayIdProblem(const QString& gatewayId)
{
    const QStringView trimmed = QStringView(gatewayId).trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("the Gateway ID is empty");
    for (const QChar c : trimmed) {
        // ASCII controls (below 0x20 and 0x7F) are checked directly; other characters by their
        // Unicode category. An empty result means the id has no problem.
        const bool control = c.unicode() < 0x80 ? c.unicode() < 0x20 || c.unicode() == 0x7F
                                                : c.category() == QChar::Other_Control;
        if (control)
            return QStringLiteral("the Gateway ID holds a control character");
    }
    return {};
}

RentPostingResult PostRentPayments(Database& db, Journal& journal, const QList<RentRow>& rows,
                                   const RentPostingChoices& choices, const PostingProgress& progress)
{
    RentPostingResult result;
    // Fees, when posted, go into the same Transactions set as the payments.
    Recordset transactions = db.openRecordset(QStringLiteral("SELECT * from Transactions"));
    Recordset units = tableSet(db, QStringLiteral("Units"), QStringLiteral("UTenantIDIndex"));
    Recordset tenants = tableSet(db, QStringLiteral("Tenants"), QStringLiteral("TenantIDIndex"));
    const RunAccounts run(choices.accounts);
    const FieldValue number = checkNumber(choices);
    const QString depositDetail =
        choices.createDeposit ? Vb::valText(Vb::trim(choices.depositText)) : QString();
    result.depositDetail = depositDetail;
    // What each payment wrote is kept in a few numbers until its journal row is written: a long
    // report's payments are held at once.
    result.payments.reserve(rows.size());

    for (const RentRow& row : rows) {
        // Reports progress before the first row and then every 256 posted rows.
        if (progress && result.posted % 256 == 0)
            progress(result.posted, int(rows.size()));
        const std::int64_t tenant = numeric(row.cell(DownloadColumnTID));
        const Currency amount = rowAmount(row.cell(DownloadColumnAmount));
        const QString& kind = isLateFeeRow(row) ? run.lateFeeKind : run.rentKind;
        const std::optional<FieldValue> date = paymentDate(row.cell(DownloadColumnDate));
        // An unreadable date, or a tenant with no unit, stops the run at that row. Rows already
        // written stay written, and the journal is not recorded for them.
        if (!date || !seekKey(units, tenant)) {
            result.invalidRow = row.row;
            return result;
        }

        transactions.addNew();
        transactions.setField(QStringLiteral("TransAccountID"), std::int64_t(run.rentAccount));
        transactions.setField(QStringLiteral("TransPostToID"), tenant);
        transactions.setField(QStringLiteral("TransAmount"), amount);
        transactions.setField(QStringLiteral("TransDate"), *date);
        transactions.setField(QStringLiteral("TransCheckNumber"), number);
        transactions.setField(QStringLiteral("TransRemark"), remarkOf(row, choices, run));
        transactions.setField(QStringLiteral("TransType"), QStringLiteral("I"));
        transactions.setField(QStringLiteral("TransStatus"), kind);
        transactions.setField(QStringLiteral("TransTax"), QStringLiteral("N"));
        transactions.setField(QStringLiteral("TransOID"), ownerOf(row));
        transactions.setField(QStringLiteral("TransPID"), numeric(row.cell(DownloadColumnPID)));
        transactions.setField(QStringLiteral("TransUID"), numeric(row.cell(DownloadColumnUID)));
        transactions.setField(QStringLiteral("TransTID"), tenant);
        transactions.setField(QStringLiteral("TransPmtType"), QStringLiteral("ACH"));
        transactions.update();
        PostedRent posted;
        // The transaction's id is kept so that the journal can name this row later.
        posted.transaction = db.lastInsertRowid();
        posted.tenant = tenant;
        posted.amount = amount;
        posted.reference = gatewayKey(row.cell(DownloadColumnGatewayID));
        posted.date = *date;

        // Kind "B" changes both the unit and the tenant balance, "T" changes only the tenant's,
        // and any other kind changes neither.
        if (kind == u"B") {
            addToBalance(units, QStringLiteral("UCurrBal"), amount);
            posted.unitBalance = true;
        }
        if (kind == u"B" || kind == u"T") {
            if (!seekKey(tenants, tenant)) {
                result.invalidRow = row.row;
                return result;
            }
            addToBalance(tenants, QStringLiteral("TCurrBal"), amount);
            posted.tenantBalance = true;
        }
        result.total += amount;
        // Every row either appends one entry here or ends the run, so payments[i] always belongs
        // to rows[i]. The fee pass depends on that.
        result.payments.append(std::move(posted));
        ++result.posted;
    }

    // Recorded once the fees (and the deposit, when there is one) are known, so each journal row is
    // written once and names every row its payment wrote.
    const auto recordEntries = [&] {
        // When a deposit is created, the journal is left to recordDepositEffects, which adds the
        // deposit and split ids first.
        if (choices.createDeposit)
            return;
        recordRentJournal(journal, result);
    };
    if (!choices.postMgmtFees) {
        recordEntries();
        return result;
    }
    Recordset owners = tableSet(db, QStringLiteral("Owners"), QStringLiteral("OwnerIDIndex"));
    const std::int32_t feeAccount = AccountIDFromSetting(choices.accounts.mgmtFeeCategory);
    const QString feeRemark = DefaultRemark(choices.accounts.mgmtFeeDefault);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RentRow& row = rows[i];
        // Only rows whose type starts with "SALE" carry a fee.
        if (Vb::left(row.cell(DownloadColumnTransType), 4) != u"SALE")
            continue;
        const std::int64_t owner = ownerOf(row);
        const std::int64_t tenant = numeric(row.cell(DownloadColumnTID));
        // A missing owner skips only that row's fee and adds a note to feesNotPosted; the run goes
        // on.
        if (!seekKey(owners, owner)) {
            result.feesNotPosted.append(QStringLiteral("Row %1: tenant T%2, owner O%3 was not found")
                                            .arg(row.row)
                                            .arg(tenant)
                                            .arg(owner));
            continue;
        }
        const Currency fee = managementFee(owners.field(QStringLiteral("OMgmtFee")),
                                           rowAmount(row.cell(DownloadColumnAmount)));
        // Skips a zero fee, which also covers an owner with no fee set.
        if (fee.isZero())
            continue;
        transactions.addNew();
        transactions.setField(QStringLiteral("TransAccountID"), std::int64_t(feeAccount));
        transactions.setField(QStringLiteral("TransPostToID"), tenant);
        transactions.setField(QStringLiteral("TransAmount"), fee);
        // The fee takes the date that was read for its payment, so each fee matches its payment's
        // date.
        transactions.setField(QStringLiteral("TransDate"), result.payments[i].date);
        transactions.setField(QStringLiteral("TransCheckNumber"), number);
        transactions.setField(QStringLiteral("TransRemark"), feeRemark);
        transactions.setField(QStringLiteral("TransType"), QStringLiteral("E"));
        transactions.setField(QStringLiteral("TransStatus"), QStringLiteral("U"));
        transactions.setField(QStringLiteral("TransTax"), QStringLiteral("N"));
        transactions.setField(QStringLiteral("TransOID"), owner);
        transactions.setField(QStringLiteral("TransPID"), numeric(row.cell(DownloadColumnPID)));
        transactions.setField(QStringLiteral("TransUID"), numeric(row.cell(DownloadColumnUID)));
        transactions.setField(QStringLiteral("TransTID"), tenant);
        transactions.setField(QStringLiteral("TransPmtType"), QStringLiteral("ACH"));
        transactions.update();
        result.payments[i].fee = db.lastInsertRowid();
        ++result.feesPosted;
    }
    recordEntries();
    return result;
}

void recordRentJournal(Journal& journal, RentPostingResult& result)
{
    // The recorded flag makes a second call do nothing, so each run writes its journal entries
    // only once.
    if (result.recorded)
        return;
    const QString kind = QString::fromLatin1(Journal::RentKind);
    const QString units = QStringLiteral("Units");
    const QString tenants = QStringLiteral("Tenants");
    const QString unitField = QStringLiteral("UCurrBal");
    const QString tenantField = QStringLiteral("TCurrBal");
    // Each entry names the rows its payment wrote: the transaction, the fee and the deposit split
    // when there are any, and the balance changes with their amounts.
    journal.recordAll(result.payments.size(), result.total, [&](qsizetype i, PaymentEffects* effects) {
        const PostedRent& posted = result.payments[i];
        effects->transactions.append(posted.transaction);
        if (posted.fee)
            effects->transactions.append(posted.fee);
        if (posted.deposit)
            effects->deposit = posted.deposit;
        if (posted.split)
            effects->split = posted.split;
        if (posted.unitBalance)
            effects->balances.append({units, posted.tenant, unitField, posted.amount});
        if (posted.tenantBalance)
            effects->balances.append({tenants, posted.tenant, tenantField, posted.amount});
        return JournalEntry{kind,
                            posted.reference,
                            {},
                            posted.date.type() == FieldValue::Type::Date
                                ? posted.date.toDate().toString(Qt::ISODate)
                                : FieldValue::isoText(posted.date.toDateTime()),
                            posted.amount.toText(Currency::Format::General),
                            QStringLiteral("T%1").arg(posted.tenant),
                            result.depositDetail};
    });
    result.recorded = true;
}

void recordDepositEffects(Journal& journal, RentPostingResult& result, std::int64_t depositId,
                          const QList<std::int64_t>& splitIds)
{
    // Pairs payments with split ids by index and stops at the shorter list. Any later payments
    // keep no deposit or split.
    for (qsizetype i = 0; i < result.payments.size() && i < splitIds.size(); ++i) {
        result.payments[i].deposit = depositId;
        result.payments[i].split = splitIds[i];
    }
    recordRentJournal(journal, result);
}

std::int64_t CreateDeposit(Database& db, const QList<RentRow>& rows, const RentPostingChoices& choices,
                           QList<std::int64_t>* splitIds)
{
    const QString deposits = QStringLiteral("SELECT * FROM CheckDepPrinted WHERE CkType = 'D'");
    std::int64_t depositId = 0;
    {
        // Writes the header with a zero amount first, because the splits need its id.
        Recordset header = db.openRecordset(deposits);
        header.addNew();
        header.setField(QStringLiteral("CkPayee"), QStringLiteral("DEPOSIT"));
        header.setField(QStringLiteral("CkAccountID"), 0);
        header.setField(QStringLiteral("CkAmount"), Currency());
        header.setField(QStringLiteral("CkDate"), QDate::currentDate());
        header.setField(QStringLiteral("CkInvoice"), QString());
        header.setField(QStringLiteral("CkRemark"), QStringLiteral("PAYWICK DEPOSIT"));
        header.setField(QStringLiteral("CkStatus"), QStringLiteral("P"));
        header.setField(QStringLiteral("CkVendorID"), -1);
        header.setField(QStringLiteral("CkPostTo"), FieldValue::null());
        header.setField(QStringLiteral("CkNumber"), numeric(choices.depositText));
        header.setField(QStringLiteral("CkType"), QStringLiteral("D"));
        header.setField(QStringLiteral("CkSplit"), QStringLiteral("Y"));
        header.setField(QStringLiteral("CkPostToText"), QStringLiteral("Y"));
        header.update();
        // The header's id becomes each split's CkNumber.
        depositId = db.lastInsertRowid();
    }

    // The amount is the sum of the splits alone, never added to a total that already holds them.
    const Currency amount = CreateSplits(db, depositId, rows, choices, splitIds);

    Recordset header = db.openRecordset(deposits);
    // Opens the set again and finds the header by its id to set the real amount. If it is not
    // found, the deposit fails with an exception.
    header.findFirst(QStringLiteral("Val(CkID) = '%1'").arg(depositId));
    if (header.noMatch())
        throw std::runtime_error("Deposit Not found");
    header.edit();
    header.setField(QStringLiteral("CkAmount"), amount);
    header.update();
    return depositId;
}

Currency CreateSplits(Database& db, std::int64_t depositId, const QList<RentRow>& rows,
                      const RentPostingChoices& choices, QList<std::int64_t>* splitIds)
{
    Recordset splits = db.openRecordset(QStringLiteral("SELECT * FROM SplitPrintedChecks"));
    const QString depositNumber = Vb::trim(choices.depositText);
    const std::int64_t splitCheckNumber = numeric(depositNumber);
    const RunAccounts run(choices.accounts);
    Currency total;
    // Writes one split per row, whatever the row's kind, and returns their sum. splitIds are
    // appended in row order, so they line up with the posting result's payments.
    for (const RentRow& row : rows) {
        const Currency amount = rowAmount(row.cell(DownloadColumnAmount));
        splits.addNew();
        splits.setField(QStringLiteral("CkNumber"), depositId);
        // A blank deposit text leaves CkCheckNumber unset.
        if (!depositNumber.isEmpty())
            splits.setField(QStringLiteral("CkCheckNumber"), splitCheckNumber);
        splits.setField(QStringLiteral("CkAmount"), amount);
        total += amount;
        splits.setField(QStringLiteral("CkAccountID"), std::int64_t(run.rentAccount));
        splits.setField(QStringLiteral("CkPostToID"), numeric(row.cell(DownloadColumnTID)));
        // The remark is set only for choices 0 through 2.
        if (choices.remarkChoice >= 0 && choices.remarkChoice <= 2)
            splits.setField(QStringLiteral("CkRemark"), remarkOf(row, choices, run));
        splits.setField(QStringLiteral("CkStatus"), QStringLiteral("P"));
        splits.setField(QStringLiteral("CkType"), QStringLiteral("D"));
        splits.setField(QStringLiteral("CkPmtType"), QStringLiteral("ACH"));
        // A row whose trimmed type reads exactly "Late Fee" posts to the late fee kind; every
        // other row posts to the rent kind.
        splits.setField(QStringLiteral("CkPostTo"), Vb::trim(row.cell(DownloadColumnTransType)) == u"Late Fee"
                                                        ? run.lateFeeKind
                                                        : run.rentKind);
        splits.update();
        if (splitIds)
            splitIds->append(db.lastInsertRowid());
    }
    return total;
}
