#include "download/review_column.h"
#include "download_rig.h"
#include "ui/array_model.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using Outcome = DownloadReview::LoadOutcome;

/// The OID and Method cells of every row, "OID/Method", for comparing a whole list at once.
QStringList shape(const DownloadReview& review)
{
    QStringList rows;
    for (int r = 1; r <= review.count(); ++r)
        rows.append(review.cell(r, DownloadColumnOID) + u'/' + review.cell(r, DownloadColumnMethod));
    return rows;
}

const QString invalidTenant = QStringLiteral("Line skipped because of invalid T#");
const QString notApproved =
    QStringLiteral("This item was skipped because it didn't pass the approval test (SALE, VOIDED, APPROVED)");

struct ParseCase {
    const char* name;
    QByteArray bytes;
    QStringList rows; ///< OID/Method of rows 1 to N
    QStringList messages;
};

TEST(PaymentImport, ReportsAreSplitCountedAndMatchedLineByLine)
{
    const auto L = [](const char* gateway, const char* customer) {
        return DownloadRig::line(QString::fromLatin1(gateway), QString::fromLatin1(customer));
    };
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
        {"a Gateway ID seen earlier in the report",
         DownloadRig::report({L("g1", "T1"), L("g1", "T2")}),
         {"O1/ACH", "SKIPPED/SKIPPED"},
         {QStringLiteral("Line skipped because its Gateway ID g1 is already in the list")}},
        {"a reference without the T",
         DownloadRig::report({L("g1", "12"), L("g2", "T2")}),
         {"SKIPPED/SKIPPED", "O2/ACH"},
         {invalidTenant}},
        {"tenants that the tenant list does not hold: unknown, without a unit, without an owner",
         DownloadRig::report({L("g1", "T77"), L("g2", "T5"), L("g3", "T4"), L("g4", "T1")}),
         {"SKIPPED/SKIPPED", "SKIPPED/SKIPPED", "SKIPPED/SKIPPED", "O1/ACH"},
         {invalidTenant, invalidTenant, invalidTenant}},
        {"declined and voided lines stay as empty rows",
         DownloadRig::report({DownloadRig::line("g1", "T1", "5.00", "SALE", "0", "N"),
                              DownloadRig::line("g2", "T1", "5.00", "SALE", "1", "Y"),
                              DownloadRig::line("g3", "T1", "5.00", "Late Fee"), L("g4", "T2")}),
         {"/", "/", "/", "O2/ACH"},
         {notApproved, notApproved, notApproved}},
        {"a quoted comma shifts the fields",
         DownloadRig::report(
             {DownloadRig::line("g1", "T1").replace("\"First\"", "\"Lee, Ann\""), L("g2", "T2")}),
         {"SKIPPED/SKIPPED", "O2/ACH"},
         {invalidTenant}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadRig rig;
        auto review = rig.load(c.bytes);
        EXPECT_EQ(shape(*review), c.rows);
        EXPECT_EQ(review->array().rowCount(), review->count()) << "the grid shows rows 1 to N";
        QStringList messages;
        for (const auto& box : rig.dialogs.messages())
            messages.append(box.text);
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
    EXPECT_EQ(first,
              (QStringList{"O1", "10", "1", "1", "1 Elm St", "Lee, Ann", "-125.50", "12/01/2026 09:15:00",
                           "g1", "12/01/2026 09:15:00", "ACH", "SALE", "", "", "", ""}));
    EXPECT_EQ(review->cell(2, DownloadColumnTenantName), u"Bo") << "a blank first name adds no comma";
    QStringList third;
    for (int c = 1; c <= DownloadColumnCount; ++c)
        third.append(review->cell(3, c));
    EXPECT_EQ(third, (QStringList{"SKIPPED", "", "", "", "", "", "0", "12/01/2026 09:15:00", "g3", "",
                                  "SKIPPED", "", "", "", "", ""}));
    EXPECT_EQ(review->paymentsCaption(), u"Number of Paywick Payments: 3");
    EXPECT_EQ(review->totalCaption(), u"$135.50") << "amounts count by their absolute value";
    EXPECT_TRUE(review->createDeposit());
    EXPECT_TRUE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
}

TEST(PaymentImport, TheChosenFileMustBeALowerCaseExportCsv)
{
    const QList<std::pair<std::optional<QString>, bool>> choices{
        {std::nullopt, false},
        {QStringLiteral("  "), false},
        {QStringLiteral("/data/EXPORT.CSV"), false},
        {QStringLiteral("/data/export.txt"), false},
        {QStringLiteral("/data/payments.csv"), false},
        {QStringLiteral("/data/my-export-2.csv"), true},
    };
    for (const auto& [choice, accepted] : choices) {
        SCOPED_TRACE(choice.value_or(QStringLiteral("<cancel>")).toStdString());
        DownloadRig rig;
        if (choice)
            writeBytes(*choice == u"  " ? rig.reportPath() : rig.folder.file(QFileInfo(*choice).fileName()),
                       DownloadRig::report({DownloadRig::line("g1", "T1"), DownloadRig::line("g2", "T2")}));
        DownloadReview review(rig.settings, rig.dialogs);
        rig.dialogs.reply(choice ? std::optional<QString>(choice->startsWith(u"/data/")
                                                              ? rig.folder.file(QFileInfo(*choice).fileName())
                                                              : *choice)
                                 : std::nullopt);
        const Outcome outcome = review.load();
        EXPECT_EQ(outcome == Outcome::Loaded, accepted);
        if (!accepted) {
            EXPECT_EQ(outcome, Outcome::NoValidFile);
            ASSERT_EQ(rig.dialogs.messages().size(), 1);
            EXPECT_EQ(rig.dialogs.messages()[0].text, u"No valid file was selected");
            EXPECT_EQ(rig.dialogs.messages()[0].title, u"Paywick");
        }
    }
}

TEST(PaymentImport, ReportsWithoutPaymentsOrWithAShortLineOfferNothingToPost)
{
    {
        SCOPED_TRACE("one payment line without a line feed counts as none");
        DownloadRig rig;
        auto review = rig.load((DownloadRig::header() + u'\n' + DownloadRig::line("g1", "T1")).toUtf8(),
                               Outcome::NoPayments);
        ASSERT_EQ(rig.dialogs.messages().size(), 2);
        EXPECT_EQ(rig.dialogs.messages()[0].title, u"Rentmoor Paywick");
        EXPECT_EQ(rig.dialogs.messages()[0].text,
                  u"There were no tenant payments found to process, or there was invalid data in the payment "
                  "file. Please try again later.");
        EXPECT_EQ(rig.dialogs.messages()[1].text,
                  u"The payment file holds one payment line with no line break after it, and that line was "
                  u"not read. Add a line break at the end of the file and load it again.")
            << "the payment left unread is named";
        EXPECT_FALSE(review->actionsEnabled());
        EXPECT_FALSE(QFileInfo::exists(rig.workFile("RM_Corvane_Tenant_Payments.csv")));
    }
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
        shortLine.truncate(shortLine.lastIndexOf(u','));
        shortLine.truncate(shortLine.lastIndexOf(u','));
        auto review = rig.load(
            DownloadRig::report({DownloadRig::line("g1", "T1"), shortLine, DownloadRig::line("g3", "T3")}),
            Outcome::Failed);
        ASSERT_EQ(rig.dialogs.messages().size(), 1);
        EXPECT_EQ(rig.dialogs.messages()[0].text, u"There is a problem in the Paywick Payment File. Please "
                                                  u"contact support for assistance.Subscript "
                                                  "out of range 9");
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
    EXPECT_EQ(review->count(), 4) << "N is reduced by one only";
    EXPECT_EQ(shape(*review), (QStringList{"O1/ACH", "/", "/", "/"}));
    ASSERT_EQ(rig.dialogs.messages().size(), 1);
    EXPECT_EQ(rig.dialogs.messages()[0].text,
              u"Line 2 of the payment file is empty, so the 2 line(s) after it were not read. Remove the "
              u"empty line "
              "from the file and load it again; payments posted before are skipped.");
}

TEST(PaymentImport, TheVirtualServerTakesTheReportFromTheDownloadFolder)
{
    DownloadRig rig;
    rig.settings.onVirtualServer = true;
    QDir().mkpath(rig.settings.downloadFolder);
    {
        DownloadReview review(rig.settings, rig.dialogs);
        rig.dialogs.answer(Dialogs::Answer::No);
        EXPECT_EQ(review.load(), Outcome::Declined);
        EXPECT_TRUE(rig.dialogs.boxes()[0].text.startsWith(u"You are using the Rentmoor Virtual Server"));
    }
    {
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
    EXPECT_EQ(rig.dialogs.messages()[0].text, QStringLiteral("Could not find the payment file: ") +
                                                  rig.folder.file(QStringLiteral("gone/export.csv")));
    EXPECT_FALSE(review.actionsEnabled());
    EXPECT_EQ(review.count(), 0);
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
    void message(const QString& text, const QString& title, Icon icon) override
    {
        sqlite3* host = nullptr;
        sqlite3_open_v2(m_ledger.toUtf8().constData(), &host, SQLITE_OPEN_READWRITE, nullptr);
        results.append(sqlite3_exec(host, m_sql.toUtf8().constData(), nullptr, nullptr, nullptr));
        sqlite3_close(host);
        ScriptedDialogs::message(text, title, icon);
    }
    QList<int> results;

private:
    QString m_ledger;
    QString m_sql;
};

} // namespace

TEST(PaymentImport, TheLedgerIsLetGoWhileAMessageWaitsAndTheLinesAfterItSeeTheHostsChange)
{
    DownloadRig rig;
    HostWritesDuringMessages dialogs(rig.ledger, QStringLiteral("UPDATE Units SET UAddress = '2 Oak Road' "
                                                                "WHERE UTenantID = 2"));
    writeBytes(rig.reportPath(),
               DownloadRig::report({DownloadRig::line("g1", "T1"), DownloadRig::line("g2", "TX"),
                                    DownloadRig::line("g3", "T2")}));
    DownloadReview review(rig.settings, dialogs);
    dialogs.reply(rig.reportPath());
    ASSERT_EQ(int(review.load()), int(DownloadReview::LoadOutcome::Loaded));
    EXPECT_EQ(dialogs.results, QList<int>{SQLITE_OK}) << "the host could not write while the message stood";
    EXPECT_EQ(review.cell(3, DownloadColumnAddress), u"2 Oak Road");
}
