/*
 * Test fixture that builds an enrolment folder whose ledger holds a few owners, vendors and a
 * company row, then opens a probe and a Database on it and wraps them in PayeeSettings together
 * with the owner and vendor file names. Each test starts from payeeRows through SetUp. A test may
 * call useLedger again to swap in its own rows, which rebuilds everything in a fixed order. The
 * path helpers and the scripted dialogs and platform are what tests read back after running the
 * code under test.
 */
#pragma once

#include "enrolment/payees/payee_settings.h"
#include "ledger/engine/database.h"
#include "tests/enrolment/enrolment_fixture.h"
#include "tools/fake_platform.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

/// A program folder with a small ledger of owners and vendors, its working folder, and the
/// enrolment's settings over them.
class PayeeFixture : public ::testing::Test {
protected:
    /// Three owners and three vendors; owner 3 and vendor 3 take no part.
    static QString payeeRows()
    {
        // Owner 2 starts with the token 'tok_old', which the import tests expect to survive lines
        // they refuse. Vendor 1's phone is stored with blanks around it. The company's CACHID is
        // the same value as siteId.
        return QStringLiteral(
            "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OAddress1, OCity, OState, OZip, OPhone1, "
            "OEmail1, OACH, OACHID) VALUES "
            "(1, 'Ann', 'Lee', '12 Oak St', 'Urbana', 'IL', '61801', '555-0101', 'ann@example.com', 'Y', "
            "NULL),"
            "(2, 'Bob', 'Marsh', '4 Elm Rd', 'Normal', 'IL', '61761', NULL, NULL, 'Y', 'tok_old'),"
            "(3, 'Cy', 'North', '9 Ash Ln', 'Peoria', 'IL', '61602', NULL, NULL, 'N', NULL);"
            "INSERT INTO Vendors (VenID, VenName, VenContact, VenAddress1, VenCity, VenState, VenZip, "
            "VenPhone1, "
            "VenEmail1, VACH, VACHID) VALUES "
            "(1, 'Ace Plumbing', 'Rita Allen', '8 Park Pl', 'Danville', 'IL', '61832', ' 217-555-0199 ', "
            "'rita@ace.example', 'Y', NULL),"
            "(2, 'Bright Electric', 'Al Hill', '80 Birch Rd', 'Normal', 'IL', '61761', NULL, NULL, 'Y', "
            "NULL),"
            "(3, 'Cole Roofing', 'Di Cole', '3 Pine St', 'Pekin', 'IL', '61554', NULL, NULL, 'N', NULL);"
            "INSERT INTO Company (CName1, CACHID) VALUES ('Books', '228731');");
    }

    void SetUp() override { useLedger(payeeRows()); }

    void useLedger(const QString& rowsSql)
    {
        // settings is built over *db, so it is released first. The probe and the database are
        // closed before install is replaced and the old folder goes.
        settings.reset();
        db.reset();
        probe.reset();
        // The prefix empties Owners and Vendors before rowsSql runs, so the owners and vendors a
        // test sees are exactly the rows it passes.
        install = std::make_unique<EnrolmentFolder>(
            QStringLiteral("DELETE FROM Owners; DELETE FROM Vendors;") + rowsSql);
        ledgerPath = install->path;
        programFolder = install->programFolder();
        workFolder = install->workFolder();
        probe = std::make_unique<SqlProbe>(ledgerPath);
        db = std::make_unique<Database>(ledgerPath, 200);
        // Each kind gets three names in the working folder: the template, its export and the
        // answer file (.ANS). ownerTemplate, ownerUpload and ownerAnswer below build the owner
        // paths from the same names.
        settings = std::make_unique<PayeeSettings>(
            PayeeSettings{*db,
                          programFolder,
                          workFolder,
                          siteId,
                          onVirtualServer,
                          {QStringLiteral("RM_Corvane_Owner_Template.csv"),
                           QStringLiteral("RM_Corvane_Owner_Template_Export.txt"),
                           QStringLiteral("RM_Corvane_Owner_Template_Export.txt.ANS")},
                          {QStringLiteral("RM_Corvane_Vendor_Template.csv"),
                           QStringLiteral("RM_Corvane_Vendor_Template_Export.txt"),
                           QStringLiteral("RM_Corvane_Vendor_Template_Export.txt.ANS")}});
    }

    // Joins a file name to the working folder, where the templates and answer files live.
    QString work(const QString& name) const { return QDir(workFolder).filePath(name); }
    QString ownerTemplate() const { return work(QStringLiteral("RM_Corvane_Owner_Template.csv")); }
    QString ownerUpload() const { return work(QStringLiteral("RM_Corvane_Owner_Template_Export.txt")); }
    QString ownerAnswer() const { return work(QStringLiteral("RM_Corvane_Owner_Template_Export.txt.ANS")); }

    /// The text of every box shown, in order.
    QStringList boxTexts() const { return ::boxTexts(dialogs); }

    std::unique_ptr<EnrolmentFolder> install;
    QString ledgerPath;
    QString programFolder;
    QString workFolder;
    // Matches Company.CACHID, and it appears as the second field of every template line.
    QString siteId = QStringLiteral("228731");
    bool onVirtualServer = false;
    std::unique_ptr<SqlProbe> probe;
    std::unique_ptr<Database> db;
    std::unique_ptr<PayeeSettings> settings;
    // Records every box shown, with its title, text, kind and buttons. A test queues the answer
    // that the next question gets through answer(), and clear() forgets the recorded boxes.
    ScriptedDialogs dialogs;
    // Records the paths it was asked to open. openSucceeds lets a test make opening fail.
    FakePlatform platform;
};
