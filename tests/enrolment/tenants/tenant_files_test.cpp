/*
 * Checks the two files built from the ledger's tenant marks, the recurring-payment upload and the
 * tenant export, by calling their creating functions directly on the fixture ledger. Each test
 * first changes the ledger through the SQL probe where needed. It then calls a creating function,
 * compares the returned outcome, reads the file back and inspects the message boxes recorded by
 * the scripted dialogs. readCsv turns a CR LF file into a header and sorted data lines, so
 * expectations need not follow the ledger's row order. uploadLine builds the expected upload row
 * for tenants whose columns follow the common pattern. Two standalone tests exercise the amount
 * reader and the CSV quoting helper on their own.
 */
#include "enrolment/tenants/tenant_export.h"
#include "enrolment/tenants/tenant_recurring_upload.h"
#include "ledger/engine/database.h"
#include "ledger/engine/field_value.h"
#include "tenant_fixture.h"
#include "ui/scripted_dialogs.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString& uploadName = tenantUploadName;

/// The header line and the data lines of a CR LF file, the data lines sorted: the files follow the
/// ledger's own row order, which a test does not pin.
struct CsvFile {
    QByteArray header;
    QList<QByteArray> lines;
};

// Every line must end in CR LF. Splitting on LF leaves an empty last piece, which is checked and
// dropped, and then each line loses its CR. The first line is the header; the rest are sorted
// bytewise.
CsvFile readCsv(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    // For example, "a\r\nb\r\n" splits into "a\r", "b\r" and "", and only the empty last piece is
    // dropped here.
    EXPECT_TRUE(lines.takeLast().isEmpty());
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        line.chop(1);
    }
    CsvFile file{lines.takeFirst(), lines};
    std::sort(file.lines.begin(), file.lines.end());
    return file;
}

// Fills in the columns that vary per tenant. elm picks property 1's city, state and zip
// (Springfield, IL, 62701) over property 2's (Dayton, OH, 45402). The remaining fixed columns are
// copied as the upload writes them, with the comma removed from the company name.
QByteArray uploadLine(const char* id, const char* first, const char* last, const char* street, bool elm,
                      const char* phone, const char* email, const char* amount)
{
    return QStringLiteral(
               ",,T%1,Acme Rentals LLC,%2,%3,%4,%5,United States,%6,%7,,%8,,,12,25,1111111111,111900659,"
               "PPD,,,,,M,09/01/2023,0,")
        .arg(QLatin1String(id), QLatin1String(first), QLatin1String(last), QLatin1String(street),
             elm ? QStringLiteral("Springfield,IL,62701") : QStringLiteral("Dayton,OH,45402"),
             QLatin1String(phone), QLatin1String(email), QLatin1String(amount))
        .toLatin1();
}

class TenantFiles : public TenantTest {
protected:
    // Writes into the ledger's working folder under the fixture's file name, and records any
    // messages in dialogs.
    TenantUploadOutcome upload()
    {
        return CreateTenantRecurringUpload(db, ledger.workFolder(), uploadName, dialogs);
    }
};

TEST_F(TenantFiles, UploadHasTheProcessorsHeaderAndALinePerParticipatingUnit)
{
    ASSERT_EQ(upload(), TenantUploadOutcome::Written);
    const CsvFile file = readCsv(ledger.workFile(uploadName));
    // The header is compared byte for byte, including its spaces before Phone and Transit Number
    // and its trailing space.
    EXPECT_EQ(
        file.header,
        "MID,TID,Customer ID,Company Name,Cardholder First Name,Cardholder Last Name,Street,City,State,Zip,"
        "Country, Phone,Email,CompanyID,Recurring Amount,LastFour,CardNum,Expiration Month,Expiration Year,"
        "Check Account Num, Transit Number,SEC Code,CorporateCard,Purchase Order,Sales Tax,Sales Tax Type,"
        "Billing Period,Start Date,Payments Remaining (0 for infinite) ");
    // " Y " and " Y" take part; "y", "YES" and "N" do not. The company name and the address lose
    // their commas, the minus 850 is written 850, Null and empty payments leave the column empty,
    // the tenant with two units has two lines.
    const QList<QByteArray> expected{
        ",,T10,Acme Rentals LLC,Ann,Lee,12 Elm St Apt 3,Springfield,IL,62701,United States,555-0100,"
        "ann@example.com,,850,,,12,25,1111111111,111900659,PPD,,,,,M,09/01/2023,0,",
        uploadLine("11", "Bob", "Fox", "12 Elm St Apt 4", true, "555-0101", "bob@example.com", "850"),
        uploadLine("14", "VACANT", "", "7 Ash Ave Apt 2", false, "", "office@example.com", "0"),
        uploadLine("15", "Ed", "Ray", "7 Ash Ave Apt 3", false, "", "ed@example.com", "812.5"),
        uploadLine("15", "Ed", "Ray", "7 Ash Ave Apt 4", false, "", "ed@example.com", "812.5"),
        uploadLine("16", "Fay", "Orr", "12 Elm St Apt 6", true, "", "fay@example.com", ""),
        uploadLine("17", "Gus", "Pike", "12 Elm St Apt 7", true, "", "gus@example.com", ""),
        uploadLine("19", "Ida", "Cole", "7 Ash Ave Apt 6", false, "", "ida@example.com", "900"),
    };
    // The expected list is already in sorted order because readCsv sorted the file's lines.
    EXPECT_EQ(file.lines, expected);
    // Every one of the 29 columns is followed by a comma, so a value that leaked a comma would
    // raise this count.
    for (const QByteArray& line : file.lines)
        EXPECT_EQ(line.count(','), 29) << line.toStdString();
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Create Rentmoor");
    EXPECT_EQ(dialogs.boxes()[0].icon, Dialogs::Icon::Information);
    // A successful write shows one information box holding the file's path with native separators.
    EXPECT_EQ(dialogs.boxes()[0].text, QStringLiteral("Tenant Recurring Payment File Created: ") +
                                           QDir::toNativeSeparators(ledger.workFile(uploadName)));
}

TEST_F(TenantFiles, UploadValuesNeverShiftAColumn)
{
    // Only Ann stays marked, so the file has one line. Her first name holds a comma and her phone
    // holds a CR LF.
    probe.exec(QStringLiteral(
        "UPDATE Tenants SET TACH = 'N' WHERE TenantID <> 10;"
        "UPDATE Tenants SET TFirstName1 = 'Ann,Marie', TPhone1 = '555' || char(13, 10) || '0100' "
        "WHERE TenantID = 10"));
    ASSERT_EQ(upload(), TenantUploadOutcome::Written);
    const CsvFile file = readCsv(ledger.workFile(uploadName));
    ASSERT_EQ(file.lines.size(), 1);
    // Field 4 is the first name and field 11 is the phone. Commas and line breaks are removed,
    // turning "Ann,Marie" into "AnnMarie" and the phone into "5550100".
    EXPECT_EQ(file.lines[0].split(',').at(4), "AnnMarie");
    EXPECT_EQ(file.lines[0].split(',').at(11), "5550100");
    EXPECT_EQ(file.lines[0].count(','), 29);
}

TEST_F(TenantFiles, UploadWritesWhatTheCodePageCannotHoldInPlainLettersAndSaysWhich)
{
    // Ł has no place in the file's code page, so it is written as L. The emoji becomes ?. The e
    // followed by a combining acute is composed into the single byte \xe9, which loses nothing.
    probe.exec(QString::fromUtf8("UPDATE Tenants SET TACH = 'N' WHERE TenantID NOT IN (10, 11);"
                                 "UPDATE Tenants SET TFirstName1 = 'Łukasz', TLastName1 = 'Jose\u0301' "
                                 "WHERE TenantID = 10;"
                                 "UPDATE Units SET UAddress = 'ul. Łódzka 5 😀' WHERE UTenantID = 10"));
    ASSERT_EQ(upload(), TenantUploadOutcome::Written);
    const CsvFile file = readCsv(ledger.workFile(uploadName));
    ASSERT_EQ(file.lines.size(), 2);
    // After sorting, the T10 line comes before the T11 line.
    EXPECT_TRUE(file.lines[0].startsWith(",,T10,Acme Rentals LLC,Lukasz,Jos\xe9,ul. Lodzka 5 ?,"))
        << file.lines[0].toStdString();
    ASSERT_EQ(dialogs.boxes().size(), 1);
    const QString text = dialogs.boxes()[0].text;
    EXPECT_TRUE(text.contains(QString::fromUtf8("\rŁukasz (written as Lukasz)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\rul. Łódzka 5 😀 (written as ul. Lodzka 5 ?)")))
        << text.toStdString();
    // Only values that lost letters are listed, each followed by how it was written. Bob's values
    // are unchanged, so he is not named.
    EXPECT_FALSE(text.contains(u"Jose")) << "a composed accent is no change";
    EXPECT_FALSE(text.contains(u"Bob")) << text.toStdString();
}

// recurringAmount returns a readable flag and an optional value, and a minus sign is dropped.
// Null, empty or blank payments are readable with no value. A dollar sign, a trailing currency
// word and thousands separators are accepted. Text beyond these is refused.
TEST(TenantRecurringAmount, ReadsAmountsAndRefusesText)
{
    struct Case {
        FieldValue payment;
        bool readable;
        const char* written;
    };
    const Case cases[] = {
        {FieldValue(Currency::fromWhole(850)), true, "850"},
        {FieldValue(Currency::fromWhole(-850)), true, "850"},
        {FieldValue(Currency::fromUnits(8125000)), true, "812.5"},
        {FieldValue(), true, ""},
        {FieldValue(QString()), true, ""},
        {FieldValue(QStringLiteral("   ")), true, ""},
        {FieldValue(QStringLiteral(" 850.00 USD")), true, "850"},
        {FieldValue(QStringLiteral("-1,200.50")), true, "1200.5"},
        {FieldValue(QStringLiteral("$975")), true, "975"},
        {FieldValue(QStringLiteral("n/a")), false, ""},
        {FieldValue(QStringLiteral("USD")), false, ""},
        {FieldValue(QStringLiteral("850 per month")), false, ""},
    };
    for (const Case& c : cases) {
        const auto amount = TenantRecurringUpload::recurringAmount(c.payment);
        const QString shown = c.payment.toText();
        EXPECT_EQ(amount.readable, c.readable) << shown.toStdString();
        // An absent value is compared with an empty string.
        EXPECT_EQ(amount.value ? amount.value->toText(Currency::Format::General) : QString(),
                  QLatin1String(c.written))
            << shown.toStdString();
    }
}

TEST_F(TenantFiles, AParticipantWithoutEmailLeavesNoUploadFile)
{
    writeBytes(ledger.workFile(uploadName), "an earlier upload\r\n");
    // E-mail made only of spaces counts as none.
    probe.exec(QStringLiteral("UPDATE Tenants SET TEmail1 = '  ' WHERE TenantID = 16"));
    ASSERT_EQ(upload(), TenantUploadOutcome::Refused);
    // A refused upload deletes any earlier file, so the file on disk never disagrees with the
    // current marks.
    EXPECT_FALSE(QFile::exists(ledger.workFile(uploadName)))
        << "the earlier file no longer matches the marks";
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Create tenant setup file");
    EXPECT_EQ(dialogs.boxes()[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(
        dialogs.boxes()[0].text,
        u"Current tenant: Fay Orr - You are required to have an email for any tenant that is being set up, "
        "so they can receive confirmation emails. This screen will exit so you can enter the email address "
        "and try again.");
}

// A folder with the subfolder inside at the upload's path makes deletion fail. Each kind of
// refusal must then end its message with a warning naming that path.
TEST_F(TenantFiles, AnEarlierUploadThatCannotBeRemovedIsNamedInTheMessage)
{
    // A folder in the file's place cannot be removed, whoever runs the program.
    QDir(ledger.workFolder()).mkpath(uploadName + QStringLiteral("/inside"));
    const QString warning =
        QStringLiteral("try again.\rThe earlier file %1 could not be removed: do not upload it.")
            .arg(QDir::toNativeSeparators(ledger.workFile(uploadName)));
    // Every way of refusing the upload: one tenant without e-mail, several, an unreadable amount alone.
    const char* const refusals[] = {
        "UPDATE Tenants SET TEmail1 = NULL WHERE TenantID = 16",
        "UPDATE Tenants SET TEmail1 = NULL WHERE TenantID IN (16, 17)",
        "UPDATE Tenants SET TPayment = 'n/a' WHERE TenantID = 16",
    };
    for (const char* refusal : refusals) {
        SCOPED_TRACE(refusal);
        // Tenants 16 and 17 are reset before each case so that only the case's own change decides
        // the refusal. The dialogs are cleared so only this run's single box is checked.
        probe.exec(QStringLiteral("UPDATE Tenants SET TEmail1 = 't@example.com', TPayment = 700 "
                                  "WHERE TenantID IN (16, 17)"));
        probe.exec(QString::fromLatin1(refusal));
        dialogs.clear();
        ASSERT_EQ(upload(), TenantUploadOutcome::Refused);
        ASSERT_EQ(dialogs.boxes().size(), 1);
        EXPECT_TRUE(dialogs.boxes()[0].text.endsWith(warning)) << dialogs.boxes()[0].text.toStdString();
    }
}

// With several tenants the message drops the "Current tenant" form. It names each tenant once,
// with their T number and reason. Hal is marked N, so he is not named even though his e-mail is
// missing.
TEST_F(TenantFiles, OneMessageNamesEveryTenantThatCannotBeSetUp)
{
    // Ed has two units and is named once; Hal does not take part and is not named.
    probe.exec(QStringLiteral("UPDATE Tenants SET TEmail1 = NULL WHERE TenantID IN (11, 15, 18);"
                              "UPDATE Tenants SET TPayment = 'n/a' WHERE TenantID = 19"));
    ASSERT_EQ(upload(), TenantUploadOutcome::Refused);
    EXPECT_FALSE(QFile::exists(ledger.workFile(uploadName)));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Create tenant setup file");
    const QString text = dialogs.boxes()[0].text;
    EXPECT_TRUE(text.startsWith(u"You are required to have an email for any tenant that is being set up"));
    EXPECT_EQ(text.count(u"Bob Fox (T11): no email"), 1);
    EXPECT_EQ(text.count(u"Ed Ray (T15): no email"), 1);
    EXPECT_TRUE(text.contains(u"Ida Cole (T19): the payment 'n/a' is not an amount"));
    EXPECT_FALSE(text.contains(u"Hal"));
}

TEST_F(TenantFiles, NoParticipantsRemovesTheUploadAndSaysSo)
{
    writeBytes(ledger.workFile(uploadName), "an earlier upload\r\n");
    probe.exec(QStringLiteral("UPDATE Tenants SET TACH = 'N'"));
    // With no tenant marked, an earlier upload is removed and a distinct outcome is returned.
    ASSERT_EQ(upload(), TenantUploadOutcome::NoParticipants);
    EXPECT_FALSE(QFile::exists(ledger.workFile(uploadName)));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Create Rentmoor");
    EXPECT_EQ(dialogs.boxes()[0].text, u"There are no Paywick tenants selected. No upload file was created");
}

TEST_F(TenantFiles, AnUploadThatCannotBeWrittenIsReported)
{
    const QString missing = ledger.folder.file(QStringLiteral("no such folder"));
    // A working folder that does not exist makes the write fail. The message names the file.
    ASSERT_EQ(CreateTenantRecurringUpload(db, missing, uploadName, dialogs), TenantUploadOutcome::Failed);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Create Rentmoor");
    EXPECT_TRUE(
        dialogs.boxes()[0].text.startsWith(u"The Tenant Recurring Payment File could not be written: "));
    EXPECT_TRUE(dialogs.boxes()[0].text.contains(uploadName));
}

// The export writes one line per unit for the same tenants the upload takes. The vacant unit
// (tenant 14) is left out, and Bob's surrounding spaces are trimmed. Unlike the upload, values
// holding commas are quoted, not stripped.
TEST_F(TenantFiles, ExportListsParticipatingTenantsOncePerUnitWithoutVacantUnits)
{
    ASSERT_EQ(CreateTenantExport(db, ledger.workFolder(), dialogs), TenantExportOutcome::Written);
    const CsvFile file = readCsv(ledger.workFile(QStringLiteral("PaywickExport.csv")));
    EXPECT_EQ(file.header,
              "Tenant ID,Tenant First Name,Tenant LastName,Property/Building Name,Rental Unit Address,"
              "Tenant Mailing Address,Tenant Mailing City,Tenant Mailing State,Tenant Mailing Zip,"
              "Tenant Email Address 1,Tenant Email Address 2,Tenant Phone 1,Tenant Phone 2");
    const QList<QByteArray> expected{
        "T10,Ann,Lee,Elm Court,\"12 Elm St, Apt 3\",\"4 Oak Rd, Unit B\",Peoria,IL,61602,ann@example.com,,"
        "555-0100,",
        "T11,Bob,Fox,Elm Court,12 Elm St Apt 4,9 "
        "Pine,Peoria,IL,61602,bob@example.com,b2@example.com,555-0101,"
        "555-0199",
        "T15,Ed,Ray,Ash House,7 Ash Ave Apt 3,,,,,ed@example.com,,,",
        "T15,Ed,Ray,Ash House,7 Ash Ave Apt 4,,,,,ed@example.com,,,",
        "T16,Fay,Orr,Elm Court,12 Elm St Apt 6,,,,,fay@example.com,,,",
        "T17,Gus,Pike,Elm Court,12 Elm St Apt 7,,,,,gus@example.com,,,",
        "T19,Ida,Cole,Ash House,7 Ash Ave Apt 6,,,,,ida@example.com,,,",
    };
    EXPECT_EQ(file.lines, expected);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Rentmoor Paywick Export");
    EXPECT_EQ(dialogs.boxes()[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.boxes()[0].text,
              QStringLiteral("Export File Created\rFile Name: PaywickExport.csv\rFile Path: ") +
                  QDir::toNativeSeparators(ledger.workFile(QStringLiteral("PaywickExport.csv"))));
}

TEST_F(TenantFiles, ExportWithoutParticipantsLeavesNoFile)
{
    // Only the vacant tenant stays marked, which counts as no tenants. The earlier export is
    // removed.
    writeBytes(ledger.workFile(QStringLiteral("PaywickExport.csv")), "an earlier export\r\n");
    probe.exec(QStringLiteral("UPDATE Tenants SET TACH = 'N' WHERE TenantID <> 14"));
    ASSERT_EQ(CreateTenantExport(db, ledger.workFolder(), dialogs), TenantExportOutcome::NoTenants);
    EXPECT_FALSE(QFile::exists(ledger.workFile(QStringLiteral("PaywickExport.csv"))));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Rentmoor Paywick Export");
    EXPECT_EQ(dialogs.boxes()[0].text, u"There are no Paywick tenants selected. No export file was created");
}

// A value is quoted only if it holds a comma, a quote or a line break, and inner quotes are
// doubled. For example, The "Loft" becomes "The ""Loft""".
TEST(TenantExportValue, QuotesOnlyWhatASpreadsheetWouldSplit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12 Elm St", "12 Elm St"},
        {"", ""},
        {"12 Elm St, Apt 3", "\"12 Elm St, Apt 3\""},
        {"The \"Loft\"", "\"The \"\"Loft\"\"\""},
        {"line\r\nbreak", "\"line\r\nbreak\""},
    };
    for (const auto& [value, written] : cases)
        EXPECT_EQ(TenantExport::csvValue(QString::fromLatin1(value)), QLatin1String(written)) << value;
}

} // namespace
