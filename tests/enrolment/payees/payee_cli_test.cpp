/*
 * Runs the command-line tool against a sample ledger in a temporary program folder and checks its
 * exit status, its console text and the files it leaves in the working folder. The fixture writes
 * the sample and opens a SQL probe on the same ledger, so tests can read owner rows before and
 * after each run. One test walks owner enrolment in the order the tool needs it: listing, marking,
 * making the template, converting it to the upload file, and importing the answer file's tokens.
 * The other tests cover list options and bad arguments; status 2 marks bad usage and 1 a refused
 * request.
 */
#include "payee_fixture.h"

#include <QDir>
#include <QFile>

namespace {

class PayeeCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The probe is opened on the ledger the sample just wrote, so its queries see exactly the
        // rows the tool's runs change.
        ledger = writeSample(folder.path(), 20, 7);
        probe = std::make_unique<SqlProbe>(ledger);
    }

    // Every run points at the same program folder, so later runs in a test see the files and
    // ledger changes left by earlier ones.
    CliRun cli(const QStringList& arguments) const { return runCliOn(folder.path(), arguments); }

    // Templates, upload files and answer files all live in the working folder beside the ledger.
    QString work(const QString& name) const { return folder.file(QStringLiteral("Corvane/") + name); }

    TempFolder folder;
    QString ledger;
    std::unique_ptr<SqlProbe> probe;
};

TEST_F(PayeeCliTest, OwnersAreEnrolledFromTheMarkToTheStoredToken)
{
    // Owner numbers are read from the ledger rather than fixed, so the test follows whatever the
    // sample holds. It needs two owners, one to enrol and one to leave out.
    const QStringList owners = probe->column(QStringLiteral("SELECT OwnerID FROM Owners ORDER BY OwnerID"));
    ASSERT_GE(owners.size(), 2);
    const QString first = owners[0];
    const QString second = owners[1];

    const CliRun list = cli({QStringLiteral("owners"), QStringLiteral("--sort"), QStringLiteral("number")});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    // Empty parts are dropped so the trailing newline adds no row. Each row starts with the owner
    // number and a pipe, and 8 pipes mean nine columns.
    const QStringList rows = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), owners.size());
    EXPECT_TRUE(rows[0].startsWith(first + u'|'));
    EXPECT_EQ(rows[0].count(u'|'), 8);

    // Only the first owner takes part; the overwrite question is answered Yes.
    QStringList marks = {QStringLiteral("set-ach"), QStringLiteral("owner"), first + QStringLiteral("=y")};
    // Every other owner is marked N, so only the first owner reaches the template. The console
    // shows each box as "[title] text", with the answer after "->".
    for (const QString& other : owners.mid(1))
        marks.append(other + QStringLiteral("=N"));
    const CliRun set = cli(QStringList{QStringLiteral("--yes")} + marks);
    ASSERT_EQ(set.status, 0) << set.err.toStdString() << set.out.toStdString();
    EXPECT_TRUE(
        set.out.startsWith(QStringLiteral("[Paywick] This will OVERWRITE any data you have alread entered. "
                                          "Are you SURE you want to do this? -> Yes\n[Output file] Template "
                                          "created in your Rentmoor folder: ")));
    // The template holds one line ending in a newline, so splitting gives two parts, the second
    // empty. The owner's key is "O" followed by the owner number.
    const QString templatePath = work(QStringLiteral("RM_Corvane_Owner_Template.csv"));
    QList<QByteArray> lines = readBytes(templatePath).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(",O" + first.toLatin1() + ",ACH,Load,0,,,ROUTING NUMBER HERE,"));

    // The user fills the template in; asking for a new one and answering No keeps it.
    const QByteArray filled = lines[0]
                                  .replace("ROUTING NUMBER HERE", "011000015")
                                  .replace("BANK ACCOUNT NUMBER HERE", "000987654321") +
                              "\n";
    // The newline is kept so the byte comparison after the No answer is exact.
    writeBytes(templatePath, filled);
    // Answering No to the overwrite question must leave the filled template untouched, byte for
    // byte.
    const CliRun keep = cli({QStringLiteral("--answers"), QStringLiteral("N"),
                             QStringLiteral("make-template"), QStringLiteral("owner")});
    EXPECT_EQ(keep.status, 0);
    EXPECT_EQ(readBytes(templatePath), filled);

    // The upload is pipe separated and carries the filled bank numbers. The launcher's not-found
    // box can only appear once the upload file has been written.
    const CliRun convert = cli({QStringLiteral("convert-template"), QStringLiteral("owner")});
    ASSERT_EQ(convert.status, 0) << convert.out.toStdString();
    const QByteArray upload = readBytes(work(QStringLiteral("RM_Corvane_Owner_Template_Export.txt")));
    EXPECT_TRUE(upload.contains("|O" + first.toLatin1() + "|ACH|Load|0|||011000015|000987654321|"));
    EXPECT_TRUE(convert.out.contains(
        QStringLiteral("[Rentmoor Message] The Rentmoor could not find the Corvane app.")))
        << "the launcher runs after the upload file is written";
    // Checking the last nine digits catches both the full account number and a form with its
    // leading zeros dropped.
    EXPECT_FALSE(convert.out.contains(QStringLiteral("987654321"))) << "no bank details on the console";

    // The answer file is the upload file's name with ".ANS" added. Its line carries the payee key
    // in the seventh field and the token in the eighth.
    writeBytes(work(QStringLiteral("RM_Corvane_Owner_Template_Export.txt.ANS")),
               "1|x||Y|ACCEPT||O" + first.toLatin1() + "|tok_from_cli|\n");
    const CliRun import = cli({QStringLiteral("import-tokens"), QStringLiteral("owner")});
    ASSERT_EQ(import.status, 0) << import.out.toStdString();
    EXPECT_TRUE(import.out.startsWith(QStringLiteral("[Paywick] Token IDs stored for 1 owner.")));
    // The token lands in OACHID for the enrolled owner. The owner marked N keeps its N.
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OACHID FROM Owners WHERE OwnerID = ") + first),
              u"tok_from_cli");
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OACH FROM Owners WHERE OwnerID = ") + second), u"N");

    // The first import leaves no answer file under that name, so a repeat import is refused with
    // status 1.
    const CliRun again = cli({QStringLiteral("import-tokens"), QStringLiteral("owner")});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("[Paywick] Could not find the answer file: ")));
}

TEST_F(PayeeCliTest, ListsFollowTheScreensOptionsAsTheTenantListDoes)
{
    // Every owner is set to N, then only the lowest is given a lower-case y. A filter that
    // compares case-sensitively would list no rows.
    probe->exec(QStringLiteral("UPDATE Owners SET OACH = 'N'; UPDATE Owners SET OACH = 'y' WHERE OwnerID = "
                               "(SELECT min(OwnerID) FROM Owners)"));
    const QString first = probe->value(QStringLiteral("SELECT min(OwnerID) FROM Owners"));
    const QString count = probe->value(QStringLiteral("SELECT count(*) FROM Owners"));
    // Counts and keys are held as text so they compare directly with the probe's results and
    // QString::number.
    const struct {
        QStringList arguments;
        QString rows;     // how many rows are listed
        QString firstKey; // the first row's owner number, when it is known
    } cases[] = {
        // The host's engine compares the mark without regard to case: "y" takes part.
        {{QStringLiteral("--show"), QStringLiteral("paywick")}, QStringLiteral("1"), first},
        {{QStringLiteral("--paywick")}, QStringLiteral("1"), first},
        {{QStringLiteral("--show"), QStringLiteral("ALL"), QStringLiteral("--sort"),
          QStringLiteral("Owner Number")},
         count,
         first},
        {{QStringLiteral("--sort"), QStringLiteral("NUMBER")}, count, first},
    };
    // The cases use upper-case and long-form option values ("ALL", "NUMBER", "Owner Number") to
    // show they are accepted like the plain ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CliRun list = cli(QStringList{QStringLiteral("owners")} + c.arguments);
        ASSERT_EQ(list.status, 0) << list.err.toStdString();
        const QStringList rows = list.out.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(QString::number(rows.size()), c.rows);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_TRUE(rows[0].startsWith(c.firstKey + u'|')) << rows[0].toStdString();
    }
}

TEST_F(PayeeCliTest, BadUsageAndUnknownPayees)
{
    // Each line is bad usage and must exit 2. The cases are: missing kind or marks, tenant as a
    // payee kind, a mark without "=", an extra or plural kind, an unknown sort key or show value,
    // and --show with no value.
    const QList<QStringList> usage = {
        {QStringLiteral("set-ach")},
        {QStringLiteral("set-ach"), QStringLiteral("tenant"), QStringLiteral("1=Y")},
        {QStringLiteral("set-ach"), QStringLiteral("owner")},
        {QStringLiteral("set-ach"), QStringLiteral("owner"), QStringLiteral("Y")},
        {QStringLiteral("make-template")},
        {QStringLiteral("convert-template"), QStringLiteral("owner"), QStringLiteral("vendor")},
        {QStringLiteral("import-tokens"), QStringLiteral("owners")},
        {QStringLiteral("vendors"), QStringLiteral("--sort"), QStringLiteral("city")},
        {QStringLiteral("owners"), QStringLiteral("--show"), QStringLiteral("some")},
        {QStringLiteral("owners"), QStringLiteral("--show")},
    };
    for (const QStringList& arguments : usage)
        EXPECT_EQ(cli(arguments).status, 2) << arguments.join(u' ').toStdString();

    // An unknown vendor number gets past argument checks and fails at the ledger lookup with
    // status 1 and a single box.
    const CliRun unknown = cli({QStringLiteral("--yes"), QStringLiteral("set-ach"), QStringLiteral("vendor"),
                                QStringLiteral("9999=Y")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, u"[Paywick] There is no vendor 9999.\n");

    // A mark other than Y or N is refused with the prompt worded for vendors, while the lower-case
    // y used earlier is accepted.
    const CliRun refused =
        cli({QStringLiteral("set-ach"), QStringLiteral("vendor"), QStringLiteral("1=maybe")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out,
              u"[Paywick] Please enter 'Y' if this Vendor is paid by ACH through Paywick or 'N' if not.\n");
}

} // namespace
