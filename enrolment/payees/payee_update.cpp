/*
 * Backs the owner or vendor update screen. It picks the grid's columns by payee kind, builds the
 * listing query from the sort and display options, and sends typed marks and tokens through the
 * grid so that the grid's rule and the token check apply to them. The participation column is
 * looked up by caption in the constructor and has to sit at index 7, the index the rule is built
 * with. Each new listing drops the payee-to-row cache and emits rowsChanged for the view. When the
 * grid reports a change, closing asks once whether to write the template again.
 */
#include "payee_update.h"

#include "base/dialogs.h"
#include "payee_settings.h"
#include "payee_template.h"

namespace {

QList<GridColumn> columnsFor(PayeeKind kind)
{
    const bool owner = kind == PayeeKind::Owner;
    // Only the last argument differs between columns. The seven descriptive columns below take its
    // default of false, so the two columns appended further down are the only editable ones.
    const auto column = [](const char* caption, const char* field, int width, bool editable = false) {
        return GridColumn{QString::fromLatin1(caption),
                          QString::fromLatin1(field),
                          width,
                          true,
                          GridColumn::Format::Text,
                          editable};
    };
    QList<GridColumn> columns;
    if (owner)
        columns = {column("OID", "OwnerID", 600),
                   column("Last Name", "OLastName1", 1800),
                   column("First Name", "OFirstName1", 1500),
                   column("Address", "OAddress1", 2800),
                   column("City", "OCity", 1500),
                   column("State", "OState", 600),
                   column("Zip", "OZip", 900)};
    else
        columns = {column("VID", "VenID", 600),           column("Vendor Name", "VenName", 2400),
                   column("Contact", "VenContact", 2300), column("Address", "VenAddress1", 2800),
                   column("City", "VenCity", 1500),       column("State", "VenState", 600),
                   column("Zip", "VenZip", 900)};
    const PayeeTraits& traits = PayeeTraits::of(kind);
    // This is appended after exactly seven columns, so for either kind it lands at index 7 (0 to 6
    // are taken). participationColumnIndex and the assert in the constructor both rely on that.
    columns.append({QStringLiteral("Paywick"), traits.flagField, 800, true, GridColumn::Format::Text, true});
    columns.append(
        {QStringLiteral("Token ID"), traits.tokenField, 2200, true, GridColumn::Format::Text, true});
    return columns;
}

/// The participation column follows the token-less columns above.
constexpr int participationColumnIndex = 7;

/// Typing the mark a payee already has is no reason to write the template again.
ParticipationGrid::Rule participationRule(PayeeKind kind)
{
    // The rule has to name its column by index. It is built in the initializer of m_grid, before
    // the grid exists, so the caption lookup in the constructor cannot serve it. "YN" lists the
    // only marks the rule lets through.
    return {participationColumnIndex, QStringLiteral("YN"),
            QStringLiteral("Please enter 'Y' if this ") + PayeeTraits::of(kind).word +
                QStringLiteral(" is paid by ACH through Paywick or 'N' if not."),
            ParticipationGrid::Change::MarkChanged};
}

} // namespace

PayeeUpdate::PayeeUpdate(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_kind(kind), m_settings(settings), m_dialogs(dialogs),
      m_grid(settings.db, columnsFor(kind), participationRule(kind), dialogs)
{
    m_participationColumn = grid().columnByCaption(QStringLiteral("Paywick"));
    m_tokenColumn = grid().columnByCaption(QStringLiteral("Token ID"));
    // A column inserted before the Paywick column would move it off index 7 while the rule still
    // points at 7. This assert catches that in debug builds.
    Q_ASSERT(m_participationColumn == participationColumnIndex);
    m_grid.setOtherColumnCheck([this](int column, const QString&, QString& newValue, bool& cancel) {
        if (column != m_tokenColumn)
            return;
        // The token goes into the pipe-separated payment batch as one field.
        newValue = newValue.trimmed();
        // The check trims newValue in place, so the trimmed text is what gets stored: "  ab12 " is
        // kept as "ab12". A '|' or ',' would not stay one field, so the edit is cancelled and the
        // cell keeps its old value.
        if (newValue.contains(u'|') || newValue.contains(u',')) {
            m_dialogs.message(
                QStringLiteral("A Token ID cannot hold a '|' or a comma. Please paste the token "
                               "exactly as the processor gave it."),
                QStringLiteral("Paywick"), Dialogs::Icon::Information);
            cancel = true;
        }
    });
    // Lists the rows once with the member defaults: sort 0, which orders by name, and display 1,
    // which shows every payee of the kind.
    GridSQL();
}

QString PayeeUpdate::screenName() const
{
    return m_kind == PayeeKind::Owner ? QStringLiteral("frmOwnerUpdate") : QStringLiteral("frmVendorUpdate");
}

QString PayeeUpdate::caption() const
{
    return QStringLiteral("Paywick ") + PayeeTraits::of(m_kind).word + QStringLiteral(" Update");
}

QString PayeeUpdate::instructions() const
{
    const PayeeTraits& traits = PayeeTraits::of(m_kind);
    // The article before the word follows the kind: "an" for owners and "a" for vendors.
    return QStringLiteral("This is where you choose the ") + traits.plural +
           QStringLiteral(
               " that are paid by ACH through Paywick. Type a 'Y' in the 'Paywick' field of each ") +
           traits.word +
           QStringLiteral(" to include, or an 'N' to leave it out. When the processor returns a ") +
           QStringLiteral("token for ") +
           (m_kind == PayeeKind::Owner ? QStringLiteral("an ") : QStringLiteral("a ")) + traits.word +
           QStringLiteral(", it can be pasted into the 'Token ID' field.");
}

QStringList PayeeUpdate::sortOptionsOf(PayeeKind kind)
{
    const QString& word = PayeeTraits::of(kind).word;
    // The position of each option is the index that GridSQL switches on: 0 sorts by name, 1 by
    // number, and 2 by the Paywick mark and then by name.
    return {word + QStringLiteral(" Name"), word + QStringLiteral(" Number"), QStringLiteral("Paywick")};
}

QStringList PayeeUpdate::displayOptions() const
{
    const QString& plural = PayeeTraits::of(m_kind).plural;
    return {QStringLiteral("Show Paywick ") + plural, QStringLiteral("Show All ") + plural};
}

void PayeeUpdate::setSortOption(int index)
{
    // An index out of range, or the one already chosen, returns early, so clicking the current
    // option again does not run the query again.
    if (index < 0 || index >= sortOptions().size() || index == m_sort)
        return;
    m_sort = index;
    GridSQL();
}

void PayeeUpdate::setDisplayOption(int index)
{
    if (index < 0 || index >= displayOptions().size() || index == m_display)
        return;
    m_display = index;
    GridSQL();
}

void PayeeUpdate::GridSQL()
{
    const PayeeTraits& traits = PayeeTraits::of(m_kind);
    const bool owner = m_kind == PayeeKind::Owner;
    // Display 0 is the "Show Paywick ..." option and takes only the participating payees; any
    // other index lists the whole table.
    QString sql =
        m_display == 0 ? traits.participatingQuery() : QStringLiteral("SELECT * FROM ") + traits.table;
    const QString name = owner ? QStringLiteral("OLastName1, OFirstName1") : QStringLiteral("VenName");
    switch (m_sort) {
    case 0:
        sql += QStringLiteral(" ORDER BY ") + name;
        break;
    case 1:
        sql += QStringLiteral(" ORDER BY ") + traits.idField;
        break;
    default:
        // For example, owners with the third sort option get " ORDER BY <flag field>, OLastName1,
        // OFirstName1", so payees with the same mark stay in name order.
        sql += QStringLiteral(" ORDER BY ") + traits.flagField + QStringLiteral(", ") + name;
        break;
    }
    m_grid.show(sql);
    // Row positions change with every listing, so the cache built by rowOfPayee is dropped here
    // and is rebuilt on its next call.
    m_rowOfPayee.clear();
    emit rowsChanged();
}

QString PayeeUpdate::listedTitle() const
{
    return PayeeTraits::of(m_kind).plural + QStringLiteral(" Listed:");
}

QString PayeeUpdate::listedCaption() const
{
    return listedTitle() + u' ' + QString::number(listedCount());
}

int PayeeUpdate::rowOfPayee(qint64 number)
{
    // Column 0 holds the OID or VID. The map is built from all listed rows on the first call after
    // a listing. If a number is listed twice, insert replaces the earlier entry, so the later row
    // wins.
    if (m_rowOfPayee.isEmpty())
        for (int row = 0; row < listedCount(); ++row)
            m_rowOfPayee.insert(grid().value(row, 0).toLongLong(), row);
    return m_rowOfPayee.value(number, -1);
}

bool PayeeUpdate::enterMark(int row, const QString& mark)
{
    return grid().setValue(row, m_participationColumn, mark);
}

bool PayeeUpdate::enterToken(int row, const QString& token)
{
    return grid().setValue(row, m_tokenColumn, token);
}

QStringList PayeeUpdate::rowTexts() const
{
    QStringList rows;
    rows.reserve(m_grid.rowCount());
    for (int row = 0; row < m_grid.rowCount(); ++row)
        rows.append(m_grid.rowCells(row).join(u'|'));
    return rows;
}

void PayeeUpdate::close()
{
    if (!changed())
        return;
    // The flag is cleared before the question is asked. Answering No therefore still counts as
    // handled, and a later close does not ask again.
    m_grid.setChanged(false);
    if (PayeeTemplate::confirmOverwrite(m_dialogs))
        PayeeTemplate::create(m_kind, m_settings, m_dialogs);
}
