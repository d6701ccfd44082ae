#pragma once

#include "ledger/engine/database.h"
#include "tests/enrolment/enrolment_fixture.h"

#include <gtest/gtest.h>

/// A small ledger for the tenant enrolment tests: one owner and property, tenants with every kind
/// of Paywick mark the files must tell apart, a tenant with two units, a vacant unit and values
/// holding commas. The working folder is the sample layout's "Corvane".
struct TenantLedger : EnrolmentFolder {
    TenantLedger() : EnrolmentFolder(rows()) {}

    static QString rows()
    {
        return QStringLiteral(
            "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1) VALUES (1, 'Olga', 'Owner'), (2, 'Abe', "
            "'Zed');"
            "INSERT INTO Properties (PropID, POwnerID, PropName, PropCity, PropState, PropZip) VALUES "
            "  (1, 1, 'Elm Court', 'Springfield', 'IL', '62701'), (2, 2, 'Ash House', 'Dayton', 'OH', "
            "'45402');"
            "INSERT INTO Tenants (TenantID, TPropID, TFirstName1, TLastName1, TAddress, TCity, TState, TZip, "
            "  TEmail1, TEmail2, TPhone1, TPhone2, TACH, TPayment) VALUES "
            "  (10, 1, 'Ann', 'Lee', '4 Oak Rd, Unit B', 'Peoria', 'IL', '61602', 'ann@example.com', NULL, "
            "   '555-0100', NULL, 'Y', 850),"
            "  (11, 1, ' Bob ', 'Fox', '9 Pine', 'Peoria', 'IL', '61602', 'bob@example.com', "
            "'b2@example.com', "
            "   '555-0101', '555-0199', ' Y ', -850),"
            "  (12, 1, 'Cy', 'Young', NULL, NULL, NULL, NULL, 'cy@example.com', NULL, NULL, NULL, 'y', 700),"
            "  (13, 2, 'Di', 'Hall', NULL, NULL, NULL, NULL, 'di@example.com', NULL, NULL, NULL, 'YES', 700),"
            "  (14, 2, 'VACANT', NULL, NULL, NULL, NULL, NULL, 'office@example.com', NULL, NULL, NULL, 'Y', "
            "0),"
            "  (15, 2, 'Ed', 'Ray', NULL, NULL, NULL, NULL, 'ed@example.com', NULL, NULL, NULL, 'Y', 812.5),"
            "  (16, 1, 'Fay', 'Orr', NULL, NULL, NULL, NULL, 'fay@example.com', NULL, NULL, NULL, 'Y', NULL),"
            "  (17, 1, 'Gus', 'Pike', NULL, NULL, NULL, NULL, 'gus@example.com', NULL, NULL, NULL, 'Y', ''),"
            "  (18, 2, 'Hal', 'Kim', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'N', 900),"
            "  (19, 2, 'Ida', 'Cole', NULL, NULL, NULL, NULL, 'ida@example.com', NULL, NULL, NULL, ' Y', "
            "900);"
            "INSERT INTO Units (UTenantID, UAddress, UNumber) VALUES (10, '12 Elm St, Apt 3', '3'), "
            "  (11, '12 Elm St Apt 4', '4'), (12, '12 Elm St Apt 5', '5'), (13, '7 Ash Ave Apt 1', '1'), "
            "  (14, '7 Ash Ave Apt 2', '2'), (15, '7 Ash Ave Apt 3', '3'), (15, '7 Ash Ave Apt 4', '4'), "
            "  (16, '12 Elm St Apt 6', '6'), (17, '12 Elm St Apt 7', '7'), (18, '7 Ash Ave Apt 5', '5'), "
            "  (19, '7 Ash Ave Apt 6', '6');"
            "INSERT INTO Company (CName1, CACHID) VALUES ('Acme Rentals, LLC', '4411'), ('Second Row Co', "
            "'');");
    }
};

/// The recurring-payment upload file's name in the working folder.
inline const QString tenantUploadName = QStringLiteral("RM_Corvane_Tenant_Recurring_Upload.csv");

/// The small ledger opened by the program's engine, a plain reader of the same file, and scripted
/// answers to the screens' questions.
class TenantTest : public ::testing::Test {
protected:
    TenantLedger ledger;
    SqlProbe probe{ledger.path};
    Database db{ledger.path};
    ScriptedDialogs dialogs;
};
