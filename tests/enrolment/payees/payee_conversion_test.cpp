/*
 * Checks how a filled-in payee template becomes the pipe-separated upload file. It first tests the
 * routing-number, account-number and comma-splitting helpers on their own, then runs convert() end
 * to end through a fixture that supplies settings, scripted dialogs and a record of started
 * programs. convert() reads the template and checks every line. It then either writes the upload
 * with CRLF line ends and starts the installer in the program folder, or writes nothing and
 * returns a refusal outcome with one box. Several tests also check that no bank detail reaches any
 * box text.
 */
#include "base/site_id.h"
#include "enrolment/payees/payee_template_conversion.h"
#include "payee_fixture.h"

#include <QFile>

namespace {

using PayeeTemplateConversion::Outcome;

TEST(PayeeBankDetails, RoutingAndAccountNumbers)
{
    // "011000016" differs from the valid "011000015" only in its last digit, so only the check
    // digit fails. Lengths of 8 and 10, a letter and a leading space are all refused, so this
    // helper does no trimming of its own.
    const struct {
        const char* routing;
        bool valid;
    } routings[] = {
        {"011000015", true},  {"021000021", true},   {"121000358", true},   {"011000016", false},
        {"123456789", false}, {"01100001", false},   {"0110000150", false}, {"01100001A", false},
        {"", false},          {" 011000015", false},
    };
    for (const auto& c : routings)
        EXPECT_EQ(PayeeTemplateConversion::isValidRoutingNumber(QString::fromLatin1(c.routing)), c.valid)
            << c.routing;

    // Accounts must be 4 to 17 digits: 3 and 18 digits fail. Spaces, a sign, and the exponent form
    // a spreadsheet shows for a long number are refused.
    const struct {
        const char* account;
        bool valid;
    } accounts[] = {
        {"123", false},
        {"1234", true},
        {"12345678901234567", true},
        {"123456789012345678", false},
        {"12 34", false},
        {"1.23457E+11", false},
        {"", false},
        {"-1234", false},
    };
    for (const auto& c : accounts)
        EXPECT_EQ(PayeeTemplateConversion::isValidAccountNumber(QString::fromLatin1(c.account)), c.valid)
            << c.account;
}

TEST(PayeeBankDetails, CommaSeparatedLinesAsSpreadsheetsSaveThem)
{
    // A trailing comma gives a final empty field, and an empty line gives one empty field. A quote
    // only groups text when it opens a field, and doubled quotes inside give one quote. Text after
    // a closing quote is joined on with the quotes dropped, so "\"Ace\" Plumbing" becomes "Ace
    // Plumbing".
    const struct {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"a,b,", {"a", "b", ""}},
        {"a,b", {"a", "b"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"say \"\"hi\"\"\",", {"say \"hi\"", ""}},
        {"\"Ace\" Plumbing,x", {"Ace Plumbing", "x"}},
        {"O'Brien,a \"b\" c", {"O'Brien", "a \"b\" c"}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PayeeTemplateConversion::splitCsvLine(QString::fromLatin1(c.line)), c.fields) << c.line;
}

class PayeeConversionTest : public PayeeFixture {
protected:
    /// A template line with the bank details filled in.
    static QString filled(int number, const QString& key, const QString& routing, const QString& account)
    {
        // The line has 31 fields, each followed by a comma, as the upload has each field followed
        // by a pipe. The site ID, payee key, routing number and account number go in fields 1, 12,
        // 18 and 19.
        QStringList fields(31);
        fields[0] = QString::number(number);
        fields[1] = QStringLiteral("228731");
        fields[2] = QStringLiteral("First");
        fields[3] = QStringLiteral("Last");
        fields[4] = QStringLiteral("1 Main St");
        fields[8] = QStringLiteral("USA");
        fields[12] = key;
        fields[13] = QStringLiteral("ACH");
        fields[14] = QStringLiteral("Load");
        fields[15] = QStringLiteral("0");
        fields[18] = routing;
        fields[19] = account;
        return fields.join(u',') + u',';
    }

    void writeTemplate(const QStringList& lines)
    {
        // The lines are joined with CRLF and the last one ends in CRLF too.
        writeBytes(ownerTemplate(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    /// Every box that was shown, joined, to look for bank details in.
    QString everyText() const { return boxTexts().join(u'\n'); }
};

TEST_F(PayeeConversionTest, AFilledInTemplateBecomesThePipeSeparatedUploadFileAndStartsTheApplication)
{
    // The installer is placed at a fixed path under the program folder, and platform.started
    // records what convert() launches.
    QDir(programFolder).mkpath(QStringLiteral("SLIMACH-Installer"));
    writeBytes(QDir(programFolder).filePath(QStringLiteral("SLIMACH-Installer/setup.exe")), "x");
    // The second line's routing number has spaces round it, so convert() trims it before the check
    // that would otherwise refuse it.
    writeTemplate({filled(1, QStringLiteral("O1"), QStringLiteral("011000015"), QStringLiteral("1234567890")),
                   filled(2, QStringLiteral("O2"), QStringLiteral(" 021000021 "), QStringLiteral("98765"))});

    ASSERT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::Written);
    const QByteArray expected =
        "1|228731|First|Last|1 Main St||||USA||||O1|ACH|Load|0|||011000015|1234567890||||||||||||\r\n"
        "2|228731|First|Last|1 Main St||||USA||||O2|ACH|Load|0|||021000021|98765||||||||||||\r\n";
    EXPECT_EQ(readBytes(ownerUpload()), expected);
    EXPECT_EQ(platform.started,
              QStringList{QDir(programFolder).filePath(QStringLiteral("SLIMACH-Installer/setup.exe"))});
    EXPECT_EQ(
        boxTexts(),
        QStringList{QStringLiteral("[Output file] Upload file created in your Rentmoor folder: ") +
                    QDir::toNativeSeparators(ownerUpload()) +
                    QStringLiteral(" (2 owners).\r\rNow the Corvane ACH App will open and you will need to "
                                   "open the RM_Corvane_Owner_Template_Export.txt file and 'Process' it.")});
    // The account number must not appear in any box.
    EXPECT_FALSE(everyText().contains(QStringLiteral("1234567890")));
}

TEST_F(PayeeConversionTest, ATemplateResavedBySpreadsheetWithQuotesAndWithoutTrailingCommas)
{
    // Quoted fields, a comma inside a quoted address, no trailing commas, LF line ends, a byte order
    // mark and rows of bare separators at the end, as spreadsheets save them.
    writeBytes(
        ownerTemplate(),
        "\xEF\xBB\xBF"
        "1,228731,Ann,Lee,\"12 Oak St, Apt 2\",Urbana,IL,61801,USA,,,,\"O1\",ACH,Load,0,,,\"011000015\","
        "\"000123456789\"\n"
        ",,,,,,,,,,,,,,,,,,,,\n\n");
    // The line has only 20 fields and is padded out to 31 in the upload. The byte order mark, the
    // row of bare commas and the blank line are skipped rather than refused, and the account keeps
    // its leading zeros.
    ASSERT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::Written);
    EXPECT_EQ(readBytes(ownerUpload()),
              QByteArray("1|228731|Ann|Lee|12 Oak St, Apt 2|Urbana|IL|61801|USA||||O1|ACH|Load|0|||011000015|"
                         "000123456789||||||||||||\r\n"));
}

TEST_F(PayeeConversionTest, RefusedLinesAreListedTogetherAndNoUploadFileIsWritten)
{
    writeTemplate({
        filled(1, QStringLiteral("O1"), QStringLiteral("011000015"), QStringLiteral("55554444")),
        filled(2, QStringLiteral("O2"), QStringLiteral("011000016"), QStringLiteral("55554444")),
        filled(3, QStringLiteral("O3"), QStringLiteral("011000015"), QStringLiteral("555")),
        filled(4, QStringLiteral("O99"), QStringLiteral("ROUTING NUMBER HERE"),
               QStringLiteral("BANK ACCOUNT NUMBER HERE")),
        filled(5, QStringLiteral("V1"), QStringLiteral("11000015"), QStringLiteral("123456789012345678")),
        filled(6, QStringLiteral("O01"), QStringLiteral("021000021"), QStringLiteral("77778888")),
        filled(7, QStringLiteral("O2"), QStringLiteral("021000021"), QStringLiteral("77778888")) +
            QStringLiteral("extra,"),
    });
    ASSERT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::Refused);
    EXPECT_FALSE(QFile::exists(ownerUpload()));
    EXPECT_TRUE(platform.started.isEmpty());
    EXPECT_EQ(
        boxTexts(),
        QStringList{
            QStringLiteral(
                "[Paywick] No upload file was written. These lines of the template need correcting:"
                "\rLine 2 (O2): the routing number's check digit is wrong"
                "\rLine 3 (O3): the account number is not 4 to 17 digits"
                "\rLine 4 (O99): the payee key names no owner; the routing number still holds the "
                "placeholder text; the account number still holds the placeholder text"
                "\rLine 5 (V1): the payee key names no owner; the routing number is not nine "
                "digits; the account number is not 4 to 17 digits"
                "\rLine 6 (O01): the payee is already on line 1"
                "\rLine 7 (O2): the line has more than 31 fields (a comma typed into a field?); the payee is "
                "already on line 2"
                "\rCorrect them in ") +
            QDir::toNativeSeparators(ownerTemplate()) + QStringLiteral(" and run the import again.")});
    for (const char* detail : {"55554444", "011000016", "77778888", "123456789012345678"})
        EXPECT_FALSE(everyText().contains(QString::fromLatin1(detail)))
            << "bank details in a message: " << detail;
}

TEST_F(PayeeConversionTest, NoUploadWithoutASiteId)
{
    writeTemplate({filled(1, QStringLiteral("O1"), QStringLiteral("011000015"), QStringLiteral("12345"))});
    // A site ID of only a space counts as missing, and convert() stops before writing or launching
    // anything.
    siteId = QStringLiteral(" ");
    EXPECT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::NoSiteId);
    EXPECT_FALSE(QFile::exists(ownerUpload()));
    EXPECT_TRUE(platform.started.isEmpty());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("[Paywick] ") +
                                      SiteId::missingText(QStringLiteral("the upload file"))});

    // A template made while the site ID was empty would carry the empty one into the upload.
    siteId = QStringLiteral("228731");
    // Clearing the dialogs means the next check sees only this run's boxes.
    dialogs.clear();
    writeTemplate({filled(1, QStringLiteral("O1"), QStringLiteral("011000015"), QStringLiteral("12345"))
                       .replace(QStringLiteral(",228731,"), QStringLiteral(",,"))});
    EXPECT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::Refused);
    EXPECT_FALSE(QFile::exists(ownerUpload()));
    EXPECT_TRUE(everyText().contains(u"Line 1 (O1): the SiteID column is empty (make the template again)"))
        << everyText().toStdString();
}

TEST_F(PayeeConversionTest, MissingOrEmptyTemplateWritesNothing)
{
    // With no template file at all, a distinct outcome and box are returned.
    EXPECT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::TemplateMissing);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("[Paywick] Could not find the template file: ") +
                                      QDir::toNativeSeparators(ownerTemplate())});

    dialogs.clear();
    // A zero-byte template gives Empty with its own box, and neither case writes an upload.
    writeBytes(ownerTemplate(), "");
    EXPECT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::Empty);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("[Paywick] The template holds no owners to upload: ") +
                                      QDir::toNativeSeparators(ownerTemplate())});
    EXPECT_FALSE(QFile::exists(ownerUpload()));
}

TEST_F(PayeeConversionTest, APipeTypedIntoAFieldDoesNotSplitTheUploadField)
{
    writeTemplate({filled(1, QStringLiteral("O1"), QStringLiteral("011000015"), QStringLiteral("12345"))
                       .replace(QStringLiteral("1 Main St"), QStringLiteral("1 Main|St"))});
    ASSERT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::Written);
    const QByteArray upload = readBytes(ownerUpload());
    // The pipe is removed rather than replaced, so the line still has 31 pipes: one after each of
    // its 31 fields.
    EXPECT_TRUE(upload.contains("|1 MainSt|"));
    EXPECT_EQ(upload.count('|'), 31);
}

} // namespace

namespace {

TEST_F(PayeeConversionTest, NamesTheCodePageCannotHoldAreWrittenInPlainLettersAndListed)
{
    // "Zoë" fits and keeps its ë as one byte, but "Łódź" does not fit. The whole name is then
    // written in plain letters, its ó included, and the box lists each name written this way.
    writeTemplate({filled(1, QStringLiteral("O1"), QStringLiteral("011000015"), QStringLiteral("12345"))
                       .replace(QStringLiteral("First,Last"), QString::fromUtf8("Zoë,Łódź"))});
    ASSERT_EQ(PayeeTemplateConversion::convert(PayeeKind::Owner, *settings, dialogs, platform),
              Outcome::Written);
    EXPECT_TRUE(readBytes(ownerUpload()).startsWith("1|228731|Zo\xeb|Lodz|1 Main St|"));
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts()[0].endsWith(QString::fromUtf8("\rŁódź (written as Lodz)")))
        << everyText().toStdString();
}

} // namespace
