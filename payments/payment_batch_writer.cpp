/*
 * Turns the screen's selected rows into a payment batch file for the processor, as ACH or card
 * lines depending on the settings. Under one read transaction it checks every selected check
 * against CheckEntered's posted mark, skips rows and checks already seen, looks up each owner or
 * vendor once through a cache, and builds a BatchLine per check it can pay. The lock is released
 * before any message. Reasons for left-out checks are gathered and shown with the result. Only
 * after the file is written is the processor's upload program started.
 */
#include "payment_batch_writer.h"

#include "base/currency.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/file_error.h"
#include "base/processor_text.h"
#include "base/site_id.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "batch_line.h"
#include "ledger/engine/database.h"
#include "ledger/engine/read_transaction.h"
#include "ledger/posted_rows.h"
#include "tools/processor_launcher.h"

#include <QDir>
#include <QSet>

namespace {

const QString title = QStringLiteral("Make Payments");

QString text(Recordset& set, int position)
{
    return set.field(position).toText();
}

int position(const Recordset& set, const char* field)
{
    return set.fieldIndex(QString::fromLatin1(field));
}

QString nameOrEmpty(const QString& name)
{
    const QString trimmed = Vb::trim(name);
    // A blank name is written as "(empty)" rather than left empty.
    return trimmed.isEmpty() ? QStringLiteral("(empty)") : trimmed;
}

/// Trim(a + " " + b) as the host computes it: "+" with a Null operand gives Null.
std::optional<QString> joinedName(Recordset& set, int first, int last)
{
    const FieldValue a = set.field(first);
    const FieldValue b = set.field(last);
    // For example, "Ann" and "Lee" give "Ann Lee". A Null in either field gives no name, and such
    // a name never matches a check's payee.
    if (a.isNull() || b.isNull())
        return std::nullopt;
    return Vb::trim(a.toText() + u' ' + b.toText());
}

QString idCriterion(const char* field, qint64 id)
{
    // For example, OwnerID and 3 give "Val(OwnerID) = '3'".
    return QStringLiteral("Val(%1) = '%2'").arg(QString::fromLatin1(field), QString::number(id));
}

/// What a batch line takes from its owner's or vendor's row.
struct Payee {
    // This stays false when the lookup finds no row; the check is then left out.
    bool inLedger = false;
    QString number; ///< an owner's number as the row holds it, trimmed
    QString first1, last1, first2, last2;
    std::optional<QString> secondName; ///< Trim(OFirstName2 + " " + OLastName2), Null when either is
    QString phone, email, token;
};

} // namespace

PaymentBatchWriter::PaymentBatchWriter(Database& db, Dialogs& dialogs, Platform& platform,
                                       BatchSettings settings)
    : m_db(db), m_dialogs(dialogs), m_platform(platform), m_settings(std::move(settings))
{
}

QString PaymentBatchWriter::outputPath() const
{
    // A card batch goes to the program folder, and an ACH batch to the work folder under the
    // configured name.
    if (m_settings.cardMode())
        return m_settings.cardOutputPath();
    return QDir(m_settings.workFolder).filePath(m_settings.paymentsFile);
}

BatchOutcome PaymentBatchWriter::write(Recordset* rowSet, const QList<Recordset::Bookmark>& selected,
                                       const QHash<qint64, QStringList>& payeesOfCheck)
{
    // With nothing selected, or no recordset because the last query failed, the user is told and
    // no file is touched.
    if (selected.isEmpty() || !rowSet) {
        m_dialogs.message(QStringLiteral("There are no payments selected"), title,
                          Dialogs::Icon::Information);
        return BatchOutcome::NothingSelected;
    }
    Recordset& rows = *rowSet;
    const bool card = m_settings.cardMode();
    // The site ID is required only for ACH, since only the ACH line carries it.
    if (!card &&
        SiteId::refuseMissing(m_settings.siteId, QStringLiteral("the ACH payment file"), title, m_dialogs))
        return BatchOutcome::NoSiteId;

    // The checks and their payees are read under one shared lock, let go before any message.
    ReadTransaction reads(m_db);
    // Every check is read again at once: one listed by the screen may have been posted or removed
    // since, by the answer posting or by the host program.
    // Per check, whether the check posting has marked it posted.
    QHash<qint64, bool> waiting;
    // Every CkID of CheckEntered maps to whether its posted mark is non-zero. A selected check
    // missing from this map has been removed since the listing.
    for (const QList<FieldValue>& row : m_db.query(QStringLiteral("SELECT CkID, ") + postedMarkCondition() +
                                                   QStringLiteral(" FROM CheckEntered")))
        waiting.insert(row.at(0).toLong(), row.at(1).toLong() != 0);

    Recordset owners = m_db.openRecordset(QStringLiteral("Select * FROM Owners"), RecordsetType::Dynaset);
    Recordset vendors = m_db.openRecordset(QStringLiteral("Select * FROM Vendors"), RecordsetType::Dynaset);

    // The loop reads the same fields of every row: their positions are taken once.
    struct {
        // The field positions are looked up once before the loop rather than by name for each row.
        int checkId, payee, idField, address, city, state, zip, amount;
    } const check{position(rows, "CkID"),       position(rows, "CkPayee"), position(rows, "IDField"),
                  position(rows, "CkAddress1"), position(rows, "CkCity"),  position(rows, "CkST"),
                  position(rows, "CkZip"),      position(rows, "CkAmount")};
    struct {
        int id, first1, last1, first2, last2, phone, email, token;
    } const owner{position(owners, "OwnerID"),    position(owners, "OFirstName1"),
                  position(owners, "OLastName1"), position(owners, "OFirstName2"),
                  position(owners, "OLastName2"), position(owners, "OPhone1"),
                  position(owners, "OEmail1"),    position(owners, "OACHID")};
    const int vendorToken = position(vendors, "VACHID");

    // A payee's row is read once, at its first check: the batch is read under one lock, so it
    // cannot change between two of its checks, and a payee with many checks costs one find.
    QHash<qint64, Payee> payeesRead;
    const auto payeeOf = [&](qint64 idField) -> const Payee& {
        auto known = payeesRead.constFind(idField);
        if (known != payeesRead.constEnd())
            return *known;
        Payee payee;
        // Owners are keyed by the positive value of a negative IDField. For example, -12 is found
        // as OwnerID 12.
        if (idField < 0) {
            owners.findFirst(idCriterion("OwnerID", -idField));
            if (!owners.noMatch()) {
                payee.inLedger = true;
                payee.number = Vb::trim(text(owners, owner.id));
                payee.first1 = text(owners, owner.first1);
                payee.last1 = text(owners, owner.last1);
                payee.first2 = text(owners, owner.first2);
                payee.last2 = text(owners, owner.last2);
                payee.secondName = joinedName(owners, owner.first2, owner.last2);
                // Phone and email are cleaned once here, and the cached copy serves every check of
                // this owner.
                payee.phone = BatchLine::cleaned(text(owners, owner.phone));
                payee.email = BatchLine::cleaned(text(owners, owner.email));
                payee.token = text(owners, owner.token);
            }
        } else {
            // For vendors only the token is read; the name comes from the check's own payee field.
            vendors.findFirst(idCriterion("VenID", idField));
            if (!vendors.noMatch()) {
                payee.inLedger = true;
                payee.token = text(vendors, vendorToken);
            }
        }
        // Misses are cached too, so a payee that is gone costs one failed find however many checks
        // it has.
        return *payeesRead.insert(idField, std::move(payee));
    };

    QStringList lines;
    QStringList leftOut;
    QSet<qsizetype> seenRows;
    QSet<qint64> seenChecks;
    ProcessorText fittedText;
    int withoutToken = 0;
    Currency total;
    int lineNumber = 0;
    qint64 done = 0;
    for (const Recordset::Bookmark& bookmark : selected) {
        if (m_progress && ++done % 512 == 0)
            m_progress(done, selected.size());
        // A recordset row selected more than once is written once.
        if (seenRows.contains(bookmark.row))
            continue;
        seenRows.insert(bookmark.row);
        rows.setBookmark(bookmark);
        const qint64 checkId = rows.field(check.checkId).toLong();
        const QString payee = text(rows, check.payee);
        const auto leaveOut = [&](const QString& reason) {
            leftOut.append(QStringLiteral("Check %1 to %2: %3").arg(checkId).arg(Vb::trim(payee), reason));
        };
        const QStringList payees = payeesOfCheck.value(checkId);
        // Ambiguous checks are tested first, so each is reported once however many of its rows
        // were selected, and is never written.
        if (payees.size() > 1) {
            if (!seenChecks.contains(checkId))
                leaveOut(QStringLiteral("the name belongs to more than one payee (%1)")
                             .arg(payees.join(QStringLiteral(", "))));
            seenChecks.insert(checkId);
            continue;
        }
        // A later row of the same check with one payee is skipped, so a check produces at most one
        // line.
        if (seenChecks.contains(checkId))
            continue;
        seenChecks.insert(checkId);
        const auto state = waiting.constFind(checkId);
        if (state == waiting.constEnd()) {
            leaveOut(QStringLiteral("it is no longer among the entered checks"));
            continue;
        }
        // A check posted since the listing is left out rather than paid twice.
        if (*state) {
            leaveOut(QStringLiteral("it has already been posted"));
            continue;
        }

        const qint64 idField = rows.field(check.idField).toLong();
        const qint64 payeeNumber = idField < 0 ? -idField : idField;
        const Payee& found = payeeOf(idField);
        if (!found.inLedger) {
            leaveOut(idField < 0 ? QStringLiteral("owner %1 is no longer in the ledger").arg(payeeNumber)
                                 : QStringLiteral("vendor %1 is no longer in the ledger").arg(payeeNumber));
            continue;
        }
        BatchLine line;
        QString kind;
        QString number;
        if (idField < 0) {
            kind = QStringLiteral("O");
            number = found.number;
            // If the check is written to the owner's second name, the second first and last names
            // are used; otherwise the first pair is used.
            if (found.secondName == std::optional(Vb::trim(payee))) {
                line.firstName = found.first2;
                line.lastName = found.last2;
            } else {
                line.firstName = found.first1;
                line.lastName = found.last1;
            }
            line.phone = found.phone;
            line.email = found.email;
        } else {
            kind = QStringLiteral("V");
            number = QString::number(idField);
            // A vendor's whole payee text, cut to 30 characters, becomes the last name. The first
            // name stays empty and becomes "(empty)".
            line.lastName = Vb::left(payee, 30);
        }
        line.token = found.token;
        line.firstName = nameOrEmpty(line.firstName);
        line.lastName = nameOrEmpty(line.lastName);
        // Only written lines are numbered, so left-out checks leave no gaps, for example 1, 2, 3.
        line.lineNumber = ++lineNumber;
        // The cut lengths are 100, 35, 30 and 25 characters, before quotes and commas are taken
        // out.
        line.address = BatchLine::cleaned(text(rows, check.address), 100);
        line.city = BatchLine::cleaned(text(rows, check.city), 35);
        line.state = BatchLine::cleaned(text(rows, check.state), 30);
        line.zip = BatchLine::cleaned(text(rows, check.zip), 25);
        // For example, owner number "12" and check 345 give "O12B345", and vendor 7 with check 50
        // gives "V7B50".
        line.paymentKey = Vb::trim(kind + number + u'B' + QString::number(checkId));
        // The absolute amount is used, so a stored negative amount is paid and counted as
        // positive.
        const Currency amount = rows.field(check.amount).toCurrency().abs();
        line.amount = amount.toText(Currency::Format::Plain);
        total += amount;
        // Any value shortened or changed is noted in fittedText, whose note ends the closing
        // message.
        line.fitTo(fittedText);
        // A payee without a token is still written, but counted so the user is warned.
        if (Vb::trim(line.token).isEmpty())
            ++withoutToken;
        lines.append(card ? line.cardLine() : line.achLine(m_settings.siteId));
    }
    // The lock is released before the file is written and before any message, as the comment above
    // the transaction requires.
    reads.release();

    const QString path = outputPath();
    // When every selected check is left out, no file is written and the upload program is not
    // started.
    if (lines.isEmpty()) {
        qCInfo(lcPayments) << "payment batch: nothing written," << leftOut.size()
                           << "selected payments left out";
        m_dialogs.listMessage(QStringLiteral("None of the selected payments can be paid:"), leftOut,
                              QStringLiteral("No payment file was written."), title,
                              Dialogs::Icon::Information);
        return BatchOutcome::NothingToWrite;
    }
    try {
        // A write failure raises FileError. It is reported and returns before the left-out list or
        // the launch.
        TextFile::write(path, lines);
        qCInfo(lcPayments).noquote() << (card ? "card" : "ACH") << "batch written:" << path << "with"
                                     << lines.size() << "payments, total"
                                     << total.toText(Currency::Format::Plain) << "-" << leftOut.size()
                                     << "left out," << withoutToken << "without a token";
    } catch (const FileError& error) {
        qCWarning(lcPayments).noquote() << "payment batch not written:" << path << error.description();
        m_dialogs.message(QStringLiteral("The payment file could not be written: ") +
                              QDir::toNativeSeparators(path) + u'\r' + error.description() +
                              QStringLiteral(". No payment was sent."),
                          title, Dialogs::Icon::Critical);
        return BatchOutcome::WriteFailed;
    }

    // The left-out list is shown only after the file has been written.
    if (!leftOut.isEmpty())
        m_dialogs.listMessage(QStringLiteral("These selected payments were left out of the payment file:"),
                              leftOut,
                              QStringLiteral("Pay them by hand or correct them in Rentmoor and try again."),
                              title, Dialogs::Icon::Information);
    QString closing = card
                          ? QStringLiteral("Credit Card Output file created in your Rentmoor folder: ") +
                                BatchSettings::cardOutputFile()
                          : QStringLiteral("ACH Output file created in your Rentmoor folder: ") +
                                QDir::toNativeSeparators(path) +
                                QStringLiteral("\r\rNow the Corvane ACH App will open and you will "
                                               "need to open the ") +
                                m_settings.paymentsFile + QStringLiteral(" file and 'Process' the payments.");
    // This warning counts payees with a blank token, for example "2 of these payments".
    if (withoutToken > 0)
        closing +=
            QStringLiteral("\r\r%1 of these payments go to a payee without a payment token; the processor "
                           "will refuse them.")
                .arg(withoutToken);
    closing += fittedText.note();
    m_dialogs.message(closing, QStringLiteral("Output file"), Dialogs::Icon::Information);
    // The upload program is launched only after a successful write, in card mode as well as ACH.
    LaunchProcessorApp(m_settings.programFolder, m_settings.onVirtualServer, m_dialogs, m_platform);
    return BatchOutcome::Written;
}
