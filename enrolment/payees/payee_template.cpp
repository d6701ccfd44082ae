/*
 * Builds the enrolment template: one comma-separated line per payee returned by the kind's
 * participating query, with names, address and contact details stripped of characters that would
 * shift columns, and placeholders in the routing and account columns. create() writes those lines
 * into the working folder, logs the count and tells the user where the file is. create() replaces
 * an earlier file without asking; confirmOverwrite() is the separate question, with No as the
 * default.
 */
#include "payee_template.h"

#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"
#include "payee_settings.h"

#include <QDir>
#include <QFileInfo>

namespace PayeeTemplate {

namespace {

QString withoutCommas(QString text)
{
    return text.remove(u',');
}

/// Address, city, state and zip: a double quote or a comma would break the template's columns.
QString addressPart(const FieldValue& value)
{
    // "12 Main St., Apt 4" becomes "12 Main St. Apt 4"; quotes go too, since a quote at the start
    // of a field would open a quoted field in splitCsvLine.
    return withoutCommas(Vb::trim(value.toText())).remove(u'"');
}

/// A name shortened to the template's width; a blank name is written empty, never as a filler word.
QString namePart(const FieldValue& value, int width)
{
    QString name = withoutCommas(Vb::trim(value.toText()));
    // A blank name becomes one space, which the final trim turns back into an empty field; a
    // longer name is cut to the width (18 for first names, 30 for last names) before that trim.
    if (Vb::trim(name).isEmpty())
        name = QStringLiteral(" ");
    return Vb::trim(Vb::left(name, width));
}

/// Phone and e-mail are written as stored, but without commas: one comma there would move the payee
/// key and the bank details of the line into the wrong columns.
QString contactPart(const FieldValue& value)
{
    return withoutCommas(Vb::trim(value.toText()));
}

} // namespace

QString routingPlaceholder()
{
    return QStringLiteral("ROUTING NUMBER HERE");
}

QString accountPlaceholder()
{
    return QStringLiteral("BANK ACCOUNT NUMBER HERE");
}

QString joinFields(const QStringList& fields, QChar separator)
{
    QString line;
    // {"a","b"} with ',' gives "a,b,"; a line of 31 fields therefore holds 31 commas, and an empty
    // list gives an empty string.
    for (const QString& field : fields)
        line += field + separator;
    return line;
}

namespace {

/// Where a payee kind keeps the fields of its template line; owners have no phone or e-mail there.
struct TemplateSources {
    const char* firstName;
    const char* lastName;
    const char* address;
    const char* city;
    const char* state;
    const char* zip;
    const char* phone;
    const char* email;
};

const TemplateSources& sourcesOf(PayeeKind kind)
{
    // Owners have null phone and e-mail sources, which lines() tests before reading, so their
    // fields 10 and 11 stay empty.
    static constexpr TemplateSources owner{"OFirstName1", "OLastName1", "OAddress1", "OCity",
                                           "OState",      "OZip",       nullptr,     nullptr};
    static constexpr TemplateSources vendor{"VenContact", "VenName", "VenAddress1", "VenCity",
                                            "VenState",   "VenZip",  "VenPhone1",   "VenEmail1"};
    return kind == PayeeKind::Owner ? owner : vendor;
}

} // namespace

QStringList lines(PayeeKind kind, Database& db, const QString& siteId)
{
    const PayeeTraits& traits = PayeeTraits::of(kind);
    const TemplateSources& sources = sourcesOf(kind);
    Recordset records = db.openRecordset(traits.participatingQuery(), RecordsetType::Dynaset);
    QStringList result;
    // Counts only the participating rows, from 1, so the first field is the line's place in the
    // template, not a payee number.
    int lineNumber = 0;
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        ++lineNumber;
        // Reads the named field of the record the loop currently stands on.
        const auto field = [&](const char* name) { return records.field(QString::fromLatin1(name)); };
        // Starts as 31 empty strings; fields 12, 17, 18 and 21 to 31 are not set below and stay
        // empty between their commas.
        QStringList fields(FieldCount);
        fields[LineNumberField - 1] = QString::number(lineNumber);
        fields[1] = siteId;
        fields[2] = namePart(field(sources.firstName), 18);
        fields[3] = namePart(field(sources.lastName), 30);
        fields[4] = addressPart(field(sources.address));
        fields[5] = addressPart(field(sources.city));
        fields[6] = addressPart(field(sources.state));
        fields[7] = addressPart(field(sources.zip));
        fields[8] = QStringLiteral("USA");
        if (sources.phone)
            fields[9] = contactPart(field(sources.phone));
        if (sources.email)
            fields[10] = contactPart(field(sources.email));
        // The letter and the payee number, e.g. "O" and 12 give "O12", the key the conversion
        // later checks against the ledger.
        fields[PayeeKeyField - 1] = Vb::trim(traits.letter + records.field(traits.idField).toText());
        fields[13] = QStringLiteral("ACH");
        fields[14] = QStringLiteral("Load");
        fields[15] = QStringLiteral("0");
        fields[RoutingField - 1] = routingPlaceholder();
        fields[AccountField - 1] = accountPlaceholder();
        result.append(joinFields(fields, u','));
    }
    return result;
}

QString overwriteQuestion()
{
    return QStringLiteral(
        "This will OVERWRITE any data you have alread entered. Are you SURE you want to do this?");
}

bool confirmOverwrite(Dialogs& dialogs)
{
    // No is the default button, so Enter alone does not replace a filled-in template.
    return dialogs.ask(overwriteQuestion(), QStringLiteral("Paywick"), Dialogs::Buttons::YesNoDefaultNo) ==
           Dialogs::Answer::Yes;
}

void create(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs)
{
    const bool owner = kind == PayeeKind::Owner;
    const QString name = settings.files(kind).templateFile;
    const QString path = settings.workPath(name);
    // All lines are built before anything is written to the path.
    const QStringList rows = lines(kind, settings.db, settings.siteId);
    TextFile::write(path, rows);
    // Logs the path and the line count, never the contents of a field.
    qCInfo(lcEnrolment).noquote() << "enrolment template written:" << path << "with" << rows.size()
                                  << "lines";

    dialogs.message(
        QStringLiteral("Template created in your Rentmoor folder: ") + QDir::toNativeSeparators(path) +
            QStringLiteral(".\r\r") +
            (owner ? QStringLiteral("Please enter ALL the required information, then return to the "
                                    "previous screen and run the 'Import Owner Template and Token "
                                    "IDs' button'.")
                   : QStringLiteral("Please enter the required information, then return here and run "
                                    "the 'Import Vendor Template and Token IDs' button'.")),
        QStringLiteral("Output file"), Dialogs::Icon::Information);
    // Tested after the write: the "file was not found" message appears only when nothing is at the
    // path by then.
    if (!QFileInfo::exists(path)) {
        if (owner)
            dialogs.message(
                QStringLiteral("The Owner Paywick file was not found. Please make sure that you have "
                               "set up the Owners that are participating in the Paywick system."),
                QStringLiteral("Owner Paywick"), Dialogs::Icon::Information);
        else
            dialogs.message(QStringLiteral("The Vendor Paywick file was not found. Please make sure that you "
                                           "have set up the Vendors that are participating in the Paywick "
                                           "system."),
                            QStringLiteral("Vendor Paywick"), Dialogs::Icon::Information);
    }
}

} // namespace PayeeTemplate

// Both wrappers only fix the kind before calling create().
void CreateOwnerTemplate(PayeeSettings& settings, Dialogs& dialogs)
{
    PayeeTemplate::create(PayeeKind::Owner, settings, dialogs);
}

void CreateVendorTemplate(PayeeSettings& settings, Dialogs& dialogs)
{
    PayeeTemplate::create(PayeeKind::Vendor, settings, dialogs);
}
