/*
 * Runs PayeeTokenImport over '|'-separated answer files. The tests check which lines store a token
 * in OACHID or VACHID and how the refused lines are listed with a reason. They check when the
 * answer file is renamed to .imported and when it keeps its name. A ledger locked by the probe
 * makes the run throw EngineError, and then no token is stored, the file stays and no box is
 * shown. The last test drives the activation screen's import button before and after an answer
 * file arrives.
 */
#include "enrolment/payees/payee_activation.h"
#include "enrolment/payees/payee_token_import.h"
#include "ledger/engine/engine_error.h"
#include "payee_fixture.h"

#include <QFile>

namespace {

using PayeeTokenImport::Outcome;

class PayeeTokenImportTest : public PayeeFixture {
protected:
    /// An answer line with the success flag, the result, the payee key and the token where the
    /// import reads them.
    static QByteArray answer(const char* success, const char* result, const char* key, const char* token)
    {
        // Ten empty fields are joined into nine '|' separators. AnswerField values are 1-based
        // column numbers, hence the -1. Fields 0, 1 and 5 only fill their places.
        QList<QByteArray> fields(10);
        fields[0] = "1";
        fields[1] = "228731";
        fields[PayeeTokenImport::AnswerField::Success - 1] = success;
        fields[PayeeTokenImport::AnswerField::Result - 1] = result;
        fields[5] = "detail";
        fields[PayeeTokenImport::AnswerField::PayeeKey - 1] = key;
        fields[PayeeTokenImport::AnswerField::Token - 1] = token;
        return fields.join('|');
    }

    // Lists "id=token" per row in id order. A NULL token is spelled out, so it can be told apart
    // from an empty string.
    QStringList tokens(const char* table, const char* id, const char* token) const
    {
        QStringList result;
        for (const QStringList& row :
             probe->rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                             .arg(QLatin1String(id), QLatin1String(token), QLatin1String(table))))
            result.append(row[0] + u'=' + (row[1].isNull() ? QStringLiteral("NULL") : row[1]));
        return result;
    }
};

TEST_F(PayeeTokenImportTest, AcceptedLinesStoreTheirTokensAndTheRestAreListed)
{
    writeBytes(ownerAnswer(),
               answer("Y", "ACCEPT", "O1", "tok_ann") + "\n" + answer("N", "ACCEPT", "O3", "tok_cy") + "\n" +
                   answer("Y", "ACCEPT", "O99", "tok_none") + "\n" +
                   answer("Y", "ACCEPT", "V2", "tok_vendor") + "\n" + answer("Y", "ACCEPT", "O2", "") + "\n" +
                   answer("Y", "ACCEPT", "O2", " tok_bob ") + "\r\n" +
                   answer("Y", "DECLINE", "O3", "tok_cy") + "\n" + "  \n" +
                   answer("Y", "ACCEPT", "O3", "tok_after_blank") + "\n");

    ASSERT_EQ(PayeeTokenImport::run(PayeeKind::Owner, *settings, dialogs), Outcome::Imported);
    // The token of a line that ends with CR LF is stored without the carriage return; nothing after
    // the blank line is read; vendors are untouched.
    EXPECT_EQ(
        tokens("Owners", "OwnerID", "OACHID"),
        (QStringList{QStringLiteral("1=tok_ann"), QStringLiteral("2=tok_bob"), QStringLiteral("3=NULL")}));
    EXPECT_EQ(tokens("Vendors", "VenID", "VACHID"),
              (QStringList{QStringLiteral("1=NULL"), QStringLiteral("2=NULL"), QStringLiteral("3=NULL")}));
    // At least one token was stored, so the answer file is renamed and will not be offered again.
    EXPECT_FALSE(QFile::exists(ownerAnswer()));
    EXPECT_TRUE(QFile::exists(ownerAnswer() + QStringLiteral(".imported")));
    // After the stored count, each refused line appears as "Line n (key): reason", joined by \r.
    EXPECT_EQ(
        boxTexts(),
        QStringList{QStringLiteral("[Paywick] Token IDs stored for 2 owners. These lines were not imported:"
                                   "\rLine 2 (O3): the processor did not accept it"
                                   "\rLine 3 (O99): the payee key names no owner"
                                   "\rLine 4 (V2): the payee key names no owner"
                                   "\rLine 5 (O2): the line holds no token"
                                   "\rLine 7 (O3): the processor did not accept it"
                                   "\rThe answer file was renamed to ") +
                    QDir::toNativeSeparators(ownerAnswer()) + QStringLiteral(".imported.")});
}

TEST_F(PayeeTokenImportTest, APayeeNamedTwiceIsRefusedOnBothLines)
{
    // O2 and O02 name the same owner, so both lines are refused. Owner 2 keeps 'tok_old', and
    // neither token wins. The count reads "1 owner", in the singular.
    writeBytes(ownerAnswer(), answer("Y", "ACCEPT", "O1", "tok_ann") + "\n" +
                                  answer("Y", "ACCEPT", "O2", "tok_bob_a") + "\n" +
                                  answer("Y", "ACCEPT", "O02", "tok_bob_b") + "\n");
    ASSERT_EQ(PayeeTokenImport::run(PayeeKind::Owner, *settings, dialogs), Outcome::Imported);
    EXPECT_EQ(
        tokens("Owners", "OwnerID", "OACHID"),
        (QStringList{QStringLiteral("1=tok_ann"), QStringLiteral("2=tok_old"), QStringLiteral("3=NULL")}));
    EXPECT_EQ(
        boxTexts(),
        QStringList{QStringLiteral("[Paywick] Token IDs stored for 1 owner. These lines were not imported:"
                                   "\rLine 2 (O2): the payee is also named on line 3"
                                   "\rLine 3 (O02): the payee is also named on line 2"
                                   "\rThe answer file was renamed to ") +
                    QDir::toNativeSeparators(ownerAnswer()) + QStringLiteral(".imported.")});
}

TEST_F(PayeeTokenImportTest, AFileThatStoredNothingKeepsItsNameAndHidesWhatIsNotAKey)
{
    // No line is stored: one is declined, one has a key that is no key, and two name O2. The file
    // therefore keeps its name, and the message says it was left as it is. A value that is not a
    // key is shown only as "…" plus its last four characters.
    writeBytes(ownerAnswer(), answer("N", "DECLINE", "O1", "tok_ann") + "\n" +
                                  answer("Y", "ACCEPT", "1111111111", "tok_secret_123456") + "\n" +
                                  answer("Y", "ACCEPT", "O2", "tok_b1") + "\n" +
                                  answer("Y", "ACCEPT", "O2", "tok_b2") + "\n");
    ASSERT_EQ(PayeeTokenImport::run(PayeeKind::Owner, *settings, dialogs), Outcome::Imported);
    EXPECT_TRUE(QFile::exists(ownerAnswer()));
    EXPECT_FALSE(QFile::exists(ownerAnswer() + QStringLiteral(".imported")));
    EXPECT_EQ(tokens("Owners", "OwnerID", "OACHID"),
              (QStringList{QStringLiteral("1=NULL"), QStringLiteral("2=tok_old"), QStringLiteral("3=NULL")}));
    EXPECT_EQ(
        boxTexts(),
        QStringList{QStringLiteral("[Paywick] Token IDs stored for 0 owners. These lines were not imported:"
                                   "\rLine 1 (O1): the processor did not accept it"
                                   "\rLine 2 (…1111): the payee key names no owner"
                                   "\rLine 3 (O2): the payee is also named on line 4"
                                   "\rLine 4 (O2): the payee is also named on line 3"
                                   "\rNothing was stored, so the answer file was left as it is: ") +
                    QDir::toNativeSeparators(ownerAnswer())});
    // Neither a six-character run of the bad key nor any token prefix may appear in any box.
    for (const char* secret : {"111111", "tok_"})
        EXPECT_FALSE(boxTexts().join(u'\n').contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(PayeeTokenImportTest, VendorTokensGoToTheVendors)
{
    // The vendor answer file uses the vendor name from the fixture's settings, not the owner one.
    const QString answerPath = work(QStringLiteral("RM_Corvane_Vendor_Template_Export.txt.ANS"));
    writeBytes(answerPath, answer("Y", "ACCEPT", "V2", "tok_bright") + "\n");
    ASSERT_EQ(PayeeTokenImport::run(PayeeKind::Vendor, *settings, dialogs), Outcome::Imported);
    EXPECT_EQ(
        tokens("Vendors", "VenID", "VACHID"),
        (QStringList{QStringLiteral("1=NULL"), QStringLiteral("2=tok_bright"), QStringLiteral("3=NULL")}));
    EXPECT_EQ(tokens("Owners", "OwnerID", "OACHID"),
              (QStringList{QStringLiteral("1=NULL"), QStringLiteral("2=tok_old"), QStringLiteral("3=NULL")}));
    // With no refused line there is no list, only the count and the rename.
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("[Paywick] Token IDs stored for 1 vendor.\rThe answer file "
                                         "was renamed to ") +
                          QDir::toNativeSeparators(answerPath) + QStringLiteral(".imported.")});
}

TEST_F(PayeeTokenImportTest, ALockedLedgerStoresNoTokenAndKeepsTheAnswerFile)
{
    writeBytes(ownerAnswer(),
               answer("Y", "ACCEPT", "O1", "tok_ann") + "\n" + answer("Y", "ACCEPT", "O2", "tok_bob") + "\n");
    // The probe holds an exclusive transaction, so the import's write fails. Even owner 1's token
    // is missing afterwards, which shows that nothing is kept from a partial run.
    probe->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_THROW(PayeeTokenImport::run(PayeeKind::Owner, *settings, dialogs), EngineError);
    probe->exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(tokens("Owners", "OwnerID", "OACHID"),
              (QStringList{QStringLiteral("1=NULL"), QStringLiteral("2=tok_old"), QStringLiteral("3=NULL")}));
    EXPECT_TRUE(QFile::exists(ownerAnswer())) << "the answers are still there for the next try";
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(PayeeTokenImportTest, TheImportButtonConvertsUntilAnAnswerIsWaiting)
{
    PayeeActivation screen(PayeeKind::Owner, *settings, dialogs, platform);
    EXPECT_FALSE(screen.answerWaiting());
    // With no answer file waiting, the button works on the template instead. None exists yet, so
    // it reports the template as not found.
    screen.importTemplateAndTokens();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("[Paywick] Could not find the template file: ") +
                                      QDir::toNativeSeparators(ownerTemplate())});

    // Once an answer file exists, answerWaiting turns true, and the same button imports it.
    writeBytes(ownerAnswer(), answer("Y", "ACCEPT", "O1", "tok_ann") + "\n");
    EXPECT_TRUE(screen.answerWaiting());
    dialogs.clear();
    screen.importTemplateAndTokens();
    EXPECT_EQ(probe->value(QStringLiteral("SELECT OACHID FROM Owners WHERE OwnerID = 1")), u"tok_ann");
    // The import renamed the file to .imported, so answerWaiting is false again.
    EXPECT_FALSE(screen.answerWaiting()) << "an imported answer is not offered again";
}

} // namespace
