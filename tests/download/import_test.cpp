/*
 * Exercises DownloadReview on the rig's small ledger. The tests cover how a processor report is
 * split into lines and quoted fields, how each line is matched to a tenant or passed over, how
 * amounts and gateway IDs are read, and which messages reach the scripted dialogs. Most tests call
 * rig.load() and then inspect the grid through cell(row, column), with rows counted from 1, along
 * with the captions and the message boxes. A box's text puts its reason first and its listed lines
 * after '\r' separators. The later tests post through updateLedgers() and read the ledger back.
 * The last one swaps in dialogs that write to the ledger while a message is shown.
 */
#include "download/rent_posting.h"
#include "download/review_column.h"
#include "download_rig.h"
#include "ui/array_model.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using Outcome = DownloadReview::LoadOutcome;

/// The OID and Method cells of every row, "OID/Method", for comparing a whole list at once.
QStringList shape(const DownloadReview& review)
{
    // Rows matched to an owner read like "O1/ACH", lines naming no valid tenant read
    // "SKIPPED/SKIPPED", and rows left empty read "/".
    QStringList rows;
    for (int r = 1; r <= review.count(); ++r)
        rows.append(review.cell(r, DownloadColumnOID) + u'/' + review.cell(r, DownloadColumnMethod));
    return rows;
}

// This and notApproved are the first lines of the two skip boxes. A box's later lines list the
// lines it passed over.
const QString invalidTenant = QStringLiteral("Line skipped because of invalid T#");
const QString notApproved =
    QStringLiteral("This item was skipped because it didn't pass the approval test (SALE, VOIDED, APPROVED)");

struct ParseCase {
    const char* name;
    QByteArray bytes;
    // messages holds the first line of each box, in the order the boxes appeared.
    QStringList rows; ///< OID/Method of rows 1 to N
    QStringList messages;
};

TEST(PaymentImport, ReportsAreSplitCountedAndMatchedLineByLine)
{
    const auto L = [](const char* gateway, const char* customer) {
        return DownloadRig::line(QString::fromLatin1(gateway), QString::fromLatin1(customer));
    };
    // The expected shapes follow from the rig's data. Tenants 1 and 12 both live on owner 1's
    // property 10, so "T00012" and "T12A" give O1 while "TX" has no number. "0555" and " 555 "
    // reduce to one key, so the fourth line repeats the third. T77 is unknown, T5 has no unit and
    // T4's property names a missing owner, so all three skip under a single invalid-T# box. A
    // declined line, a voided line and a non-SALE line each stay as "/".
    const QList<ParseCase> cases{
        {"final line feed", DownloadRig::report({L("g1", "T1"), L("g2", "T2")}), {"O1/ACH", "O2/ACH"}, {}},
        {"no final line feed",
         (QStringList{DownloadRig::header(), L("g1", "T1"), L("g2", "T3")}.join(u'\n')).toUtf8(),
         {"O1/ACH", "O3/ACH"},
         {}},
        {"CR LF line ends",
         DownloadRig::report({L("g1", "T1"), L("g2", "T2")}).replace("\n", "\r\n"),
         {"O1/ACH", "O2/ACH"},
         {}},
        {"CR LF line ends and a blank line at the end",
         DownloadRig::report({L("g1", "T1"), L("g2", "T2"), QString()}).replace("\n", "\r\n"),
         {"O1/ACH", "O2/ACH", "/"},
         {}},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF" + DownloadRig::report({L("g1", "T1"), L("g2", "T2")}),
         {"O1/ACH", "O2/ACH"},
         {}},
        {"tenant numbers read by their leading number",
         DownloadRig::report({L("g1", "T00012"), L("g2", "T12A"), L("g3", "TX")}),
         {"O1/ACH", "O1/ACH", "SKIPPED/SKIPPED"},
         {invalidTenant}},
        {"a Gateway ID seen earlier in the report, also with blanks or leading zeros",
         DownloadRig::report({L("g1", "T1"), L("g1", "T2"), L("0555", "T2"), L(" 555 ", "T3")}),
         {"O1/ACH", "SKIPPED/SKIPPED", "O2/ACH", "SKIPPED/SKIPPED"},
         {QStringLiteral("Line skipped because its Gateway ID is already in the list")}},
        {"a reference without the T",
         DownloadRig::report({L("g1", "12"), L("g2", "T2")}),
         {"SKIPPED/SKIPPED", "O2/ACH"},
         {invalidTenant}},
        {"tenants that the tenant list does not hold: unknown, without a unit, without an owner",
         DownloadRig::report({L("g1", "T77"), L("g2", "T5"), L("g3", "T4"), L("g4", "T1")}),
         {"SKIPPED/SKIPPED", "SKIPPED/SKIPPED", "SKIPPED/SKIPPED", "O1/ACH"},
         {invalidTenant}},
        {"declined and voided lines stay as empty rows",
         DownloadRig::report({DownloadRig::line("g1", "T1", "5.00", "SALE", "0", "N"),
                              DownloadRig::line("g2", "T1", "5.00", "SALE", "1", "Y"),
                              DownloadRig::line("g3", "T1", "5.00", "Late Fee"), L("g4", "T2")}),
         {"/", "/", "/", "O2/ACH"},
         {notApproved}},
        {"a quoted comma belongs to its field",
         DownloadRig::report(
             {DownloadRig::line("g1", "T1").replace("\"First\"", "\"Lee, Ann\""), L("g2", "T2")}),
         {"O1/ACH", "O2/ACH"},
         {}},
        {"an e-mail holding a comma and a tenant reference names no other tenant",
         DownloadRig::report({DownloadRig::line("g1", "T3").replace(",\"\",\"T3\"", ",\"x,T12\",\"T3\"")}),
         {"O3/ACH"},
         {}},
        {"a line break inside a quoted address is not a new line",
         DownloadRig::report(
             {DownloadRig::line("g1", "T1").replace("\"Last\"", "\"1 Elm\nApt 2\""), L("g2", "T2")}),
         {"O1/ACH", "O2/ACH"},
         {}},
        {"an empty line inside quotes does not end the list",
         DownloadRig::report(
             {DownloadRig::line("g1", "T1").replace("\"Last\"", "\"a\n\nb\""), L("g2", "T2")}),
         {"O1/ACH", "O2/ACH"},
         {}},
        {"a quote inside an unquoted field and text after a closing quote are kept",
         "h\n1,g1,12/01/2026,SALE,0,ACH,Y,5.00,Ann \"Bo\" Lee,\"Lee\" Jr,,,,,,T1,Rent\n",
         {"O1/ACH"},
         {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps files and dialog messages from carrying over between cases.
        DownloadRig rig;
        auto review = rig.load(c.bytes);
        EXPECT_EQ(shape(*review), c.rows);
        // The grid's row count equals count(), so the header line gets no row.
        EXPECT_EQ(review->array().rowCount(), review->count()) << "the grid shows rows 1 to N";
        // One box per reason, the reason as its first line.
        QStringList messages;
        for (const auto& box : rig.dialogs.messages())
            messages.append(box.text.section(u'\r', 0, 0));
        EXPECT_EQ(messages, c.messages);
    }
}

TEST(PaymentImport, AMatchedRowCarriesItsTenantAndASkippedRowNoOnesName)
{
    DownloadRig rig;
    auto review =
        rig.load(DownloadRig::report({DownloadRig::line("g1", "T1", "-125.50"),
                                      DownloadRig::line("g2", "T2", "10"), DownloadRig::line("g3", "X9")}));
    QStringList first;
    for (int c = 1; c <= DownloadColumnCount; ++c)
        first.append(review->cell(1, c));
    // The address comes trimmed from ' 1 Elm St ', the name is "last, first", and the amount keeps
    // the report's own text and sign.
    EXPECT_EQ(first,
              (QStringList{"O1", "10", "1", "1", "1 Elm St", "Lee, Ann", "-125.50", "12/01/2026 09:15:00",
                           "g1", "12/01/2026 09:15:00", "ACH", "SALE", "", "", "", ""}));
    EXPECT_EQ(review->cell(2, DownloadColumnTenantName), u"Bo") << "a blank first name adds no comma";
    QStringList third;
    for (int c = 1; c <= DownloadColumnCount; ++c)
        third.append(review->cell(3, c));
    // The skipped row keeps its gateway ID and report date, shows an amount of "0" and fills no
    // tenant columns.
    EXPECT_EQ(third, (QStringList{"SKIPPED", "", "", "", "", "", "0", "12/01/2026 09:15:00", "g3", "",
                                  "SKIPPED", "", "", "", "", ""}));
    EXPECT_EQ(review->paymentsCaption(), u"Number of Paywick Payments: 3");
    // 125.50 + 10.00 = 135.50: the negative sale adds its absolute value and the skipped line adds
    // nothing.
    EXPECT_EQ(review->totalCaption(), u"$135.50") << "amounts count by their absolute value";
    EXPECT_TRUE(review->createDeposit());
    // A successful load writes the working copy into the work folder.
    EXPECT_TRUE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
}

TEST(PaymentImport, TheChosenFileMustBeALowerCaseExportCsv)
{
    const QString noFile = QStringLiteral("No file was chosen.");
    const QString noExport = QStringLiteral("The name of the file must contain 'export' in lower case.");
    const QString noCsv = QStringLiteral("The name of the file must end in 'csv' in lower case.");
    // Each entry gives the reply (nullopt for cancel), whether the load is accepted and the
    // expected reason. 'export' is checked before 'csv', so "EXPORT.CSV" fails on 'export', and
    // "export.CSV" fails only on 'csv'.
    const QList<std::tuple<std::optional<QString>, bool, QString>> choices{
        {std::nullopt, false, noFile},
        {QStringLiteral("  "), false, noFile},
        {QStringLiteral("/data/EXPORT.CSV"), false, noExport},
        {QStringLiteral("/data/export.CSV"), false, noCsv},
        {QStringLiteral("/data/export.txt"), false, noCsv},
        {QStringLiteral("/data/payments.csv"), false, noExport},
        {QStringLiteral("/data/my-export-2.csv"), true, QString()},
        {QStringLiteral("/data/export (1).csv"), true, QString()},
    };
    for (const auto& [choice, accepted, why] : choices) {
        SCOPED_TRACE(choice.value_or(QStringLiteral("<cancel>")).toStdString());
        DownloadRig rig;
        if (choice)
            writeBytes(*choice == u"  " ? rig.reportPath() : rig.folder.file(QFileInfo(*choice).fileName()),
                       DownloadRig::report({DownloadRig::line("g1", "T1"), DownloadRig::line("g2", "T2")}));
        DownloadReview review(rig.settings, rig.dialogs);
        // "/data/" paths are mapped into the temporary folder so the chosen file really exists.
        // Other replies are passed through unchanged.
        rig.dialogs.reply(choice ? std::optional<QString>(choice->startsWith(u"/data/")
                                                              ? rig.folder.file(QFileInfo(*choice).fileName())
                                                              : *choice)
                                 : std::nullopt);
        const Outcome outcome = review.load();
        EXPECT_EQ(outcome == Outcome::Loaded, accepted);
        // The first box is the file dialog, and its first line is the filter list. The export*.csv
        // pattern is what lets "export (1).csv" through.
        EXPECT_EQ(rig.dialogs.boxes()[0].text.section(u'\n', 0, 0),
                  u"Export File (export.csv)|export.csv|Export Files (export*.csv)|export*.csv|")
            << "a browser's second download is listed too";
        if (!accepted) {
            EXPECT_EQ(outcome, Outcome::NoValidFile);
            ASSERT_EQ(rig.dialogs.messages().size(), 1);
            EXPECT_EQ(rig.dialogs.messages()[0].text.section(u'\r', 0, 0), u"No valid file was selected");
            // The text after the first '\r' carries the specific reason.
            EXPECT_EQ(rig.dialogs.messages()[0].text.section(u'\r', 1), why);
            EXPECT_EQ(rig.dialogs.messages()[0].title, u"Paywick");
        }
    }
}

TEST(PaymentImport, ReportsWithoutPaymentsOrWithAShortLineOfferNothingToPost)
{
    {
        SCOPED_TRACE("one payment line without a line feed counts as none");
        DownloadRig rig;
        // The lone payment line has no line feed after it. It is not read, so the load finds no
        // payments.
        auto review = rig.load((DownloadRig::header() + u'\n' + DownloadRig::line("g1", "T1")).toUtf8(),
                               Outcome::NoPayments);
        ASSERT_EQ(rig.dialogs.messages().size(), 2);
        EXPECT_EQ(rig.dialogs.messages()[0].title, u"Rentmoor Paywick");
        EXPECT_EQ(rig.dialogs.messages()[0].text,
                  u"There were no tenant payments found to process, or there was invalid data in the payment "
                  "file. Please try again later.");
        // The second box names that unread line, so the user knows a payment exists.
        EXPECT_EQ(rig.dialogs.messages()[1].text,
                  u"The payment file holds one payment line with no line break after it, and that line was "
                  u"not read. Add a line break at the end of the file and load it again.")
            << "the payment left unread is named";
        EXPECT_FALSE(review->actionsEnabled());
        // Without payments no working copy is written.
        EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
    }
    // An empty file, and a header with or without CR LF, hold no line at all. So only the general
    // box appears.
    for (const QByteArray& empty :
         {QByteArray(), DownloadRig::header().toUtf8(), DownloadRig::header().toUtf8() + "\n",
          DownloadRig::header().toUtf8() + "\r\n"}) {
        SCOPED_TRACE("no payment line at all: " + empty.toStdString());
        DownloadRig rig;
        rig.load(empty, Outcome::NoPayments);
        EXPECT_EQ(rig.dialogs.messages().size(), 1) << "nothing was left unread";
    }
    {
        SCOPED_TRACE("a line of fifteen fields");
        DownloadRig rig;
        QString shortLine = DownloadRig::line("g2", "T2");
        // Each truncate cuts at the last comma. Two calls drop the customer and description fields
        // and leave fifteen.
        shortLine.truncate(shortLine.lastIndexOf(u','));
        shortLine.truncate(shortLine.lastIndexOf(u','));
        auto review = rig.load(
            DownloadRig::report({DownloadRig::line("g1", "T1"), shortLine, DownloadRig::line("g3", "T3")}),
            Outcome::Failed);
        ASSERT_EQ(rig.dialogs.messages().size(), 1);
        EXPECT_EQ(rig.dialogs.messages()[0].text, u"There is a problem in the Paywick Payment File. Please "
                                                  u"contact support for assistance.Subscript "
                                                  "out of range 9");
        // The failed load discards the row read before the short line, so the grid is empty.
        EXPECT_EQ(review->count(), 0);
        EXPECT_EQ(review->array().rowCount(), 0);
        EXPECT_FALSE(review->actionsEnabled()) << "rows read before the failure are never posted";
    }
}

TEST(PaymentImport, AnEmptyLineEndsTheListAndSaysHowManyLinesWereNotRead)
{
    DownloadRig rig;
    auto review =
        rig.load(DownloadRig::report({DownloadRig::line("g1", "T1"), QString(), DownloadRig::line("g3", "T2"),
                                      DownloadRig::line("g4", "T3")}));
    // count() still gives one row per line after the header, but only the line before the blank
    // one was read. The blank line and the two after it stay as "/" rows.
    EXPECT_EQ(review->count(), 4) << "N is reduced by one only";
    EXPECT_EQ(shape(*review), (QStringList{"O1/ACH", "/", "/", "/"}));
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_EQ(rig.dialogs.messages()[0].text,
              u"Line 3 of the payment file is empty, so the 2 line(s) after it were not read. Remove the "
              u"empty line "
              "from the file and load it again; payments posted before are skipped.");
}

TEST(PaymentImport, TheVirtualServerTakesTheReportFromTheDownloadFolder)
{
    DownloadRig rig;
    // On the virtual server the loader asks a question instead of opening a file dialog.
    rig.settings.onVirtualServer = true;
    QDir().mkpath(rig.settings.downloadFolder);
    {
        DownloadReview review(rig.settings, rig.dialogs);
        rig.dialogs.answer(Dialogs::Answer::No);
        // Answering No declines the load, and the first box is that question.
        EXPECT_EQ(review.load(), Outcome::Declined);
        EXPECT_TRUE(rig.dialogs.boxes()[0].text.startsWith(u"You are using the Rentmoor Virtual Server"));
    }
    {
        // Clearing the dialogs makes index 0 refer to this block's boxes.
        rig.dialogs.clear();
        DownloadReview review(rig.settings, rig.dialogs);
        rig.dialogs.answer(Dialogs::Answer::Yes);
        EXPECT_EQ(review.load(), Outcome::FileMissing);
        ASSERT_EQ(rig.dialogs.messages().size(), 1);
        EXPECT_EQ(
            rig.dialogs.messages()[0].text,
            u"Didn't find export.csv file in the download folder. Be sure it is named 'export.csv' (not "
            "'export.csv(1)', etc.)");
    }
    // With export.csv in the download folder, Yes loads it and writes the working copy beside it,
    // not in the work folder.
    writeBytes(QDir(rig.settings.downloadFolder).filePath("export.csv"),
               DownloadRig::report({DownloadRig::line("g1", "T1"), DownloadRig::line("g2", "T2")}));
    DownloadReview review(rig.settings, rig.dialogs);
    rig.dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_EQ(review.load(), Outcome::Loaded);
    EXPECT_EQ(review.count(), 2);
    EXPECT_TRUE(
        QFileInfo::exists(QDir(rig.settings.downloadFolder).filePath("RM_Corvane_Tenant_Payments.csv")));
    EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
}

} // namespace

namespace {

TEST(PaymentImport, TenantReferencesAreReadByTheirLeadingNumber)
{
    DownloadRig rig;
    auto review =
        rig.load(DownloadRig::report({DownloadRig::line("g1", "T00012"), DownloadRig::line("g2", "T12A")}));
    // Both "T00012" and "T12A" are read as tenant 12 by their leading number, and tenant 12 is on
    // owner 1's property.
    EXPECT_EQ(review->cell(1, DownloadColumnTID), u"12");
    EXPECT_EQ(review->cell(2, DownloadColumnTID), u"12");
    EXPECT_EQ(review->cell(2, DownloadColumnTenantName), u"Eng, Di");
}

} // namespace

namespace {

TEST(PaymentImport, AChosenFileThatIsNotThereIsNamedAndNothingIsOffered)
{
    DownloadRig rig;
    DownloadReview review(rig.settings, rig.dialogs);
    rig.dialogs.reply(rig.folder.file(QStringLiteral("gone/export.csv")));
    EXPECT_EQ(review.load(), Outcome::FileMissing);
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    // The message gives the full chosen path, and nothing becomes available to post.
    EXPECT_EQ(rig.dialogs.messages()[0].text, QStringLiteral("Could not find the payment file: ") +
                                                  rig.folder.file(QStringLiteral("gone/export.csv")));
    EXPECT_FALSE(review.actionsEnabled());
    EXPECT_EQ(review.count(), 0);
}

} // namespace

namespace {

TEST(PaymentImport, AQuotedFieldThatNeverClosesStopsTheLoadNamingItsLine)
{
    DownloadRig rig;
    QByteArray bytes = DownloadRig::report(
        {DownloadRig::line("g1", "T1"), DownloadRig::line("g2", "T2"), DownloadRig::line("g3", "T3")});
    // chop(2) removes the last field's closing quote and the final line feed. A new line feed then
    // follows the still-open quote.
    bytes.chop(2); // the last field's closing quote and the line feed
    bytes.append('\n');
    auto review = rig.load(bytes, Outcome::Failed);
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_EQ(rig.dialogs.messages()[0].text,
              QStringLiteral(
                  "There is a problem in the Paywick Payment File %1:\rline 4: a quoted field is not closed")
                  .arg(rig.reportPath()));
    // The rows read before that line are dropped too.
    EXPECT_EQ(review->count(), 0) << "the lines before it are not offered on their own";
    EXPECT_FALSE(review->actionsEnabled());

    // With a single payment line the open quote takes the last line break too; it is still named.
    rig.dialogs.clear();
    // Here the open quote runs to the end of the file and takes the only line break after the
    // payment.
    rig.load(DownloadRig::header().toUtf8() + "\n1,\"g1,12/01/2026\n", Outcome::Failed);
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_TRUE(rig.dialogs.messages()[0].text.endsWith(u"\rline 2: a quoted field is not closed"));
}

TEST(PaymentImport, ReportAmountsAreReadAsMoney)
{
    // Accepted forms are an optional leading '-', then an optional '$', then digits grouped by
    // commas in threes and up to four decimals, with surrounding blanks trimmed. Rejected forms
    // include exponents, "&H" prefixes, blanks inside the number, badly placed commas, five
    // decimals, a sign after the number or after '$', a bare sign, '$' or '.', and the
    // twenty-digit value.
    const QList<std::pair<const char*, std::optional<const char*>>> cases{
        {"500.00", "500.00"},
        {" 7 ", "7.00"},
        {"1,200.00", "1,200.00"},
        {"$1,234,567.5", "1,234,567.50"},
        {"-25.00", "-25.00"},
        {"-$5", "-5.00"},
        {".50", "0.50"},
        {"12.3456", "12.3456"},
        {"0", "0.00"},
        {"$", std::nullopt},
        {"", std::nullopt},
        {"1e5", std::nullopt},
        {"&H10", std::nullopt},
        {"12 3", std::nullopt},
        {"1,20", std::nullopt},
        {"1,2000.00", std::nullopt},
        {"12.34567", std::nullopt},
        {"5-", std::nullopt},
        {"$-5", std::nullopt},
        {".", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"5.", "5.00"},
        {"-.5", "-0.50"},
        {"\t12.5\r\n", "12.50"},
        {"1,234", "1,234.00"},
        {"1234,567", std::nullopt},
        {"12,345,67", std::nullopt},
        {",123", std::nullopt},
        {"1234,", std::nullopt},
        {"$ 5", std::nullopt},
        {"-", std::nullopt},
        {"5.0.0", std::nullopt},
        {"1.23456", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::optional<Currency> amount = reportAmount(QString::fromLatin1(text));
        ASSERT_EQ(amount.has_value(), expected.has_value());
        if (expected) {
            // The expected text has its commas removed before Currency::parse, so "1,234,567.50"
            // is compared as 1234567.50.
            EXPECT_EQ(*amount, *Currency::parse(QString::fromLatin1(*expected).remove(u',')));
        }
    }
}

TEST(PaymentImport, GatewayIdsCompareTrimmedAndWithoutLeadingZerosAsText)
{
    // Keys are trimmed and lose their leading zeros, keeping one digit, so "000" becomes "0".
    // Zeros after a letter or after an inner blank stay. A 33-digit ID keeps all its remaining
    // digits as text.
    const QList<std::pair<const char*, const char*>> keys{
        {" 0555 ", "555"},  {"555", "555"},
        {"000", "0"},       {"A0555", "A0555"},
        {"0 555", "0 555"}, {"000012345678901234567890123456789", "12345678901234567890123456789"}};
    for (const auto& [id, key] : keys)
        EXPECT_EQ(gatewayKey(QString::fromLatin1(id)), QString::fromLatin1(key)) << id;
    EXPECT_EQ(gatewayIdProblem(QStringLiteral("  ")), u"the Gateway ID is empty");
    EXPECT_EQ(gatewayIdProblem(QStringLiteral("81\x01"
                                              "0")),
              u"the Gateway ID holds a control character");
    // A usable ID yields an empty string, and blanks around it are allowed.
    EXPECT_EQ(gatewayIdProblem(QStringLiteral(" 810001 ")), QString());
}

TEST(PaymentImport, LinesWhoseAmountOrIdCannotBePostedKeepTheirRowAndAddNothing)
{
    DownloadRig rig;
    auto review = rig.load(DownloadRig::report(
        {DownloadRig::line("810000", "T1", "100.00"), DownloadRig::line("810001", "T2", "$"),
         DownloadRig::line("", "T3", "7.00"), DownloadRig::line("", "T3", "8.00"),
         DownloadRig::line("810004", "T12", "0.00"), DownloadRig::line("810005", "T3", "1,000.50"),
         DownloadRig::line("810006", "T2", "-20")}));
    EXPECT_EQ(review->count(), 7) << "every line keeps its row";
    EXPECT_EQ(shape(*review),
              (QStringList{"O1/ACH", "O2/ACH", "O3/ACH", "O3/ACH", "O1/ACH", "O3/ACH", "O2/ACH"}));
    EXPECT_EQ(review->cell(2, DownloadColumnAmount), u"$");
    // 100 + 1,000.50 + 20 = 1,120.50. The "-20" line counts as 20, and the "$", empty-ID and zero
    // lines add nothing.
    EXPECT_EQ(review->totalCaption(), u"$1,120.50")
        << "negative sales count by their absolute value, unpostable lines not at all";
    const QStringList unpostable{"Line 3, Gateway ID 810001: the amount '$' is not a number",
                                 "Line 4: the Gateway ID is empty", "Line 5: the Gateway ID is empty",
                                 "Line 6, Gateway ID 810004: the amount '0.00' is zero"};
    EXPECT_EQ(review->unpostableLines(), unpostable);
    ASSERT_FALSE(rig.dialogs.messages().isEmpty());
    // mid(1, 4) skips the last box's first line and takes the four problem lines that follow it.
    EXPECT_EQ(rig.dialogs.messages().back().text.split(u'\r').mid(1, 4), unpostable)
        << "listed after the load";

    // The deposit number is set, and a Yes is queued for the confirmation that updateLedgers()
    // asks.
    review->setDepositText(QStringLiteral("77"));
    rig.dialogs.clear();
    rig.dialogs.answer(Dialogs::Answer::Yes);
    ASSERT_EQ(review->updateLedgers(), DownloadReview::UpdateOutcome::Posted);
    EXPECT_EQ(rig.dialogs.boxes()[0].text,
              u"Post 3 payments totalling $1,120.50 to the Rentmoor ledgers, with deposit 77?");
    // Only the three postable lines reach the ledger, and the negative sale is written as 20.
    EXPECT_EQ(rig.sql("SELECT group_concat(TransAmount, ' ') FROM (SELECT TransAmount FROM Transactions "
                      "ORDER BY TransID)"),
              u"100 1000.5 20");
    // The deposit and its split lines both total 1120.5.
    EXPECT_EQ(rig.sql("SELECT CkAmount FROM CheckDepPrinted"), u"1120.5");
    EXPECT_EQ(rig.sql("SELECT sum(CkAmount) FROM SplitPrintedChecks"), u"1120.5");
    EXPECT_EQ(rig.sql("SELECT group_concat(Reference, ' ') FROM (SELECT Reference FROM PaywickPostedPayments "
                      "ORDER BY 1)"),
              u"810000 810005 810006")
        << "a line that could not be posted is not journaled, so the corrected report posts it";
    bool listed = false;
    // The box listing the unposted payments may come after others, so every message is searched.
    for (const auto& box : rig.dialogs.messages())
        listed = listed ||
                 box.text.startsWith(QStringLiteral("These payments were not posted:\r") + unpostable[0]);
    EXPECT_TRUE(listed) << "the closing list names them";
}

TEST(PaymentImport, AJournaledIdIsKnownWithLeadingZerosAndNamesTheTenant)
{
    DownloadRig rig;
    {
        auto first = rig.load(DownloadRig::report({DownloadRig::line("0555", "T1", "10.00")}));
        // Without a deposit, the first load posts and journals only this payment.
        first->setCreateDeposit(false);
        rig.dialogs.answer(Dialogs::Answer::Yes);
        ASSERT_EQ(first->updateLedgers(), DownloadReview::UpdateOutcome::Posted);
    }
    // The journal stores the key form, so "0555" is recorded as "555".
    EXPECT_EQ(rig.sql("SELECT Reference FROM PaywickPostedPayments"), u"555");
    rig.dialogs.clear();
    // The quoted address spans two lines, so the payment after it starts on line 4.
    auto again =
        rig.load(DownloadRig::report({DownloadRig::line("g9", "T2").replace("\"Last\"", "\"1 Elm\nApt 2\""),
                                      DownloadRig::line(" 555", "T1", "10.00")}));
    // " 555" matches the journaled key after trimming, so the line is marked as posted before.
    EXPECT_EQ(again->cell(2, DownloadColumnMethod), u"POSTED BEFORE");
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    // The message gives the file line, the ID, the date without leading zeros and the amount, then
    // the tenant's name and number. The regex escapes '$', '.' and the parentheses.
    EXPECT_TRUE(rig.dialogs.messages()[0].text.contains(QRegularExpression(
        QStringLiteral("\rLine 4, Gateway ID 555, 12/1/2026, \\$10\\.00: Lee, Ann \\(T1\\), posted "))))
        << rig.dialogs.messages()[0].text.toStdString();
}

TEST(PaymentImport, PassedOverLinesAreListedOnceAfterTheLoadWithDateAndAmount)
{
    DownloadRig rig;
    rig.load(
        DownloadRig::report({DownloadRig::line("g1", "X1", "12.5"), DownloadRig::line("g2", "T77", "abc"),
                             DownloadRig::line("g3", "T1", "3", "SALE", "1")}));
    ASSERT_EQ(rig.dialogs.messages().size(), 2);
    // Each reason has its own box. A line with a numeric amount lists it as money, like "$12.50",
    // while a non-number such as "abc" is quoted as it stands.
    EXPECT_EQ(rig.dialogs.messages()[0].text,
              u"Line skipped because of invalid T#\rLine 2, Gateway ID g1, 12/1/2026, $12.50\r"
              u"Line 3, Gateway ID g2, 12/1/2026, 'abc'");
    // The voided line falls under the approval box rather than the tenant box.
    EXPECT_EQ(rig.dialogs.messages()[1].text,
              notApproved + QStringLiteral("\rLine 4, Gateway ID g3, 12/1/2026, $3.00"));
}

TEST(PaymentImport, AReportThatIsNotARegularFileIsRefusedAtOnce)
{
    DownloadRig rig;
    const QString fifo = rig.folder.file(QStringLiteral("export.csv"));
    // A named pipe stands where the report should be.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    DownloadReview review(rig.settings, rig.dialogs);
    rig.dialogs.reply(fifo);
    // The load refuses it with a message naming the path, and no working copy is written.
    EXPECT_EQ(review.load(), Outcome::NoValidFile);
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_EQ(rig.dialogs.messages()[0].text,
              QStringLiteral("No valid file was selected\rThe payment file ") + fifo +
                  QStringLiteral(" is not a regular file, so it cannot be read."));
    EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
}

} // namespace

namespace {

TEST(PaymentImport, AnErrorAtLoadNamesTheFileAndTheCauseInPlainWords)
{
    DownloadRig rig;
    // Something that is not a file holds the working copy's name, so the copy cannot replace it.
    const QString copy = rig.workFile(QStringLiteral("RM_Corvane_Tenant_Payments.csv"));
    // A directory with a child occupies the working copy's path, so the copy cannot replace it.
    ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/inside")));
    auto review = rig.load(DownloadRig::report({DownloadRig::line("g1", "T1")}), Outcome::Failed);
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_EQ(rig.dialogs.messages()[0].title, u"Payment File Download");
    // The message quotes a number and a plain-words cause, then the affected file after '\r'.
    EXPECT_EQ(
        rig.dialogs.messages()[0].text,
        QStringLiteral("Unexpected error in payment file: 70 - the earlier copy of the report could not be "
                       "replaced; it may be open in another program or not be a file\rFile: ") +
            copy);
    EXPECT_EQ(review->count(), 0);
}

} // namespace

namespace {

/// Dialogs during whose messages another program writes to the ledger file, as the host may while
/// the user reads one; with no busy timeout, so a lock this program still holds fails the write.
class HostWritesDuringMessages : public ScriptedDialogs {
public:
    HostWritesDuringMessages(QString ledger, QString sql) : m_ledger(std::move(ledger)), m_sql(std::move(sql))
    {
    }
    // Each message first opens a new read-write connection and runs the SQL. With no busy handler
    // set, SQLite returns SQLITE_BUSY at once if another connection still holds a conflicting
    // lock. The result code is recorded before the message is passed on.
    void message(const QString& text, const QString& title, Icon icon) override
    {
        sqlite3* host = nullptr;
        sqlite3_open_v2(m_ledger.toUtf8().constData(), &host, SQLITE_OPEN_READWRITE, nullptr);
        results.append(sqlite3_exec(host, m_sql.toUtf8().constData(), nullptr, nullptr, nullptr));
        sqlite3_close(host);
        ScriptedDialogs::message(text, title, icon);
    }
    // One sqlite3_exec result code per message, in the order the messages came.
    QList<int> results;

private:
    QString m_ledger;
    QString m_sql;
};

} // namespace

TEST(PaymentImport, TheLedgerIsLetGoBeforeTheLinesPassedOverAreListed)
{
    DownloadRig rig;
    // The write changes one unit's address, which matters only in showing whether the host could
    // write.
    HostWritesDuringMessages dialogs(rig.ledger, QStringLiteral("UPDATE Units SET UAddress = '2 Oak Road' "
                                                                "WHERE UTenantID = 2"));
    writeBytes(rig.reportPath(),
               DownloadRig::report({DownloadRig::line("g1", "T1"), DownloadRig::line("g2", "TX"),
                                    DownloadRig::line("g3", "T2")}));
    DownloadReview review(rig.settings, dialogs);
    dialogs.reply(rig.reportPath());
    ASSERT_EQ(int(review.load()), int(DownloadReview::LoadOutcome::Loaded));
    // At least one message must have run the host's write, so the checks below have something to
    // check.
    ASSERT_FALSE(dialogs.results.isEmpty()) << "the line with no tenant is listed";
    for (const int result : dialogs.results)
        EXPECT_EQ(result, SQLITE_OK) << "the host could not write while the list stood";
}
