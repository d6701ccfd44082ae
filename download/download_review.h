#pragma once

#include "account_settings.h"
#include "base/currency.h"
#include "rent_posting.h"
#include "review_column.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class ArrayModel;
class Database;
class Dialogs;
struct GridColumn;

/// What the review screen takes from the process-wide settings.
struct DownloadSettings {
    Database* db = nullptr;
    QString workFolder;
    bool onVirtualServer = false;
    /// The user's download folder; used on the virtual server only.
    QString downloadFolder;
    IncomeAccounts accounts;
    /// The working copy of the report, a bare name in the folder of the payment files.
    QString tenantPaymentsFile = QStringLiteral("RM_Corvane_Tenant_Payments.csv");
};

/// frmDownload without its widgets: the tenant payment report loaded into the review array, the
/// row deletions, the remark and deposit choices, and the posting run. The windowed screen and
/// pwcrv-cli both drive it; the grid shows its array model.
///
/// The review array holds rows 1 to N and its sixteen columns; columns 1 to 12 are OID, PID, UID,
/// TID, Rental Unit Address, Tenant Name, Amount, Date, Gateway ID, Deposit Date, Method and Trans
/// Type. A row is posted only when it matched a tenant: empty rows (lines that failed the approval
/// test), "SKIPPED" rows and rows of payments posted before add nothing and are not posted.
class DownloadReview : public QObject {
    Q_OBJECT
public:
    enum class LoadOutcome {
        Loaded,
        NoValidFile, ///< the chosen path was refused: "No valid file was selected"
        Declined,    ///< the virtual server's question was answered No
        FileMissing, ///< export.csv was not found, or vanished
        NoPayments,  ///< the report holds no payment line
        Failed       ///< the report could not be read; the message says why
    };
    enum class UpdateOutcome {
        Posted,
        DepositNumberMissing, ///< the box is ticked and the number empty or not a number
        AccountInvalid,       ///< the rent or late-fee category names no account
        InvalidData,          ///< a row to post names no unit or has an unreadable date
        NothingToPost,
        NotConfirmed, ///< the user answered No to the posting question
        Failed        ///< the ledger or the journal could not be written; nothing was posted
    };

    /// Reports the progress of a long step: how many of how many lines are done.
    using Progress = std::function<void(int done, int total)>;

    DownloadReview(DownloadSettings settings, Dialogs& dialogs, QObject* parent = nullptr);
    ~DownloadReview() override;

    /// The screen's columns: captions, widths and the Amount column's currency format.
    static QList<GridColumn> gridColumns();

    /// The load of the screen: the report is located, copied, read and matched to the tenants.
    LoadOutcome load();
    /// Removes row (1 to N) as the user's Delete key does.
    void deleteRow(int row);
    /// Delete ALL, after the user's Yes.
    void deleteAll();
    /// Brings back the row deleted last, at its place, until the posting; a list emptied by its
    /// last deletion gets its working copy back. False when there is nothing to bring back.
    bool undoDelete();
    bool canUndoDelete() const { return !m_deleted.isEmpty() && !m_posted; }
    /// The posting run of "Update Rentmoor Ledgers NOW".
    UpdateOutcome updateLedgers();
    /// Whether the screen may close: asks the leave question while unposted rows remain.
    bool mayClose();

    /// The deposit number box lost the focus: its text is trimmed and checked; false (after the
    /// message) when it is not a number.
    bool setDepositText(const QString& text);
    void setCreateDeposit(bool create) { m_choices.createDeposit = create; }
    /// 0 the standard remark, 1 the Method column, 2 the remark text; the remark box is enabled for 2.
    void setRemarkChoice(int choice);
    void setRemarkText(const QString& text) { m_choices.remarkText = text; }
    void setPostMgmtFees(bool post) { m_choices.postMgmtFees = post; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    /// TransactionTotal: the payment total of rows 1 to N, shown in labTransTotal.
    void TransactionTotal();

    ArrayModel& array() { return *m_array; }
    const ArrayModel& array() const { return *m_array; }
    int count() const { return m_count; }
    QString cell(int row, int column) const;
    Currency total() const { return m_total; }
    QString paymentsCaption() const { return m_paymentsCaption; }
    QString totalCaption() const { return m_totalCaption; }
    bool createDeposit() const { return m_choices.createDeposit; }
    QString depositText() const { return m_choices.depositText; }
    int remarkChoice() const { return m_choices.remarkChoice; }
    QString remarkText() const { return m_choices.remarkText; }
    bool remarkTextEnabled() const { return m_choices.remarkChoice == 2; }
    bool postMgmtFees() const { return m_choices.postMgmtFees; }
    bool actionsEnabled() const { return m_actionsEnabled; }
    bool posted() const { return m_posted; }
    bool postingAborted() const { return m_postingAborted; }
    /// The folder of the working copy: the working folder, or the download folder on the virtual server.
    QString paymentFolder() const;
    /// The user's download folder: C:\Users\<user>\Downloads on Windows, the desktop's download
    /// folder elsewhere.
    static QString userDownloadFolder(const QString& userName);
    /// The text of the remark choices, in their order.
    static QStringList remarkChoices();

    /// True for a row that matched a tenant and is to be posted.
    bool isPostable(int row) const;
    /// True for a row that matched a tenant, whether or not its amount and ID can be posted.
    bool isMatched(int row) const;
    /// Why a matched row cannot be posted ("Line 5, Gateway ID 810001: the amount '$' is not a
    /// number"); empty when it can.
    QString postingProblem(int row) const;
    /// The matched rows that cannot be posted, as postingProblem names them.
    QStringList unpostableLines() const;
    /// The line of the report where the row's payment starts, the header being line 1.
    int reportLine(int row) const;

signals:
    /// Something the screen shows has changed: labels, buttons, the remark box.
    void changed();

private:
    void onRowAboutToBeDeleted(int row);
    void onRowDeleted(int row);
    LoadOutcome locateReport(QString* workingCopy);
    LoadOutcome readReport(const QString& workingCopy);
    /// False, after telling the user, when the path names something other than a regular file.
    bool isReadableReport(const QString& path);
    void unexpectedLoadError(const std::exception& error);
    void disableActions();
    void setCountCaption();
    void emptiedList();
    void tidyAfterPosting();
    /// The payment total of rows 1 to N, reading each row's amount and ID once; the matched rows
    /// that add nothing are named in `unpostable`, as postingProblem names them, when it is given.
    Currency sumRows(QStringList* unpostable) const;
    void setTotal(Currency total);
    /// postingProblem, with the amount the row posts given back when it has no problem.
    QString rowProblem(int row, Currency* amount) const;
    void report(int step, int total);

    DownloadSettings m_settings;
    Dialogs& m_dialogs;
    ArrayModel* m_array;
    int m_count = 0;
    Currency m_total;
    QString m_paymentsCaption = QStringLiteral("Number of Paywick Payments:");
    QString m_totalCaption;
    RentPostingChoices m_choices; ///< the deposit, remark and fee boxes as the user set them
    bool m_actionsEnabled = true;
    bool m_posted = false;
    bool m_postingAborted = false;
    QString m_criterion;
    QString m_reportPath;  ///< the report the user chose, for messages and the run's history
    QList<int> m_rowLines; ///< the report line of rows 1 to N
    struct DeletedRow {
        int row;
        QStringList cells;
        int line;
    };
    QList<DeletedRow> m_deleted; ///< the rows deleted one by one, the last deleted last
    Progress m_progress;
    QString m_sourceSha256; ///< of the bytes that were read
};
