/*
 * Holds the state behind the tenant update screen: a ParticipationGrid over the tenant join whose
 * Paywick column is given the letters Y, N and D, plus the sort and display options that GridSQL
 * turns into the grid's query and column widths. selectAll() rewrites every listed tenant's mark
 * in one unit of work, and exportFile() writes the merge-letter export. close() writes the
 * recurring upload when the screen changed or an earlier upload is still owed. An owed upload is
 * kept as a "True" preference under pendingUploadKey() in the working folder, so it survives an
 * interrupted run.
 */
#include "tenant_update.h"

#include "base/dialogs.h"
#include "base/program_preferences.h"
#include "ledger/engine/database.h"
#include "ledger/engine/unit_of_work.h"
#include "ledger/host_queries.h"

#include <QSet>

#include <array>

namespace {

// GridSQL sets the seven columns from TID onward by position, so TID through Tenant First must
// stay adjacent and in this order.
QList<GridColumn> gridColumns()
{
    using Format = GridColumn::Format;
    return {
        {QStringLiteral("OID"), QStringLiteral("OwnerID"), 500},
        {QStringLiteral("PID"), QStringLiteral("TPropID"), 500},
        {QStringLiteral("TID"), QStringLiteral("TenantID"), 500},
        {QStringLiteral("Owner Last"), QStringLiteral("OLastName1"), 2500},
        {QStringLiteral("Owner First"), QStringLiteral("OFirstName1"), 1500},
        {QStringLiteral("Property Name"), QStringLiteral("PropName"), 3465},
        {QStringLiteral("Rental Unit Address"), QStringLiteral("UAddress"), 4465},
        {QStringLiteral("Tenant Last"), QStringLiteral("TLastName1"), 2500},
        {QStringLiteral("Tenant First"), QStringLiteral("TFirstName1"), 2000},
        {QStringLiteral("Payment"), QStringLiteral("TPayment"), 1300, true, Format::Currency},
        {QStringLiteral("Paywick"), QStringLiteral("TACH"), 900, true, Format::Text, true},
        {QStringLiteral("Email1"), QStringLiteral("TEmail1"), 2500},
    };
}

/// How each sort option orders the grid and how wide it makes the name columns (in twips; 0 hides):
/// TID, Owner Last, Owner First, Property Name, Rental Unit Address, Tenant Last, Tenant First.
struct SortLayout {
    const char* order;
    std::array<int, 7> widths;
};

// item is an index in sortOptions() order; at() throws std::out_of_range for anything else, which
// GridSQL avoids by checking the range first.
const SortLayout& sortLayout(int item)
{
    // Every option from rental unit address on shows the unit and the tenant's names alike.
    static constexpr std::array<int, 7> byUnit{500, 0, 0, 0, 4465, 2500, 2000};
    static const std::array<SortLayout, 5> layouts{{
        {" ORDER BY Owners.OLastName1, Owners.OFirstName1, Properties.PropName, Units.UAddress",
         {500, 2500, 1500, 0, 3000, 2000, 0}},
        {" ORDER BY PropName, UAddress", {500, 0, 0, 3465, 3500, 2000, 0}},
        {" ORDER BY UAddress, UNumber", byUnit},
        {" ORDER BY TLastName1, TFirstName1", byUnit},
        {" ORDER BY TACH, TLastName1, TFirstName1", byUnit},
    }};
    return layouts.at(std::size_t(item));
}

} // namespace

QStringList TenantUpdate::sortOptions()
{
    return {QStringLiteral("Owner Name"), QStringLiteral("Property/Building Name"),
            QStringLiteral("Rental Unit Address"), QStringLiteral("Tenant Name"), QStringLiteral("Paywick")};
}

QStringList TenantUpdate::displayOptions()
{
    return {QStringLiteral("Show Paywick Tenants"), QStringLiteral("Show All Tenants")};
}

TenantUpdate::TenantUpdate(Database& db, const QString& workFolder, const QString& uploadFileName,
                           Dialogs& dialogs)
    : m_db(db), m_workFolder(workFolder), m_uploadFileName(uploadFileName), m_dialogs(dialogs),
      m_grid(db, gridColumns(),
             {Paywick, QStringLiteral("YND"),
              QStringLiteral("Please enter 'Y' if this Tenant uses the Paywick or 'N' if not. If you "
                             "want to permanently DELETE this Tenant from Paywick, enter a 'D'."),
              ParticipationGrid::Change::AnyAcceptedEdit},
             dialogs)
{
}

TenantUpdate::~TenantUpdate() = default;

void TenantUpdate::load()
{
    // OID and PID are hidden and Email1 gets no width, so they are read but not shown.
    grid().column(OID).visible = false;
    grid().column(PID).visible = false;
    grid().column(Email1).widthTwips = 0;
    // With m_loading set, the display change below returns without a query and only the sort
    // change builds the grid, once, when both options differ from the current ones.
    m_loading = true;
    // A fresh load starts unchanged, so close() writes nothing unless an edit or an owed upload
    // calls for it.
    m_grid.setChanged(false);
    setDisplayOption(ShowAllTenants);
    setSortOption(RentalUnitAddressSort);
}

void TenantUpdate::setSortOption(int option)
{
    if (option == m_sortOption)
        return;
    m_sortOption = option;
    GridSQL();
}

void TenantUpdate::setDisplayOption(int option)
{
    if (option == m_displayOption)
        return;
    m_displayOption = option;
    if (m_loading) {
        m_loading = false;
        return;
    }
    GridSQL();
}

void TenantUpdate::GridSQL()
{
    QString sql = HostQueries::tenantJoin();
    // Only the trimmed first character of the mark is compared, so a mark such as "Yes" is listed
    // too.
    if (m_displayOption == ShowPaywickTenants)
        sql += QStringLiteral(" WHERE Trim(Left(Tenants.TACH,1)) = 'Y'");
    // An out-of-range sort option leaves the query unordered and the widths as they were.
    if (m_sortOption >= 0 && m_sortOption < sortOptions().size()) {
        const SortLayout& layout = sortLayout(m_sortOption);
        sql += QString::fromLatin1(layout.order);
        // The seven widths land on TID and the six columns after it; a width of 0 hides that
        // column.
        for (int i = 0; i < int(layout.widths.size()); ++i)
            grid().column(TID + i).widthTwips = layout.widths[std::size_t(i)];
    }
    m_query = sql;
    m_grid.show(sql);
    // The count is taken after every query and refresh, so listedCaption() needs no query: 42 rows
    // give "Tenants Listed: 42".
    m_listedCount = m_grid.control().recordset().recordCount();
}

void TenantUpdate::refresh()
{
    m_grid.refresh();
    m_listedCount = m_grid.control().recordset().recordCount();
}

QString TenantUpdate::listedTitle() const
{
    return QStringLiteral("Tenants Listed:");
}

QString TenantUpdate::listedCaption() const
{
    return listedTitle() + u' ' + QString::number(m_listedCount);
}

bool TenantUpdate::enterMark(int row, const QString& mark)
{
    return grid().setValue(row, Paywick, mark);
}

QList<int> TenantUpdate::rowsOfTenant(const QString& tenantId) const
{
    QList<int> rows;
    // A linear scan comparing each row's TID cell; a tenant with two units gives two rows.
    for (int row = 0; row < grid().rowCount(); ++row)
        if (grid().value(row, TID) == tenantId)
            rows.append(row);
    return rows;
}

bool TenantUpdate::selectAll(bool selected, const std::function<bool(int, int)>& progress)
{
    // Recorded before the question, so it holds even when the user answers No.
    m_allSelected = selected;
    const QString question =
        selected ? QStringLiteral("Are you SURE you want to change ALL Tenants to ACTIVATE PAYWICK?")
                 : QStringLiteral("Are you SURE you want to REMOVE ALL Tenants from PAYWICK?");
    if (m_dialogs.ask(question, QStringLiteral("Tenant Update"), Dialogs::Buttons::YesNoDefaultNo) !=
        Dialogs::Answer::Yes)
        return false;
    const QString mark = selected ? QStringLiteral("Y") : QStringLiteral("N");
    // The tenants of the listed rows in the grid's order; a tenant listed once per unit is marked once.
    QList<std::int64_t> tenants;
    QSet<std::int64_t> seen;
    // Grid rows are per unit, so IDs are de-duplicated in first-seen order: rows for tenants 7, 9,
    // 7 give two updates, 7 then 9.
    for (int row = 0; row < grid().rowCount(); ++row) {
        const std::int64_t id = grid().value(row, TID).toLongLong();
        if (!seen.contains(id)) {
            seen.insert(id);
            tenants.append(id);
        }
    }
    const int total = int(tenants.size());
    bool done = false;
    // The upload is noted as owed before the marks commit: a run killed between the two then still
    // writes it at the next close, while the other order would lose it with the marks committed.
    ProgramPreferences preferences(m_workFolder);
    // A note that was already owed is left in place on failure, because forgetNote only removes a
    // note this call added.
    const bool owedBefore = preferences.value(pendingUploadKey()) == u"True";
    if (total > 0 && !owedBefore)
        preferences.setValue(pendingUploadKey(), QStringLiteral("True"));
    const auto forgetNote = [&] {
        if (total > 0 && !owedBefore)
            preferences.remove(pendingUploadKey());
    };
    try {
        // Every listed tenant changes, or none does.
        UnitOfWork unit(m_db);
        int i = 0;
        for (; i < total; ++i) {
            // A callback returning false stops early; i then stays below total, the unit is never
            // committed and the call returns false.
            if (progress && !progress(i, total))
                break;
            m_db.execute(QStringLiteral("UPDATE Tenants SET TACH = ? WHERE TenantID = ?"),
                         {FieldValue(mark), FieldValue(tenants[i])});
        }
        // With no listed tenants, i equals total at 0 and the empty unit commits, so the call
        // returns true without marking the screen changed.
        if (i == total) {
            unit.commit();
            done = true;
        }
    } catch (...) {
        forgetNote(); // the unit rolled back: no mark changed
        refresh();
        throw;
    }
    if (!done)
        forgetNote();
    if (done && total > 0)
        m_grid.setChanged(true);
    // Re-read whether or not the marks committed, so the grid and its count match the database as
    // it now stands.
    refresh();
    return done;
}

std::optional<TenantExportOutcome> TenantUpdate::exportFile(const std::function<void(int, int)>& progress)
{
    const QString question =
        QStringLiteral("This creates the file %1 in the Corvane folder with the name, addresses, e-mail "
                       "addresses and phone numbers of every Paywick tenant, for a spreadsheet or a merge "
                       "letter that tells your tenants about Paywick.\r\rDo you want to create the file now?")
            .arg(TenantExport::fileName());
    if (m_dialogs.ask(question, QStringLiteral("Paywick Export"), Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes)
        return std::nullopt;
    // The caller's progress sees (0, 0) here and again from CreateTenantExport before its read.
    if (progress)
        progress(0, 0);
    refresh();
    return CreateTenantExport(m_db, m_workFolder, m_dialogs, progress);
}

std::optional<TenantUploadOutcome> TenantUpdate::close()
{
    // Only the first call does anything; later ones return no outcome.
    if (m_closed)
        return std::nullopt;
    m_closed = true;
    ProgramPreferences preferences(m_workFolder);
    // With no change and no owed upload nothing is written and the result is empty.
    if (!changed() && preferences.value(pendingUploadKey()) != u"True")
        return std::nullopt;
    // Owed until it has been written: a run that stops half way is retried at the next close.
    preferences.setValue(pendingUploadKey(), QStringLiteral("True"));
    const TenantUploadOutcome outcome =
        CreateTenantRecurringUpload(m_db, m_workFolder, m_uploadFileName, m_dialogs);
    // Refused and Failed keep the note, so the next close tries again even without new edits;
    // NoParticipants clears it because an empty selection needs no upload.
    if (outcome == TenantUploadOutcome::Written || outcome == TenantUploadOutcome::NoParticipants)
        preferences.remove(pendingUploadKey());
    return outcome;
}
