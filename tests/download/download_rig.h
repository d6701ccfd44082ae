/*
 * Builds a throwaway ledger in a temporary folder and points a DownloadSettings at it. Each test
 * can then write a processor report, hand it to a DownloadReview through scripted dialogs and
 * query the ledger afterwards. The constructor fills the tables, creates the work folder and opens
 * the Database. line() and header() build quoted CSV text, report() joins them into file bytes,
 * and load() writes those bytes to export.csv, queues the file dialog's reply and checks the load
 * outcome. The settings keep a raw pointer to db, so no review may outlive the rig that built it.
 */
#pragma once

#include "download/download_review.h"
#include "ledger/engine/database.h"
#include "tests/support/test_support.h"
#include "ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <memory>

/// A small ledger made for the rent collection, with the report files and the review screen's model.
///
/// Owners 1 (8 %), 2 (flat 25) and 3 (no fee); properties 10, 20, 30 of those owners and 40 of an
/// owner that is not there; tenants 1, 2, 3 and 12 with a unit each, tenant 4 on property 40 and
/// tenant 5 without a unit.
struct DownloadRig {
    // Declared first, so by the language's reverse order of destruction it is destroyed last,
    // after db has closed the ledger file it holds.
    TempFolder folder;
    QString ledger;
    std::unique_ptr<Database> db;
    // Each DownloadReview built by load() shares these dialogs, so messages from earlier loads
    // stay listed until a test calls clear().
    ScriptedDialogs dialogs;
    DownloadSettings settings;

    DownloadRig()
    {
        ledger = writeLedger(
            folder.path(),
            QStringLiteral(
                "INSERT INTO Owners (OwnerID, OLastName1, OMgmtFee, OCurrBal) VALUES (1, 'Ames', '8%', 0), "
                "(2, 'Bell', '25', 0), (3, 'Cole', NULL, 0);"
                "INSERT INTO Properties (PropID, POwnerID, PropName, PCurrBal) VALUES (10, 1, 'Elm', 0), "
                "(20, 2, 'Oak', 0), (30, 3, 'Ash', 0), (40, 99, 'Lost', 0);"
                "INSERT INTO Tenants (TenantID, TPropID, TCurrBal, TFirstName1, TLastName1) VALUES "
                "(1, 10, 100, 'Ann', 'Lee'), (2, 20, 0, '  ', 'Bo'), (3, 30, 0, 'Cy', 'Dunn'), "
                "(12, 10, 0, 'Di', 'Eng'), (4, 40, 0, 'Fay', 'Gold'), (5, 10, 0, 'Gus', 'Hale');"
                "INSERT INTO Units (UTenantID, UAddress, UCurrBal) VALUES (1, ' 1 Elm St ', 50), "
                "(2, '2 Oak St', 0), (3, '3 Ash St', 0), (12, '12 Elm St', 0), (4, '4 Lost Ln', 0);"));
        // The work folder must exist before a load, because the working copy of the report is
        // written there. The download folder is only named here; tests that use it create it
        // themselves.
        QDir(folder.path()).mkpath(QStringLiteral("Corvane"));
        db = std::make_unique<Database>(ledger);
        settings.db = db.get();
        settings.workFolder = folder.file(QStringLiteral("Corvane"));
        settings.downloadFolder = folder.file(QStringLiteral("Downloads"));
        settings.accounts.rentIncomeCategory = QStringLiteral("Rent Income;B-4010");
        settings.accounts.rentIncomeDefault = QStringLiteral("Rent Payment");
        settings.accounts.mgmtFeeCategory = QStringLiteral("Management Fee;O-6020");
        settings.accounts.mgmtFeeDefault = QStringLiteral("Management Fee");
        settings.accounts.lateFeeCategory = QStringLiteral("Late Fee Received;T-4020");
        settings.accounts.lateFeeDefault = QStringLiteral("Late Fee");
    }

    /// One report line: seventeen fields as the processor writes them, quoted.
    static QString line(const QString& gateway, const QString& customer,
                        const QString& amount = QStringLiteral("500.00"),
                        const QString& type = QStringLiteral("SALE"),
                        const QString& voided = QStringLiteral("0"),
                        const QString& approved = QStringLiteral("Y"),
                        const QString& date = QStringLiteral("12/01/2026 09:15:00"))
    {
        QStringList fields{QStringLiteral("1"),
                           gateway,
                           date,
                           type,
                           voided,
                           QStringLiteral("ACH"),
                           approved,
                           amount,
                           QStringLiteral("First"),
                           QStringLiteral("Last"),
                           {},
                           {},
                           {},
                           {},
                           {},
                           customer,
                           QStringLiteral("Rent")};
        // Every field is wrapped in double quotes, empty ones too. For example, line("g1", "T1")
        // starts "1","g1","12/01/2026 09:15:00","SALE", puts "T1" as the sixteenth field and ends
        // with "Rent". Tests that need odd field text edit the joined string afterwards.
        for (QString& f : fields)
            f = u'"' + f + u'"';
        return fields.join(u',');
    }
    static QString header()
    {
        return QStringLiteral(
            "\"RecordID\",\"GatewayID\",\"TransDate\",\"TransType\",\"Voided\",\"CardType\","
            "\"Approved\",\"Amount\",\"FirstName\",\"LastName\",\"Address\",\"City\",\"State\","
            "\"Zip\",\"Email\",\"CustomerID\",\"Description\"");
    }
    /// The report: the header and the lines, each ended by a line feed.
    static QByteArray report(const QStringList& lines)
    {
        // The trailing '\n' ends the last payment line too, so report({a}) gives header, line
        // feed, a, line feed. A QString() entry adds a blank line before that final line feed.
        // Tests that want no final line feed build the bytes themselves.
        return (QStringList{header()} + lines).join(u'\n').toUtf8() + '\n';
    }

    QString reportPath() const { return folder.file(QStringLiteral("export.csv")); }
    QString workFile(const QString& name) const { return QDir(settings.workFolder).filePath(name); }

    /// A model that has loaded the report written as bytes.
    std::unique_ptr<DownloadReview>
    load(const QByteArray& bytes, DownloadReview::LoadOutcome expected = DownloadReview::LoadOutcome::Loaded)
    {
        // The report is written before the review exists, and the reply is queued before load()
        // opens the file dialog, so that dialog returns this path.
        writeBytes(reportPath(), bytes);
        auto review = std::make_unique<DownloadReview>(settings, dialogs);
        dialogs.reply(reportPath());
        const auto outcome = review->load();
        // EXPECT rather than ASSERT, so a wrong outcome is reported and the review is still
        // returned for the test to inspect. The int casts let a mismatch print as numbers.
        EXPECT_EQ(int(outcome), int(expected));
        return review;
    }

    // Reads through a separate SqlProbe opened on the ledger path rather than through db.
    QString sql(const QString& query) const { return SqlProbe(ledger).value(query); }
};
