#pragma once

#include "ledger/engine/database.h"
#include "payments/batch_settings.h"
#include "payments/make_payments.h"
#include "tests/support/test_support.h"
#include "tools/fake_platform.h"
#include "ui/scripted_dialogs.h"

#include <QDir>

#include <memory>

/// A small ledger for the payment screen:
/// - owner 1 Ann Lee, enrolled with a token; owner 2 Bob Stone, enrolled without a token, whose
///   second pair is Cara Stone; owner 3 has no first name; owner 5 Eve Park is not enrolled;
/// - vendor 10 Ace Plumbing, enrolled with a token; vendor 11 Bright Electric, enrolled without one;
/// - entered checks: 1 to Ann Lee (its CkVendorID is not -1: the owner half takes it all the same),
///   2 to Cara Stone (second pair), 3 to " Ace Plumbing " (CkVendorID -1), 4 to Ace Plumbing with
///   CkVendorID 10, 5 to "Solo" (owner 3, no first name), 6 to Bright Electric, 7 to Bob Stone
///   (first pair, no token), 8 to Eve Park. Only 1, 2 and 3 are listed.
struct PaymentsFixture {
    explicit PaymentsFixture(const QString& extraSql = {})
    {
        QDir(folder.path()).mkpath(QStringLiteral("Corvane"));
        path = writeLedger(
            folder.path(),
            QStringLiteral(
                "INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OFirstName2, OLastName2, OPhone1, "
                "OEmail1, OACH, OACHID, OCurrBal) VALUES "
                "(1, 'Ann', 'Lee', NULL, NULL, ' 217-555-0101 ', 'ann@example.com', 'Y', 'tokA', 1000),"
                "(2, 'Bob', 'Stone', 'Cara', 'Stone', '217-555-0102', 'bob,cara@example.com', 'Y', '', 0),"
                "(3, NULL, 'Solo', NULL, NULL, NULL, NULL, 'Y', 'tokS', 0),"
                "(5, 'Eve', 'Park', NULL, NULL, NULL, NULL, 'N', 'tokE', 0);"
                "INSERT INTO Properties (PropID, POwnerID, PCurrBal) VALUES (7, 1, 500);"
                "INSERT INTO Vendors (VenID, VenName, VenContact, VACH, VACHID) VALUES "
                "(10, 'Ace Plumbing', 'Al', 'Y', 'tokV'), (11, 'Bright Electric', 'Bo', 'Y', NULL);"
                "INSERT INTO CheckEntered (CkID, CkNumber, CkPayee, CkVendorID, CkAmount, CkDate, CkInvoice, "
                "CkRemark, CkType, CkAddress1, CkCity, CkST, CkZip) VALUES "
                "(1, 5001, 'Ann Lee', 5, 150, '2026-11-20', 'INV-1', 'Owner draw', 'C', "
                "'12 \"Main\", St|Apt' || char(13) || char(10) || '4', 'Peoria', 'IL', '12345'),"
                "(2, 5002, 'Cara Stone', 0, -12.34, '2026-11-18', 'INV-2', 'Refund', 'C', '9 Oak Rd', "
                "'Normal, Town', 'IL', ' 61761 '),"
                "(3, 5003, ' Ace Plumbing ', -1, 0.5, '2026-11-25', 'INV-3', 'Service', 'C', NULL, NULL, "
                "NULL, NULL),"
                "(4, 5004, 'Ace Plumbing', 10, 99, '2026-11-25', 'INV-4', '', 'C', '', '', '', ''),"
                "(5, 5005, 'Solo', -1, 20, '2026-11-25', '', '', 'C', '', '', '', ''),"
                "(6, 5006, 'Bright Electric', -1, 30, '2026-11-25', '', '', 'C', '', '', '', ''),"
                "(7, 5007, 'Bob Stone', 0, 40, '2026-11-25', '', '', 'C', '', '', '', ''),"
                "(8, 5008, 'Eve Park', 0, 50, '2026-11-25', '', '', 'C', '', '', '', '');") +
                extraSql);
        probe = std::make_unique<SqlProbe>(path);
        db = std::make_unique<Database>(path);
    }

    BatchSettings settings() const
    {
        return {folder.path(),
                QDir(folder.path()).filePath(QStringLiteral("Corvane")),
                siteId,
                paymentType,
                false,
                QStringLiteral("RM_Corvane_ACH_Payments.txt"),
                QStringLiteral("RM_Corvane_ACH_Payments.txt.ANS")};
    }

    /// The payment screen, loaded.
    std::unique_ptr<MakePayments> screen()
    {
        auto model = std::make_unique<MakePayments>(*db, dialogs, platform, [this] { return settings(); });
        model->load();
        return model;
    }

    QString value(const QString& sql) const { return probe->value(sql); }
    QString achFile() const { return folder.file(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt")); }
    QString cardFile() const { return folder.file(QStringLiteral("RM_Corvane_CC_Payments.csv")); }

    TempFolder folder;
    QString path;
    QString paymentType = QStringLiteral("ACH");
    QString siteId = QStringLiteral("228731");
    std::unique_ptr<SqlProbe> probe;
    std::unique_ptr<Database> db;
    ScriptedDialogs dialogs;
    FakePlatform platform;
};
