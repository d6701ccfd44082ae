/*
 * Writes the processor's recurring-payment upload for tenants whose trimmed mark is exactly "Y".
 * The tenant join is read once through TenantJoinRows, and the company name comes from the first
 * Company row. Each participating row either becomes a problem entry (no e-mail or an unreadable
 * payment) or a 29-column line whose values pass through uploadValue and then fittedText. Any
 * problem stops the run before writing: one message names every such tenant and any earlier upload
 * is removed. The earlier upload is also removed when nobody participates or the write fails.
 */
#include "tenant_recurring_upload.h"

#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/file_error.h"
#include "base/processor_text.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"
#include "ledger/host_queries.h"
#include "tenant_join_rows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace TenantRecurringUpload {

// The header has 29 names, in the same order as the values built for each tenant line.
QString headerLine()
{
    return QStringLiteral(
        "MID,TID,Customer ID,Company Name,Cardholder First Name,Cardholder Last Name,Street,"
        "City,State,Zip,Country, Phone,Email,CompanyID,Recurring Amount,LastFour,CardNum,"
        "Expiration Month,Expiration Year,Check Account Num, Transit Number,SEC Code,"
        "CorporateCard,Purchase Order,Sales Tax,Sales Tax Type,Billing Period,Start Date,"
        "Payments Remaining (0 for infinite) ");
}

Amount recurringAmount(const FieldValue& payment)
{
    // Null gives no amount but stays readable, so the tenant is written with an empty Recurring
    // Amount column.
    if (payment.isNull())
        return {};
    // Numeric field types convert directly; the sign is dropped, so -850 sets up 850.
    if (payment.type() == FieldValue::Type::Currency || payment.type() == FieldValue::Type::Long ||
        payment.type() == FieldValue::Type::Double)
        return {true, payment.toCurrency().abs()};
    QString text = Vb::trim(payment.toText());
    if (text.isEmpty())
        return {};
    // Older host versions stored the amount as text with a currency word after it.
    static const QRegularExpression currencyWord(QStringLiteral("\\s+[A-Za-z]{3}$"));
    // Only whitespace followed by exactly three letters at the end is removed: "850.00 USD"
    // becomes "850.00", while a longer or shorter word stays and goes on to the numeric test.
    text.remove(currencyWord);
    if (!Vb::isNumeric(text))
        return {false, std::nullopt};
    QString plain = text;
    // Spaces, dollar signs, thousands commas and parentheses are stripped before parsing, so
    // "$1,200.50" becomes "1200.50" here. The parentheses of a negative amount go too, in keeping
    // with the abs() taken on every path.
    plain.remove(u' ').remove(u'$').remove(u',').remove(u'(').remove(u')');
    if (const auto exact = Currency::parse(plain))
        return {true, exact->abs()};
    // When exact currency parsing refuses the text, a double conversion is tried. A value outside
    // Currency's range raises std::range_error and is reported as unreadable instead of escaping.
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok)
        return {false, std::nullopt};
    try {
        return {true, Currency::fromDouble(number).abs()};
    } catch (const std::range_error&) {
        return {false, std::nullopt};
    }
}

} // namespace TenantRecurringUpload

namespace {

/// A value of the processor's file: trimmed, and without the characters that would start a new
/// column or a new line, since the format knows no quoting.
QString uploadValue(const QString& text)
{
    QString value = Vb::trim(text);
    value.remove(u',').remove(u'\r').remove(u'\n');
    // Trimmed again because the removals can leave spaces at the ends: " Suite 4 ," becomes "Suite
    // 4 " after the comma goes, and then "Suite 4".
    return Vb::trim(value);
}

/// Removes an upload that no longer matches the marks; what the message adds when it cannot.
QString removeEarlierUpload(const QString& path)
{
    // An empty result means there is nothing to warn about, because no file existed or it was
    // removed; otherwise the note is appended to the caller's message.
    if (!QFile::exists(path) || QFile::remove(path))
        return {};
    return QStringLiteral("\rThe earlier file %1 could not be removed: do not upload it.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

TenantUploadOutcome CreateTenantRecurringUpload(Database& db, const QString& workFolder,
                                                const QString& uploadFileName, Dialogs& dialogs)
{
    const QString path = QDir(workFolder).filePath(uploadFileName);
    const QString shownPath = QDir::toNativeSeparators(path);
    const TenantJoinRows tenants(
        db, HostQueries::tenantJoin(),
        {QStringLiteral("TACH"), QStringLiteral("UTenantID"), QStringLiteral("TFirstName1"),
         QStringLiteral("TLastName1"), QStringLiteral("UAddress"), QStringLiteral("PropCity"),
         QStringLiteral("PropState"), QStringLiteral("PropZip"), QStringLiteral("TPhone1"),
         QStringLiteral("TEmail1"), QStringLiteral("TPayment")});
    // Every column is looked up once before the loop, so a name missing from the list above throws
    // std::logic_error here rather than partway through the rows.
    const auto columnOf = [&](const char* name) { return tenants.column(QString::fromLatin1(name)); };
    const qsizetype mark = columnOf("TACH");
    const qsizetype tenantId = columnOf("UTenantID");
    const qsizetype firstName = columnOf("TFirstName1");
    const qsizetype lastName = columnOf("TLastName1");
    const qsizetype street = columnOf("UAddress");
    const qsizetype city = columnOf("PropCity");
    const qsizetype state = columnOf("PropState");
    const qsizetype zip = columnOf("PropZip");
    const qsizetype phone = columnOf("TPhone1");
    const qsizetype emailColumn = columnOf("TEmail1");
    const qsizetype paymentColumn = columnOf("TPayment");
    const auto field = [&](qsizetype row, qsizetype column) {
        return uploadValue(tenants.text(row, column));
    };
    const auto tenantName = [&](qsizetype row) {
        // The trimmed parts keep a space between them even when one is blank, which is why who
        // trims the name again.
        return Vb::trim(tenants.text(row, firstName)) + u' ' + Vb::trim(tenants.text(row, lastName));
    };
    QString companyName;
    {
        Recordset company = db.openRecordset(QStringLiteral("SELECT * FROM Company"));
        // Only the first Company row is used; with none, the Company Name column stays empty.
        if (!company.eof())
            companyName = uploadValue(company.field(QStringLiteral("CName1")).toText());
    }

    QStringList lines{TenantRecurringUpload::headerLine()};
    QStringList withoutEmail;
    QStringList unreadableAmount;
    // Customer IDs already reported, so a tenant listed on several unit rows is named once.
    QSet<QString> named;
    QString firstWithoutEmail; // as the single tenant's message names it
    ProcessorText fittedText;
    for (qsizetype row = 0; row < tenants.size(); ++row) {
        if (Vb::trim(tenants.text(row, mark)) != u"Y")
            continue;
        const QString customerId = u'T' + field(row, tenantId);
        const QString email = field(row, emailColumn);
        const FieldValue& payment = tenants.value(row, paymentColumn);
        const TenantRecurringUpload::Amount amount = TenantRecurringUpload::recurringAmount(payment);
        if (email.isEmpty() || !amount.readable) {
            // A tenant with two units is named once.
            if (!named.contains(customerId)) {
                named.insert(customerId);
                const QString who = QStringLiteral("%1 (%2)").arg(Vb::trim(tenantName(row)), customerId);
                // Recorded only while the e-mail list is still empty, so this is the first such
                // tenant in row order.
                if (email.isEmpty() && withoutEmail.isEmpty())
                    firstWithoutEmail = tenantName(row);
                if (email.isEmpty())
                    withoutEmail.append(who);
                if (!amount.readable)
                    unreadableAmount.append(
                        QStringLiteral("%1: the payment '%2' is not an amount").arg(who, payment.toText()));
            }
            // Problem rows are never written, but the loop goes on so every problem is collected
            // for the single message.
            continue;
        }
        // Values follow the header's 29 columns in order; the first two and the card columns stay
        // empty, and several columns carry fixed text that is the same for every tenant.
        QStringList values{
            QString(),
            QString(),
            customerId,
            companyName,
            field(row, firstName),
            field(row, lastName),
            field(row, street),
            field(row, city),
            field(row, state),
            field(row, zip),
            QStringLiteral("United States"),
            field(row, phone),
            email,
            QString(),
            amount.value ? amount.value->toText(Currency::Format::General) : QString(),
            QString(),
            QString(),
            QStringLiteral("12"),
            QStringLiteral("25"),
            QStringLiteral("1111111111"),
            QStringLiteral("111900659"),
            QStringLiteral("PPD"),
            QString(),
            QString(),
            QString(),
            QString(),
            QStringLiteral("M"),
            QStringLiteral("09/01/2023"),
            QStringLiteral("0"),
        };
        // Each value passes through fittedText, whose note() is added to the completion message
        // once the file is written.
        for (QString& value : values)
            value = fittedText.fit(value);
        // Every tenant line ends with a comma after its last value; the header line does not.
        lines.append(values.join(u',') + u',');
    }

    const QString setupTitle = QStringLiteral("Create tenant setup file");
    const QString completionTitle = QStringLiteral("Create Rentmoor");
    if (!withoutEmail.isEmpty() || !unreadableAmount.isEmpty()) {
        // A file for only some of the marked tenants would enrol them and silently drop the rest.
        const QString stale = removeEarlierUpload(path);
        const QString emailRule = QStringLiteral(
            "You are required to have an email for any tenant that is being set up, so they can "
            "receive confirmation emails.");
        const QString closing =
            QStringLiteral("This screen will exit so you can enter the email address and try again.");
        // A lone missing e-mail with no amount problem gets the short message naming that tenant.
        // Any other mix gets the list, with the e-mail rule only when some tenant lacks an e-mail
        // and the closing text chosen by which kind of problem there is.
        if (withoutEmail.size() == 1 && unreadableAmount.isEmpty()) {
            dialogs.message(
                QStringLiteral("Current tenant: %1 - %2 %3").arg(firstWithoutEmail, emailRule, closing) +
                    stale,
                setupTitle, Dialogs::Icon::Information);
        } else {
            QStringList entries;
            for (const QString& name : withoutEmail)
                entries.append(QStringLiteral("%1: no email").arg(name));
            entries.append(unreadableAmount);
            dialogs.listMessage(
                (withoutEmail.isEmpty() ? QString() : emailRule + u' ') +
                    QStringLiteral("No upload file was created; these tenants need attention:"),
                entries,
                (withoutEmail.isEmpty()
                     ? QStringLiteral(
                           "This screen will exit so you can correct the payment amounts and try again.")
                     : closing) +
                    stale,
                setupTitle, Dialogs::Icon::Information);
        }
        return TenantUploadOutcome::Refused;
    }
    // Only the header line means no participating tenant was found.
    if (lines.size() == 1) {
        const QString stale = removeEarlierUpload(path);
        dialogs.message(QStringLiteral("There are no Paywick tenants selected. No upload file was created") +
                            stale,
                        completionTitle, Dialogs::Icon::Information);
        return TenantUploadOutcome::NoParticipants;
    }
    // Only a FileError from the write is caught; it is logged, shown with its description and
    // number, and ends the run as Failed.
    try {
        TextFile::write(path, lines);
        // The logged count includes the header line.
        qCInfo(lcEnrolment).noquote()
            << "tenant recurring upload written:" << path << "with" << lines.size() << "lines";
    } catch (const FileError& error) {
        qCWarning(lcEnrolment).noquote()
            << "tenant recurring upload not written:" << path << error.description();
        // The earlier file no longer matches the marks either.
        const QString stale = removeEarlierUpload(path);
        dialogs.message(
            QStringLiteral("The Tenant Recurring Payment File could not be written: %1\r%2 (error %3)")
                    .arg(shownPath, error.description())
                    .arg(error.number()) +
                stale,
            completionTitle, Dialogs::Icon::Critical);
        return TenantUploadOutcome::Failed;
    }
    dialogs.message(QStringLiteral("Tenant Recurring Payment File Created: ") + shownPath + fittedText.note(),
                    completionTitle, Dialogs::Icon::Information);
    return TenantUploadOutcome::Written;
}
