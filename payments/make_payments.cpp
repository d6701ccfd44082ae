/*
 * Runs the selection query through a data control and turns its rows into a grid with one row per
 * check. It flags checks whose payee name matches more than one enrolled payee, and keeps the
 * chosen rows as a set of recordset bookmarks with their running total. The batch file is handed
 * to PaymentBatchWriter and the answer posting to PostCheck. Each run of the query clears the
 * selection and the per-check maps, so grid row numbers and bookmarks always belong to the current
 * listing. Settings are taken from the functor at each use.
 */
#include "make_payments.h"

#include "base/dialogs.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"
#include "ledger/posted_rows.h"
#include "selection_query.h"

#include <QDir>
#include <QSet>

#include <numeric>

namespace {

// How many rows a long loop runs between two reports of its progress.
constexpr qint64 progressEvery = 2048;

} // namespace

MakePayments::MakePayments(Database& db, Dialogs& dialogs, Platform& platform,
                           std::function<BatchSettings()> settings, QObject* parent)
    : QObject(parent), m_db(db), m_dialogs(dialogs), m_platform(platform), m_settings(std::move(settings)),
      m_data(&db)
{
    // The database path and dynaset type are set before the grid model is made, because the grid
    // reads its rows through m_data.
    m_data.setDatabaseName(db.path());
    m_data.setRecordsetType(RecordsetType::Dynaset);
    m_grid = std::make_unique<PaymentRowsModel>(m_data, gridColumns());
    // Any change to the selection, including Ctrl-click and Shift-click in the grid, recomputes
    // the total text.
    connect(&m_selected, &SelectedRows::changed, this, [this] { updateTotal(); });
}

MakePayments::~MakePayments() = default;

QList<GridColumn> MakePayments::gridColumns()
{
    GridColumn amount{QStringLiteral("Amount"), QStringLiteral("CkAmount"), 1300};
    amount.format = GridColumn::Format::Currency;
    return {{QStringLiteral("Payee Name"), QStringLiteral("CkPayee"), 3200},
            {QStringLiteral("CkID"), QStringLiteral("CkID"), 800},
            {QStringLiteral("Date"), QStringLiteral("CkDate"), 1200},
            {QStringLiteral("Remark"), QStringLiteral("CkRemark"), 2600},
            {QStringLiteral("Invoice"), QStringLiteral("CkInvoice"), 1300},
            amount,
            {QStringLiteral("ID"), QStringLiteral("IDField"), 700}};
}

void MakePayments::load()
{
    // As the host's load: a step that fails is passed over and the next one runs; the grid then
    // stays empty until the user sorts again.
    try {
        DeleteEnteredSplits(m_db);
    } catch (const std::exception&) {
    }
    try {
        setSortOption(QStringLiteral("Payee"));
    } catch (const std::exception&) {
    }
}

// The option and SQL are stored before the query runs, so they already name the new sort even when
// run() throws.
void MakePayments::setSortOption(const QString& option)
{
    m_sortOption = option;
    m_selectionSql = SelectionQuery::text(option, m_vendorCheckFlag);
    m_data.setRecordSource(m_selectionSql);
    run();
}

void MakePayments::refresh()
{
    run();
}

void MakePayments::run()
{
    // The old selection and maps are dropped before the refresh, so no bookmark or row number from
    // the previous listing survives into the new one.
    m_selected.clear();
    m_payeesOfCheck.clear();
    m_rowsOfCheck.clear();
    m_ambiguousLines.clear();
    try {
        m_data.refresh();
    } catch (...) {
        // On failure the grid is emptied and rowsReloaded is emitted so the window hides the
        // now-cleared ambiguous lines. The error then goes on to the caller.
        m_grid->reload({}, {});
        emit rowsReloaded();
        throw;
    }
    if (!m_data.hasRecordset()) {
        m_grid->reload({}, {});
        emit rowsReloaded();
        return;
    }
    // The query joins a check to every payee its name matches, so a check of namesakes comes back
    // once per payee. It is listed once, at its first row, and the total counts only checks the
    // batch can pay: what the screen adds up is what the file holds.
    struct Record {
        Recordset::Bookmark bookmark;
        qint64 checkId;
    };
    QList<Record> records;
    // The first pass walks a clone. Its bookmarks are later applied to the data control's own
    // recordset.
    Recordset walker = m_data.recordset().clone();
    const int checkIdAt = walker.fieldIndex(QStringLiteral("CkID"));
    const int payeeAt = walker.fieldIndex(QStringLiteral("IDField"));
    for (walker.moveFirst(); !walker.eof(); walker.moveNext()) {
        const qint64 id = walker.field(checkIdAt).toLong();
        const qint64 payee = walker.field(payeeAt).toLong();
        QStringList& payees = m_payeesOfCheck[id];
        // A negative IDField is an owner and a positive one a vendor. For example, -3 gives "O3"
        // and 21 gives "V21". A payee already noted for the check is not added again.
        const QString name = (payee < 0 ? u'O' : u'V') + QString::number(payee < 0 ? -payee : payee);
        if (!payees.contains(name))
            payees.append(name);
        // Every row is gathered first, because a check's second payee may appear after its first
        // row and ambiguity is known only once all rows are seen.
        records.append({walker.bookmark(), id});
    }
    QList<Recordset::Bookmark> listed;
    QSet<qsizetype> ambiguous;
    QSet<qint64> ambiguousListed;
    Recordset& set = m_data.recordset();
    for (const Record& record : records) {
        const QStringList& payees = m_payeesOfCheck[record.checkId];
        // For example, check 7 matching O3 and O21 on two rows is listed only at its first row and
        // gets one message line; its later rows are skipped.
        if (payees.size() > 1) {
            if (ambiguousListed.contains(record.checkId))
                continue;
            ambiguousListed.insert(record.checkId);
            // The grid is keyed by recordset row, so it can refuse selection of this row.
            ambiguous.insert(record.bookmark.row);
            set.setBookmark(record.bookmark);
            m_ambiguousLines.append(
                QStringLiteral("Check %1, %2, %3: the name belongs to more than one payee (%4)")
                    .arg(record.checkId)
                    .arg(Vb::trim(set.field(QStringLiteral("CkPayee")).toText()),
                         set.field(QStringLiteral("CkAmount")).toCurrency().toText(Currency::Format::Dollars),
                         payees.join(QStringLiteral(", "))));
        }
        // Grid row indices, not recordset rows, are stored here; selectCheck passes them to
        // selectRows.
        m_rowsOfCheck[record.checkId].append(int(listed.size()));
        listed.append(record.bookmark);
    }
    m_grid->reload(listed, std::move(ambiguous));
    emit rowsReloaded();
}

int MakePayments::rowCount() const
{
    return m_grid->rowCount();
}

void MakePayments::selectAll()
{
    // An empty grid leaves the selection and total untouched.
    if (rowCount() < 1)
        return;
    QList<int> rows(rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    selectRows(rows);
    updateTotal();
}

void MakePayments::selectRows(const QList<int>& rows)
{
    // The rows already selected are keyed by their recordset row, so choosing a row again adds
    // nothing.
    QSet<qsizetype> selected;
    for (const Recordset::Bookmark& bookmark : m_selected.items())
        selected.insert(bookmark.row);
    QList<Recordset::Bookmark> added;
    qint64 done = 0;
    for (const int row : rows) {
        // For example, 5000 rows report progress at 2048 and at 4096.
        if (m_progress && ++done % progressEvery == 0)
            m_progress(done, rows.size());
        // Rows of ambiguous checks never enter the selection.
        if (m_grid->isAmbiguous(row))
            continue;
        const Recordset::Bookmark bookmark = m_grid->bookmarkAt(row);
        if (!selected.contains(bookmark.row))
            added.append(bookmark);
    }
    m_selected.addAll(added);
}

void MakePayments::deselectAll()
{
    m_selected.clear();
    // The text is set directly rather than through total(), since an empty selection sums to zero.
    m_totalText = QStringLiteral("0");
    emit totalChanged(m_totalText);
}

bool MakePayments::selectCheck(qint64 checkId)
{
    // An unknown CkID returns false and leaves the selection as it was.
    const auto rows = m_rowsOfCheck.constFind(checkId);
    if (rows == m_rowsOfCheck.constEnd())
        return false;
    selectRows(*rows);
    return true;
}

Currency MakePayments::total()
{
    Currency sum;
    // Without a recordset (the last query failed) there is nothing to read, and the total is zero.
    if (!m_data.hasRecordset())
        return sum;
    Recordset& set = m_data.recordset();
    qint64 done = 0;
    for (const Recordset::Bookmark& bookmark : m_selected.items()) {
        if (m_progress && ++done % progressEvery == 0)
            m_progress(done, m_selected.count());
        // This moves the shared recordset's current row to each selected bookmark in turn.
        set.setBookmark(bookmark);
        sum += set.field(QStringLiteral("CkAmount")).toCurrency();
    }
    return sum;
}

void MakePayments::updateTotal()
{
    m_totalText = total().toText(Currency::Format::Accounting);
    emit totalChanged(m_totalText);
}

BatchOutcome MakePayments::createPaymentFile()
{
    // Settings are read at click time, so a payment type changed from the menu applies. A failed
    // query passes a null recordset, which the writer reports as nothing selected.
    PaymentBatchWriter writer(m_db, m_dialogs, m_platform, m_settings());
    writer.setProgress(m_progress);
    return writer.write(m_data.hasRecordset() ? &m_data.recordset() : nullptr, m_selected.items(),
                        m_payeesOfCheck);
}

ProcessedPaymentsResult MakePayments::postProcessedPayments()
{
    const BatchSettings settings = m_settings();
    ProcessedPaymentsResult result;
    try {
        // The answer file is looked for in the work folder. If posting throws, the rows are listed
        // again before the error goes on, so they show whatever was posted before the failure.
        result = PostCheck(m_db, m_dialogs, QDir(settings.workFolder).filePath(settings.paymentsAnswerFile));
    } catch (...) {
        refresh();
        throw;
    }
    // A missing file or a declined posting leaves the listing and selection as they were.
    if (!result.fileMissing && !result.declined)
        refresh();
    return result;
}

void MakePayments::CheckForDistributionFile(bool loginIncomplete, Dialogs& dialogs)
{
    if (loginIncomplete)
        dialogs.message(
            QStringLiteral("You must have a valid LOGIN entry in the User Name, Password, and URL. "
                           "Please correct that and try again."),
            QStringLiteral("Login Message"), Dialogs::Icon::Information);
}

int MakePayments::DeleteEnteredSplits(Database& db)
{
    return removePostedRows(db, QStringLiteral("SplitChecks"), 200);
}
