/*
 * Turns the filled-in template into the processor's upload file. Each non-blank line is split as
 * CSV, padded to 31 fields and checked: extra fields, site ID, a payee key the ledger knows (read
 * once through PayeeDirectory), routing and account numbers, and a payee appearing twice. If any
 * line fails, nothing is written and every refused line is listed; otherwise the lines are
 * rejoined with "|", written, and the processor's application is started. The outcomes run in
 * order: missing template, missing site ID, empty template, refused lines, written.
 */
#include "payee_template_conversion.h"

#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/processor_text.h"
#include "base/site_id.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "payee_directory.h"
#include "payee_refused_line.h"
#include "payee_settings.h"
#include "payee_template.h"
#include "tools/processor_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace PayeeTemplateConversion {

namespace {

bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // An empty text is not all digits, so an empty routing or account column fails.
    return !text.isEmpty();
}

/// Blanks and tabs that a spreadsheet or the user left around a value.
QString cleaned(QStringView text)
{
    return text.trimmed().toString();
}

/// A line that holds nothing but separators, as spreadsheets leave at the end of a sheet.
bool isBlankLine(QStringView line)
{
    // ",,," and an empty line both count as blank; ",x," does not.
    for (const QChar c : line)
        if (c != u',' && c != u'"' && !c.isSpace())
            return false;
    return true;
}

// Expects at least 31 fields, which convert() guarantees by padding. Each check adds its own
// reason, so one line can be refused for several at once.
QStringList reasonsFor(PayeeKind kind, const QStringList& fields, const PayeeDirectory& payees)
{
    const PayeeTraits& traits = PayeeTraits::of(kind);
    QStringList reasons;
    // A template line ends with a comma and so splits into 32 fields with an empty last one; only
    // a non-blank field past the 31st counts as too many.
    for (qsizetype i = PayeeTemplate::FieldCount; i < fields.size(); ++i)
        if (!cleaned(fields[i]).isEmpty()) {
            reasons.append(QStringLiteral("the line has more than %1 fields (a comma typed into a field?)")
                               .arg(PayeeTemplate::FieldCount));
            break;
        }
    // A template made while the site ID was empty would carry that into the upload.
    if (cleaned(fields[PayeeTemplate::SiteIdField - 1]).isEmpty())
        reasons.append(QStringLiteral("the SiteID column is empty (make the template again)"));
    if (!payees.names(cleaned(fields[PayeeTemplate::PayeeKeyField - 1])))
        reasons.append(QStringLiteral("the payee key names no ") + traits.word.toLower());

    const QString routing = cleaned(fields[PayeeTemplate::RoutingField - 1]);
    // At most one routing reason is given: placeholder first, then the nine-digit form, then the
    // check digit.
    if (routing.compare(PayeeTemplate::routingPlaceholder(), Qt::CaseInsensitive) == 0)
        reasons.append(QStringLiteral("the routing number still holds the placeholder text"));
    else if (routing.size() != 9 || !allDigits(routing))
        reasons.append(QStringLiteral("the routing number is not nine digits"));
    else if (!isValidRoutingNumber(routing))
        reasons.append(QStringLiteral("the routing number's check digit is wrong"));

    const QString account = cleaned(fields[PayeeTemplate::AccountField - 1]);
    if (account.compare(PayeeTemplate::accountPlaceholder(), Qt::CaseInsensitive) == 0)
        reasons.append(QStringLiteral("the account number still holds the placeholder text"));
    else if (!isValidAccountNumber(account))
        reasons.append(QStringLiteral("the account number is not 4 to 17 digits"));
    return reasons;
}

/// The upload line: the template's 31 fields, the bank details without blanks around them, and no
/// "|" left inside a field, where it would split the field in two.
QString uploadLine(QStringList fields, ProcessorText& text)
{
    // Drops the empty field left by the final comma; lines with text past field 31 were already
    // refused by reasonsFor.
    fields.resize(PayeeTemplate::FieldCount);
    fields[PayeeTemplate::RoutingField - 1] = cleaned(fields[PayeeTemplate::RoutingField - 1]);
    fields[PayeeTemplate::AccountField - 1] = cleaned(fields[PayeeTemplate::AccountField - 1]);
    for (QString& field : fields) {
        field.remove(u'|');
        // Each field is fitted by the ProcessorText that convert() shares across all lines.
        field = text.fit(field);
    }
    // The upload line, like the template line, ends with its separator.
    return PayeeTemplate::joinFields(fields, u'|');
}

} // namespace

// Example: a,"b,""c""",d gives a, b,"c" and d. A quote opens a quoted field only at a field's
// start (a"b stays as typed), text after a closing quote joins the same field, and an unclosed
// quote takes the rest of the line.
QStringList splitCsvLine(QStringView line)
{
    QStringList fields;
    QString current;
    bool fieldStart = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (fieldStart && c == u'"') {
            // A quoted field: commas inside it belong to it, a doubled quote stands for one.
            for (++i; i < line.size(); ++i) {
                if (line[i] != u'"') {
                    current += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == u'"') {
                    current += u'"';
                    ++i;
                } else {
                    break;
                }
            }
            fieldStart = false;
        } else if (c == u',') {
            fields.append(current);
            current.clear();
            fieldStart = true;
        } else {
            current += c;
            fieldStart = false;
        }
    }
    // The last field is added even when empty, so "a," gives two fields and an empty line gives
    // one.
    fields.append(current);
    return fields;
}

bool isValidRoutingNumber(QStringView text)
{
    if (text.size() != 9 || !allDigits(text))
        return false;
    // The weights 3, 7, 1 repeat over the nine digits and the sum must be a multiple of ten:
    // 123456780 gives 3+14+3+12+35+6+21+56+0 = 150, which passes.
    static constexpr int weights[] = {3, 7, 1, 3, 7, 1, 3, 7, 1};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += weights[i] * (text[i].unicode() - u'0');
    return sum % 10 == 0;
}

bool isValidAccountNumber(QStringView text)
{
    // "0123" passes; "123" and an 18-digit number fail; leading zeros count as digits.
    return text.size() >= 4 && text.size() <= 17 && allDigits(text);
}

Outcome convert(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs, Platform& platform)
{
    const PayeeTraits& traits = PayeeTraits::of(kind);
    const PayeeFiles& files = settings.files(kind);
    const QString templatePath = settings.workPath(files.templateFile);
    // The template is looked for before the site ID is checked, so a missing file is reported
    // first.
    if (!QFileInfo::exists(templatePath)) {
        dialogs.message(QStringLiteral("Could not find the template file: ") +
                            QDir::toNativeSeparators(templatePath),
                        QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return Outcome::TemplateMissing;
    }

    if (SiteId::refuseMissing(settings.siteId, QStringLiteral("the upload file"), QStringLiteral("Paywick"),
                              dialogs))
        return Outcome::NoSiteId;

    // Split on LF only; the CR of a CRLF file is chopped from each line below.
    const QStringList fileLines = TextFile::read(templatePath).split(u'\n');
    const PayeeDirectory payees(settings.db, kind);
    QStringList upload;
    QList<PayeeRefusedLine> refused;
    QHash<qint64, int> firstLineOfPayee;
    ProcessorText fittedText;
    for (qsizetype i = 0; i < fileLines.size(); ++i) {
        QStringView line = fileLines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (isBlankLine(line))
            continue;
        // Numbered from the file's first line, blank lines included, so the number matches the row
        // the spreadsheet shows.
        const int lineNumber = int(i + 1);
        QStringList fields = splitCsvLine(line);
        // Short lines are padded with empty fields so reasonsFor can index all 31; the empty key,
        // routing and account columns then fail their checks.
        if (fields.size() < PayeeTemplate::FieldCount)
            fields.resize(PayeeTemplate::FieldCount);
        const QString key = cleaned(fields[PayeeTemplate::PayeeKeyField - 1]);
        QStringList reasons = reasonsFor(kind, fields, payees);
        // One payee, one bank account: O12 and O012 are the same owner.
        if (const auto payee = PayeeDirectory::numberOfKey(kind, key)) {
            // value() gives 0 for a payee not yet seen; line numbers start at 1, so 0 never stands
            // for a real line.
            if (const int first = firstLineOfPayee.value(*payee); first != 0)
                reasons.append(QStringLiteral("the payee is already on line %1").arg(first));
            else
                firstLineOfPayee.insert(*payee, lineNumber);
        }
        // Every line is checked before anything is written, so all refusals can be listed
        // together.
        if (reasons.isEmpty())
            upload.append(uploadLine(fields, fittedText));
        else
            refused.append({lineNumber, key, reasons.join(QStringLiteral("; "))});
    }

    // The template held only blank lines or none: nothing to upload and nothing to correct.
    if (upload.isEmpty() && refused.isEmpty()) {
        dialogs.message(QStringLiteral("The template holds no ") + traits.plural.toLower() +
                            QStringLiteral(" to upload: ") + QDir::toNativeSeparators(templatePath),
                        QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return Outcome::Empty;
    }
    // One refused line stops the whole upload; no partial file is written.
    if (!refused.isEmpty()) {
        dialogs.listMessage(QStringLiteral("No upload file was written. These lines of the template need "
                                           "correcting:"),
                            PayeeRefusedLine::texts(refused),
                            QStringLiteral("Correct them in ") + QDir::toNativeSeparators(templatePath) +
                                QStringLiteral(" and run the import again."),
                            QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return Outcome::Refused;
    }

    const QString uploadPath = settings.workPath(files.uploadFile);
    TextFile::write(uploadPath, upload);
    qCInfo(lcEnrolment).noquote() << "enrolment upload written:" << uploadPath << "with" << upload.size()
                                  << "payees";
    // One payee reads "(1 owner)", three read "(3 owners)"; the ProcessorText's note follows the
    // instructions.
    dialogs.message(QStringLiteral("Upload file created in your Rentmoor folder: ") +
                        QDir::toNativeSeparators(uploadPath) +
                        QStringLiteral(" (%1 %2).\r\r")
                            .arg(upload.size())
                            .arg((upload.size() == 1 ? traits.word : traits.plural).toLower()) +
                        QStringLiteral("Now the Corvane ACH App will open and you will need to open the ") +
                        files.uploadFile + QStringLiteral(" file and 'Process' it.") + fittedText.note(),
                    QStringLiteral("Output file"), Dialogs::Icon::Information);
    // The processor's application starts only after the upload file has been written.
    LaunchProcessorApp(settings.programFolder, settings.onVirtualServer, dialogs, platform);
    return Outcome::Written;
}

} // namespace PayeeTemplateConversion
