/*
 * Provides two table models for the history window. RunListModel reads posting runs from
 * PostingHistory in pages of 100 as the view scrolls. Once every run is read and the ledger holds
 * earlier postings, it adds one extra row with no record, labelled "earlier postings".
 * PaymentListModel is given a run's whole payment list at once but reveals it to the view 500 rows
 * at a time. The payment cells and titles come from RunReport, so the screen shows the same
 * columns as the printed and CSV report.
 */
#include "history_models.h"

#include "ledger/engine/database.h"
#include "ledger/journal.h"
#include "ledger/run_report.h"

namespace {

constexpr int runPage = 100;
constexpr int paymentPage = 500;

QString dollars(Currency amount)
{
    return amount.toText(Currency::Format::Dollars);
}

} // namespace

RunListModel::RunListModel(Database& db, QObject* parent) : QAbstractTableModel(parent), m_db(db)
{
    reload();
}

void RunListModel::reload()
{
    beginResetModel();
    const PostingHistory history(m_db);
    // m_total is the count that paging aims for, and m_earlier decides whether the trailing row is
    // added once all runs are read.
    m_total = history.runCount();
    m_runs = history.runs(0, runPage);
    m_earlier = history.hasEarlierPostings();
    endResetModel();
}

int RunListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // With 250 runs and the first 100 read, there are 100 rows. Once all 250 are read and earlier
    // postings exist, there are 251.
    const bool allRead = m_runs.size() >= m_total;
    return int(m_runs.size()) + (allRead && m_earlier ? 1 : 0);
}

int RunListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 8;
}

const PostingRunRecord* RunListModel::runAt(int row) const
{
    // Both the earlier-postings row and any out-of-range row give null, which callers read as "no
    // run".
    return row >= 0 && row < m_runs.size() ? &m_runs[row] : nullptr;
}

QVariant RunListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const PostingRunRecord* run = runAt(index.row());
    // The Payments and Total columns align right; alignment is answered even for the row without a
    // record.
    if (role == Qt::TextAlignmentRole)
        return index.column() == 4 || index.column() == 5 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                          : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    if (!run)
        return index.column() == 1 ? QVariant(QStringLiteral("earlier postings")) : QVariant();
    switch (index.column()) {
    case 0:
        return qint64(run->runId);
    case 1:
        // A stored timestamp of the form yyyy-MM-ddThh:mm:ss is shown as yyyy-MM-dd hh:mm.
        return run->startedAt.left(16).replace(u'T', u' ');
    case 2:
        // A reversal run shows its kind followed by "of run" and the reversed run's id.
        return run->reversalOf ? QStringLiteral("%1 of run %2").arg(run->kind).arg(run->reversalOf)
                               : run->kind;
    case 3:
        return run->sourceFile;
    case 4:
        return run->payments;
    case 5:
        return dollars(run->total);
    case 6:
        return run->deposit;
    case 7:
        return run->reversedByText();
    default:
        return {};
    }
}

QVariant RunListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{QStringLiteral("Run"),      QStringLiteral("Date"),
                                    QStringLiteral("Kind"),     QStringLiteral("File"),
                                    QStringLiteral("Payments"), QStringLiteral("Total"),
                                    QStringLiteral("Deposit"),  QStringLiteral("Reversed by")};
    return titles.value(section);
}

bool RunListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_runs.size() < m_total;
}

void RunListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The next page starts at the number of runs already read.
    const QList<PostingRunRecord> more = PostingHistory(m_db).runs(int(m_runs.size()), runPage);
    const bool lastPage = m_runs.size() + more.size() >= m_total;
    const int added = int(more.size()) + (lastPage && m_earlier ? 1 : 0);
    // When the page is empty and no earlier row is due, m_total drops to the rows read, so
    // canFetchMore stops asking.
    if (added == 0) {
        m_total = int(m_runs.size());
        return;
    }
    // The inserted range covers the new runs plus the earlier-postings row on the last page. With
    // 100 read, a total of 150 and earlier postings, rows 100 to 150 are inserted, 51 in all.
    beginInsertRows({}, int(m_runs.size()), int(m_runs.size()) + added - 1);
    m_runs += more;
    if (more.isEmpty())
        m_total = int(m_runs.size());
    endInsertRows();
}

PaymentListModel::PaymentListModel(QObject* parent) : QAbstractTableModel(parent) {}

void PaymentListModel::setPayments(QList<PostedPaymentRecord> payments)
{
    beginResetModel();
    m_payments = std::move(payments);
    // At most 500 rows are shown at first, whatever the list's length.
    m_shown = std::min(int(m_payments.size()), paymentPage);
    endResetModel();
}

int PaymentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int PaymentListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(RunReport::columnTitles().size());
}

const PostedPaymentRecord* PaymentListModel::paymentAt(int row) const
{
    // Rows that are loaded but not yet revealed count as absent.
    return row >= 0 && row < m_shown ? &m_payments[row] : nullptr;
}

QVariant PaymentListModel::data(const QModelIndex& index, int role) const
{
    const PostedPaymentRecord* payment = index.isValid() ? paymentAt(index.row()) : nullptr;
    if (!payment)
        return {};
    // Columns 3 and 4 of the report cells align right.
    if (role == Qt::TextAlignmentRole)
        return index.column() == 3 || index.column() == 4 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                          : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    // A column past the report's cells gives an empty value.
    return RunReport::paymentCells(*payment).value(index.column());
}

QVariant PaymentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return RunReport::columnTitles().value(section);
}

bool PaymentListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_shown < m_payments.size();
}

void PaymentListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // With 1,240 payments, 500 rows show first, then 500 more, then the last 240.
    const int more = std::min(int(m_payments.size()) - m_shown, paymentPage);
    beginInsertRows({}, m_shown, m_shown + more - 1);
    m_shown += more;
    endInsertRows();
}
