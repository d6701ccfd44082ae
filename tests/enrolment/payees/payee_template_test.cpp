/*
 * Checks that the owner and vendor templates hold one comma-terminated, 31-field line per
 * participating payee, with its text cleaned. The lines are numbered from 1, while each payee key
 * keeps the ledger id. templateLine builds each expected line byte for byte. Other tests cover
 * what happens with no participants, the question asked through PayeeActivation before a filled-in
 * template is replaced, and a missing working folder, which throws FileError and shows no box.
 */
#include "base/file_error.h"
#include "enrolment/payees/payee_activation.h"
#include "enrolment/payees/payee_template.h"
#include "payee_fixture.h"

namespace {

/// A template line as the user receives it: 31 fields, each followed by a comma.
QByteArray templateLine(int number, const QString& first, const QString& last, const QStringList& place,
                        const QString& phone, const QString& email, const QString& key)
{
    // Fields 1 to 4 are the running line number, the site id and the first and last names. place
    // adds address, city, state and zip as fields 5 to 8.
    QStringList fields = {QString::number(number), QStringLiteral("228731"), first, last};
    fields += place;
    // Fields 9 to 20: country, phone, email, an empty field, the payee key in field 13, the fixed
    // ACH/Load/0 values, two empty fields, then the two bank placeholders in fields 19 and 20.
    fields += {QStringLiteral("USA"),
               phone,
               email,
               QString(),
               key,
               QStringLiteral("ACH"),
               QStringLiteral("Load"),
               QStringLiteral("0"),
               QString(),
               QString(),
               QStringLiteral("ROUTING NUMBER HERE"),
               QStringLiteral("BANK ACCOUNT NUMBER HERE")};
    // The list holds 20 fields by now, so 11 empty ones are appended.
    while (fields.size() < 31)
        fields.append(QString());
    // Joining 31 fields gives 30 commas; the extra comma makes every field comma-terminated, and
    // CR LF ends the line.
    return (fields.join(u',') + QStringLiteral(",\r\n")).toLatin1();
}

class PayeeTemplateTest : public PayeeFixture {};

// Participation is decided by the trimmed first character of the mark compared with 'Y'. The tests
// below show that a leading blank fails this check, while 'Yes' and 'y' pass.
TEST(PayeeTemplateQuery, ReadsTheParticipantsWithTheHostsQueryText)
{
    EXPECT_EQ(PayeeTraits::of(PayeeKind::Owner).participatingQuery(),
              u"SELECT * FROM Owners WHERE Trim(Left(Owners.OACH,1)) = 'Y'");
    EXPECT_EQ(PayeeTraits::of(PayeeKind::Vendor).participatingQuery(),
              u"SELECT * FROM Vendors WHERE Trim(Left(Vendors.VACH,1)) = 'Y'");
}

TEST_F(PayeeTemplateTest, OwnerTemplateCleansNamesAndAddressesAndLeavesPhoneAndEmailEmpty)
{
    useLedger(QStringLiteral("INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OAddress1, OCity, "
                             "OState, OZip, OPhone1, OEmail1, "
                             "OACH) VALUES "
                             "(1, NULL, 'Lee, Jr.', ' 12 \"Oak\", St ', 'Spring,field', '\"IL\"', ' 61801 ', "
                             "'555-0101', 'a@b.c', 'Y'),"
                             "(2, 'Maximilian-Alexander The Third', 'O\"Brien', '4 Elm', 'Normal', 'IL', "
                             "'61761', NULL, NULL, 'Yes'),"
                             "(3, 'Blank', 'Lead', '1 A St', 'X', 'IL', '1', NULL, NULL, ' Y'),"
                             "(4, 'Lower', 'Case', '1 A St', 'X', 'IL', '1', NULL, NULL, 'y'),"
                             "(15, ' , ', '   ', '1 B St', 'Pekin', 'IL', '61554', NULL, NULL, 'Y');"));
    CreateOwnerTemplate(*settings, dialogs);

    // Owner 1's address ' 12 "Oak", St ' loses its quotes and comma and is trimmed to "12 Oak St".
    // 'Spring,field' becomes "Springfield", '"IL"' becomes "IL", and ' 61801 ' becomes "61801".
    const QStringList place1 = {QStringLiteral("12 Oak St"), QStringLiteral("Springfield"),
                                QStringLiteral("IL"), QStringLiteral("61801")};
    const QStringList place2 = {QStringLiteral("4 Elm"), QStringLiteral("Normal"), QStringLiteral("IL"),
                                QStringLiteral("61761")};
    const QStringList place3 = {QStringLiteral("1 A St"), QStringLiteral("X"), QStringLiteral("IL"),
                                QStringLiteral("1")};
    const QStringList place4 = {QStringLiteral("1 B St"), QStringLiteral("Pekin"), QStringLiteral("IL"),
                                QStringLiteral("61554")};
    // No first name stays empty (never "(empty)"), a long one is cut at 18 characters, commas go from
    // names and addresses, double quotes from the address parts only. The query's text comparison
    // ignores case as the host's engine does, so "y" takes part and " Y" does not.
    EXPECT_EQ(readBytes(ownerTemplate()),
              templateLine(1, QString(), QStringLiteral("Lee Jr."), place1, {}, {}, QStringLiteral("O1")) +
                  templateLine(2, QStringLiteral("Maximilian-Alexand"), QStringLiteral("O\"Brien"), place2,
                               {}, {}, QStringLiteral("O2")) +
                  templateLine(3, QStringLiteral("Lower"), QStringLiteral("Case"), place3, {}, {},
                               QStringLiteral("O4")) +
                  templateLine(4, QString(), QString(), place4, {}, {}, QStringLiteral("O15")));
    // boxTexts renders each box as "[title] text". The path is shown with native separators, and
    // \r\r separates the two paragraphs.
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("[Output file] Template created in your Rentmoor folder: ") +
                          QDir::toNativeSeparators(ownerTemplate()) +
                          QStringLiteral(".\r\rPlease enter ALL the required information, then return "
                                         "to the previous screen and run the 'Import Owner Template "
                                         "and Token IDs' button'.")});
}

TEST_F(PayeeTemplateTest, VendorTemplateCarriesPhoneAndEmailAsStoredWithoutCommas)
{
    useLedger(QStringLiteral(
        "INSERT INTO Vendors (VenID, VenName, VenContact, VenAddress1, VenCity, VenState, VenZip, VenPhone1, "
        "VenEmail1, VACH) VALUES "
        "(7, 'Ace, Plumbing', NULL, '8 Park Pl', 'Danville', 'IL', '61832', ' (217) 555-0199, ext 4 ', "
        "' rita@ace.example ', 'Y'),"
        "(9, 'Cole Roofing', 'Di Cole', '3 Pine St', 'Pekin', 'IL', '61554', NULL, NULL, 'N');"));
    CreateVendorTemplate(*settings, dialogs);

    // A comma in the phone would move the payee key and the bank details into the wrong columns.
    EXPECT_EQ(readBytes(work(QStringLiteral("RM_Corvane_Vendor_Template.csv"))),
              templateLine(1, QString(), QStringLiteral("Ace Plumbing"),
                           {QStringLiteral("8 Park Pl"), QStringLiteral("Danville"), QStringLiteral("IL"),
                            QStringLiteral("61832")},
                           QStringLiteral("(217) 555-0199 ext 4"), QStringLiteral("rita@ace.example"),
                           QStringLiteral("V7")));
    // Only the title and the ending are checked. The vendor wording differs from the owner's: it
    // has no "ALL" and says "return here".
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].title, u"Output file");
    EXPECT_TRUE(dialogs.boxes()[0].text.endsWith(QStringLiteral(
        "\r\rPlease enter the required information, then return here and run the 'Import Vendor "
        "Template and Token IDs' button'.")));
}

TEST_F(PayeeTemplateTest, NoParticipantsWritesAnEmptyFileWithTheCreatedMessage)
{
    // The only owner is marked 'N', so no payee takes part.
    useLedger(QStringLiteral("INSERT INTO Owners (OwnerID, OLastName1, OACH) VALUES (1, 'Lee', 'N');"));
    // A stale template exists beforehand, which shows that it is truncated to empty rather than
    // left in place.
    writeBytes(ownerTemplate(), "1,filled in,\r\n");
    CreateOwnerTemplate(*settings, dialogs);
    EXPECT_EQ(readBytes(ownerTemplate()), QByteArray());
    ASSERT_EQ(dialogs.boxes().size(), 1) << "the not-found message is not shown for an empty file";
    EXPECT_EQ(dialogs.boxes()[0].title, u"Output file");
}

TEST_F(PayeeTemplateTest, CreateTemplateAsksBeforeReplacingAFilledInTemplate)
{
    // Going through the screen adds the overwrite check that CreateOwnerTemplate on its own does
    // not make.
    PayeeActivation screen(PayeeKind::Owner, *settings, dialogs, platform);

    // No template yet: nothing to lose, so no question.
    screen.createTemplate();
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].kind, ScriptedDialogs::Kind::Message);

    // Fields 19 and 20 hold a routing and an account number where the placeholders were, as a user
    // would fill them in.
    const QByteArray filledIn = "1,228731,Ann,Lee,12 Oak St,Urbana,IL,61801,USA,,,,O1,ACH,Load,0,,,011000015,"
                                "123456789,,,,,,,,,,,,\r\n";
    writeBytes(ownerTemplate(), filledIn);
    dialogs.clear();
    // The answer is queued before the call. With No, the file is kept and the question is the only
    // box; no created message follows.
    dialogs.answer(Dialogs::Answer::No);
    screen.createTemplate();
    EXPECT_EQ(readBytes(ownerTemplate()), filledIn) << "No leaves the filled-in template as it was";
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].text, PayeeTemplate::overwriteQuestion());
    EXPECT_EQ(dialogs.boxes()[0].title, u"Paywick");
    EXPECT_EQ(dialogs.boxes()[0].buttons, Dialogs::Buttons::YesNoDefaultNo);

    // With Yes, the template is rewritten from the ledger: the placeholders come back and the
    // entered bank numbers are gone.
    dialogs.answer(Dialogs::Answer::Yes);
    screen.createTemplate();
    EXPECT_TRUE(readBytes(ownerTemplate()).contains("ROUTING NUMBER HERE"));
    EXPECT_FALSE(readBytes(ownerTemplate()).contains("011000015"));
}

TEST_F(PayeeTemplateTest, AFileFailureGoesToTheCallerWithoutTheCreatedMessage)
{
    // Without the working folder the write fails. The FileError reaches the caller before any box
    // is shown.
    QDir(workFolder).removeRecursively();
    EXPECT_THROW(CreateOwnerTemplate(*settings, dialogs), FileError);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

} // namespace
