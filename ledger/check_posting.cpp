/*
 * Posts one entered check to the ledger in a single unit of work. It marks the check "X", adds a
 * printed check and one printed split per split line, posts each split line of a known kind, and
 * records the payment in the journal. PostEnteredCheck reads the check under a shared read lock,
 * asks the user, then calls postEnteredCheckCore. The core finds the check again only when the
 * file may have changed since the question. CheckPostingSets keeps the open recordsets, lookups
 * and a data version across the checks of a run, and refreshIfChangedElsewhere requeries them when
 * another connection has committed.
 */
#include "check_posting.h"

#include "base/dialogs.h"
#include "base/vb_text.h"
#include "journal.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/read_transaction.h"
#include "ledger/engine/unit_of_work.h"
#include "posting_effects.h"
#include "transaction_posting.h"

namespace {

// The field's Val is compared with the id's valText form. The same criterion finds a check by CkID
// in the entered checks and finds its lines by CkNumber in the split checks.
QString checkCriterion(const QString& field, const QString& checkId)
{
    return QStringLiteral("Val(%1) = '%2'").arg(field, Vb::valText(checkId));
}

// Only these five letters reach the ledger. A split line of any other kind is still copied to the
// printed splits and marked "X", but it is neither posted nor counted as unposted.
bool isPostingKind(const QString& kind)
{
    return kind == u"U" || kind == u"B" || kind == u"T" || kind == u"O" || kind == u"P";
}

// "V" words the question as a vendor payment and any other letter as an owner payment. The amount
// is shown as its absolute value.
QString confirmationText(const QString& kindLetter, CheckPostingSets& sets)
{
    const FieldValue date = sets.entered(QStringLiteral("CkDate"));
    const QString cr = QStringLiteral("\r");
    return (kindLetter == u"V" ? QStringLiteral("Vendor payment to ") : QStringLiteral("Owner payment to ")) +
           sets.entered(QStringLiteral("CkPayee")).toText() + cr + QStringLiteral("Amount: $") +
           sets.entered(QStringLiteral("CkAmount")).toCurrency().abs().toText(Currency::Format::General) +
           cr + QStringLiteral("Date: ") +
           (date.isNull() ? QString() : FieldValue::hostDateText(date.toDate())) + cr +
           QStringLiteral("Invoice: ") + sets.entered(QStringLiteral("CkInvoice")).toText() + cr +
           QStringLiteral("Remark: ") + sets.entered(QStringLiteral("CkRemark")).toText() + cr + cr +
           QStringLiteral("Do you want to post this? (Cancel will skip ALL posting)");
}

} // namespace

// The data version is taken at construction, so the first refresh compares against the moment the
// sets were opened.
CheckPostingSets::CheckPostingSets(Database& db)
    : printedChecks(db.openRecordset(QStringLiteral("CheckDepPrinted"), RecordsetType::Table)),
      enteredChecks(db.openRecordset(QStringLiteral("CheckEntered"), RecordsetType::Dynaset)),
      splitChecks(db.openRecordset(QStringLiteral("SplitChecks"), RecordsetType::Dynaset)),
      printedSplits(db.openRecordset(QStringLiteral("SplitPrintedChecks"), RecordsetType::Table)),
      transactions(db.openRecordset(QStringLiteral("Transactions"), RecordsetType::Table)),
      dataVersion(db.dataVersion()), lookups(db)
{
}

// Only the entered and split dynasets and the lookups are renewed. The printed tables and
// transactions are only added to here, so they are not requeried.
void CheckPostingSets::refreshIfChangedElsewhere(Database& db)
{
    const std::int64_t now = db.dataVersion();
    if (now == dataVersion)
        return;
    enteredChecks.requery();
    splitChecks.requery();
    lookups.forget();
    dataVersion = now;
}

// Null shows as "<null>", so a field that went from null to empty text still counts as a change
// between the question and the posting.
QString confirmedCheckFields(CheckPostingSets& sets)
{
    QStringList fields;
    for (const char* name : {"CkPayee", "CkVendorID", "CkAmount", "CkDate", "CkInvoice", "CkRemark"}) {
        const FieldValue value = sets.entered(name);
        fields.append(value.isNull() ? QStringLiteral("<null>") : value.toText());
    }
    return fields.join(u'\n');
}

// Leaves the entered set on the first matching row, and callers then read the check's fields from
// that row. CkType "X" means posted.
EnteredCheckState findEnteredCheck(CheckPostingSets& sets, const QString& checkId)
{
    sets.enteredChecks.findFirst(checkCriterion(QStringLiteral("CkID"), checkId));
    if (sets.enteredChecks.noMatch())
        return EnteredCheckState::Missing;
    if (sets.entered("CkType").toText() == u"X")
        return EnteredCheckState::AlreadyPosted;
    return EnteredCheckState::Waiting;
}

std::optional<QStringList> postEnteredCheckCore(Database& db, CheckPostingSets& sets, const QString& checkId,
                                                const CheckPostingRoad& road, EnteredCheckState* state,
                                                const AskedCheck* asked)
{
    Recordset& entered = sets.enteredChecks;
    QStringList unposted;
    // Taken before the unit, whose own statements count as changes of this connection.
    const bool untouchedHere = asked && db.generation() == asked->generation;
    UnitOfWork unit(db);

    // Now that this unit holds the file, the check and its lines are read as the file holds them:
    // while its question stood open, the host may have added a line or removed the check, or another
    // run may have posted it. When no program has written to the file since the question read the
    // check, the set still stands on it as the file holds it, and a find would only read it again.
    sets.refreshIfChangedElsewhere(db);
    EnteredCheckState found = EnteredCheckState::Waiting;
    // The find is skipped only when a question was asked, this connection has written nothing
    // since, and the refreshed version still equals the one seen at the question. Example: asked
    // at version 10, another run commits and makes it 11, the refresh requeries, 11 differs from
    // 10, so the check is found again.
    if (!untouchedHere || sets.dataVersion != asked->dataVersion) {
        found = findEnteredCheck(sets, checkId);
        // A waiting check whose fields differ from the confirmed text becomes Changed, so a check
        // the user never saw in its present form is not posted.
        if (found == EnteredCheckState::Waiting && asked && confirmedCheckFields(sets) != asked->confirmed)
            found = EnteredCheckState::Changed;
    }
    if (state)
        *state = found;
    // Nothing has been written yet, so leaving here posts nothing.
    if (found != EnteredCheckState::Waiting)
        return std::nullopt;
    // Every field the posting copies is read before the check is marked: after a write the engine
    // reads a row afresh.
    const auto in = [&](const char* name) { return sets.entered(name); };
    const FieldValue payee = in("CkPayee");
    const FieldValue vendorId = in("CkVendorID");
    const Currency amount = in("CkAmount").toCurrency();
    // The payment's date, without a time of day, goes to the printed check and to every ledger line.
    FieldValue date = in("CkDate");
    if (!date.isNull())
        date = FieldValue(date.toDate());
    const FieldValue invoice = in("CkInvoice");
    const FieldValue remark = in("CkRemark");
    const FieldValue checkNumber = in("CkNumber");
    // The mark is written after every copied field has been read, inside the same unit as the
    // printed rows.
    entered.edit();
    entered.setField(sets.enteredFields.of(entered, "CkType"), QStringLiteral("X"));
    entered.update();

    Recordset& printed = sets.printedChecks;
    const auto print = [&](const char* name, const FieldValue& value) {
        printed.setField(sets.printedFields.of(printed, name), value);
    };
    printed.addNew();
    print("CkPayee", payee);
    print("CkVendorID", vendorId);
    print("CkAmount", amount);
    print("CkDate", date);
    print("CkInvoice", invoice);
    print("CkRemark", remark);
    print("CkStatus", QStringLiteral("P"));
    print("CkSplit", QStringLiteral("Y"));
    print("CkAccountID", FieldValue::null());
    print("CkPostToID", FieldValue::null());
    print("CkPostTo", QString(""));
    print("CkNumber", checkNumber);
    print("CkType", QStringLiteral("C"));
    // The new row's CkID is read before update. It becomes each printed split's CkNumber, the
    // effects' check and the journal's reference.
    const std::int64_t printedId = printed.field(sets.printedFields.of(printed, "CkID")).toLong();
    printed.update();

    PaymentEffects effects;
    effects.check = printedId;
    // Example: checkId "0042" gives Val 42 and the text "42". This is the number the ledger lines
    // carry and the one reported for unposted lines.
    const QString number = QString::number(FieldValue::longFrom(Vb::val(checkId)));
    const QString criterion = checkCriterion(QStringLiteral("CkNumber"), checkId);
    Recordset& splits = sets.splitChecks;
    const auto from = [&](const char* name) { return sets.split(name); };
    for (splits.findFirst(criterion); !splits.noMatch(); splits.findNext(criterion)) {
        // Every split line goes out negative: 125.50 and -125.50 both become -125.50.
        const Currency lineAmount = -from("CkAmount").toCurrency().abs();
        Recordset& line = sets.printedSplits;
        const auto put = [&](const char* name, const FieldValue& value) {
            line.setField(sets.printedSplitFields.of(line, name), value);
        };
        line.addNew();
        put("CkNumber", printedId);
        put("CkAmount", lineAmount);
        for (const char* copied : {"CkAccountID", "CkPostToID", "CkRemark", "CkStatus", "CkType", "CkPostTo"})
            put(copied, from(copied));

        PostingValues values;
        values.accountId = from("CkAccountID").toLong();
        values.remark = from("CkRemark").toText();
        values.amount = lineAmount;
        values.postToId = from("CkPostToID").toLong();
        values.kind = from("CkPostTo").toText();
        values.date = date;
        values.checkNumber = number;
        line.update();

        // The check's unit lands or goes back whole with its lines: a line needs no unit of its own.
        if (isPostingKind(values.kind) &&
            !postLedgerLineInUnit(db, sets.transactions, values, road.mark, &effects, &sets.lookups))
            unposted.append(number);

        splits.edit();
        splits.setField(sets.splitFields.of(splits, "CkType"), QStringLiteral("X"));
        splits.update();
    }

    if (road.journal) {
        // The search starts after the first character. Example: key "V123B456" gives b = 4 and the
        // text "V123". When no 'B' is found, that journal field is empty.
        const qsizetype b = road.paymentKey.indexOf(u'B', 1);
        road.journal->record({QString::fromLatin1(Journal::CheckKind), road.paymentKey.trimmed(), QString(),
                              date.isNull() ? QString() : date.toDate().toString(Qt::ISODate),
                              amount.toText(Currency::Format::General),
                              b > 0 ? road.paymentKey.left(b).trimmed() : QString(),
                              QString::number(printedId)},
                             effects);
    }
    // Committed after the journal record, so the ledger lines, the marks and the journal entry
    // land together.
    unit.commit();
    // An empty list means every line of a posting kind was posted.
    return unposted;
}

CheckPostingOutcome PostEnteredCheck(Database& db, Dialogs& dialogs, CheckPostingSets& sets,
                                     bool& cancelAllPosting, const QString& kindLetter,
                                     const QString& checkId, const CheckPostingRoad& road, bool* keepAsking)
{
    // What the question shows is read under one shared lock, let go before the question is asked.
    ReadTransaction reads(db);
    // Renewing the sets under the read lock means the question shows the check as the file holds
    // it now.
    sets.refreshIfChangedElsewhere(db);
    switch (findEnteredCheck(sets, checkId)) {
    case EnteredCheckState::Missing:
        return CheckPostingOutcome::Missing;
    case EnteredCheckState::AlreadyPosted:
        return CheckPostingOutcome::AlreadyPosted;
    case EnteredCheckState::Changed:
        return CheckPostingOutcome::Changed;
    case EnteredCheckState::Waiting:
        break;
    }
    // The generation is left at 0 here and set after the read lock is let go, just before the
    // question opens.
    AskedCheck asked{confirmedCheckFields(sets), sets.dataVersion, 0};
    const QString question = confirmationText(kindLetter, sets);
    reads.release();
    asked.generation = db.generation();
    const Dialogs::Answer answer =
        dialogs.ask(question, QStringLiteral("Paywick"),
                    keepAsking ? Dialogs::Buttons::YesYesToAllNoCancel : Dialogs::Buttons::YesNoCancel);
    // With keepAsking null the buttons offer no Yes to All. When keepAsking is set, Yes to All
    // clears it so the caller stops asking, and this check is still posted.
    if (answer == Dialogs::Answer::YesToAll && keepAsking)
        *keepAsking = false;
    // Cancel is reported through cancelAllPosting as well as the outcome, so the caller can stop
    // the whole run.
    if (answer == Dialogs::Answer::Cancel) {
        cancelAllPosting = true;
        return CheckPostingOutcome::Cancelled;
    }
    if (answer == Dialogs::Answer::No)
        return CheckPostingOutcome::Declined;
    EnteredCheckState state = EnteredCheckState::Waiting;
    const std::optional<QStringList> unposted = postEnteredCheckCore(db, sets, checkId, road, &state, &asked);
    if (!unposted) {
        // Any state other than Missing or Changed is reported as AlreadyPosted.
        switch (state) {
        case EnteredCheckState::Missing:
            return CheckPostingOutcome::Missing;
        case EnteredCheckState::Changed:
            return CheckPostingOutcome::Changed;
        default:
            return CheckPostingOutcome::AlreadyPosted;
        }
    }
    // Each failed line gives its own report, all with the same check number.
    for (const QString& number : *unposted)
        reportUnpostedLine(dialogs, number);
    return CheckPostingOutcome::Posted;
}
