/*
 * Tests the grid widgets and models and the Qt dialog boxes against a sample ledger written into a
 * temporary folder. GridTest reads what really landed through a SqlProbe, keeps a Database on the
 * same file, and gives its own DataControl the file by name, with the tenant join sorted by
 * address as its record source. RecordsetModel presents a DataControl's record set as the columns
 * described by GridColumn; DataGrid shows a model and walks its rows, SelectedRows keeps the
 * selection as bookmarks, and ArrayModel holds one-based rows of text. The dialog tests close each
 * modal QMessageBox from a timer and read what it offered.
 */
#include "ledger/engine/database.h"
#include "ledger/host_queries.h"
#include "tests/support/test_support.h"
#include "tests/support/widget_app.h"
#include "ui/array_model.h"
#include "ui/data_control.h"
#include "ui/data_grid.h"
#include "ui/qt_dialogs.h"
#include "ui/recordset_model.h"
#include "ui/selected_rows.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each column gives its caption, the field it shows and its width in twips, and OwnerID is hidden
// by its zero width; the later flags make Payment a currency column and, by the last flag, TACH
// the only editable column, which the edit tests rely on.
QList<GridColumn> tenantColumns()
{
    return {
        {QStringLiteral("OID"), QStringLiteral("OwnerID"), 0, false},
        {QStringLiteral("TID"), QStringLiteral("TenantID"), 500},
        {QStringLiteral("Rental Unit Address"), QStringLiteral("UAddress"), 3000},
        {QStringLiteral("Payment"), QStringLiteral("TPayment"), 1500, true, GridColumn::Format::Currency},
        {QStringLiteral("Paywick"), QStringLiteral("TACH"), 900, true, GridColumn::Format::Text, true},
    };
}

class GridTest : public ::testing::Test {
protected:
    // widgetApplication() is called first so the QApplication made by main() is in place before
    // any widget. The sample is written with 20 tenants, and refresh() loads the control's record
    // set before any test reads it.
    void SetUp() override
    {
        widgetApplication();
        path = writeSample(folder.path(), 20, 6);
        probe = std::make_unique<SqlProbe>(path);
        db = std::make_unique<Database>(path);
        control.setDatabaseName(path);
        control.setRecordSource(HostQueries::tenantJoin() + QStringLiteral(" ORDER BY UAddress, UNumber"));
        control.refresh();
    }

    TempFolder folder;
    QString path;
    std::unique_ptr<SqlProbe> probe;
    std::unique_ptr<Database> db;
    // Built with no Database and given the file by name in SetUp; tests that need the shared
    // connection build their own control on db.
    DataControl control{nullptr};
};

TEST_F(GridTest, RecordsetModelShowsTheRowsAndWritesEditsToTheLedger)
{
    // This control shares the fixture's Database, and the model under test is built on it.
    DataControl shared(db.get());
    shared.setDatabaseName(path);
    shared.setRecordSource(HostQueries::tenantJoin() + QStringLiteral(" ORDER BY UAddress, UNumber"));
    shared.refresh();
    // The collector is made before the tester so that each qt.modeltest warning is caught; Warning
    // mode reports problems as messages instead of aborting.
    ModelTestFailures failures;
    RecordsetModel model(shared, tenantColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // One model row per unit, so the count matches the Units table.
    ASSERT_EQ(model.rowCount(), probe->value("SELECT count(*) FROM Units").toInt());
    // The caption lookup ignores case and gives -1 for an unknown caption.
    EXPECT_EQ(model.columnByCaption(QStringLiteral("Paywick")), 4);
    EXPECT_EQ(model.columnByCaption(QStringLiteral("rental unit address")), 2);
    EXPECT_EQ(model.columnByCaption(QStringLiteral("Nope")), -1);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), u"Rental Unit Address");

    const QStringList addresses = probe->column(
        QStringLiteral("SELECT UAddress FROM Units u JOIN Tenants t ON t.TenantID = u.UTenantID "
                       "ORDER BY UAddress, UNumber"));
    // Row order follows the record source's ORDER BY UAddress, UNumber and is checked against the
    // same join read straight from the file.
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_EQ(model.value(row, 2), addresses[row]);

    // The first tenant's payment shows in the grid's currency format.
    const int tenant = model.value(0, 1).toInt();
    const QString payment =
        probe->value(QStringLiteral("SELECT TPayment FROM Tenants WHERE TenantID = %1").arg(tenant));
    // Column 3 shows the stored TPayment in the Grid currency format, not as raw text.
    EXPECT_EQ(model.value(0, 3), Currency::fromVal(payment).toText(Currency::Format::Grid));

    QList<std::pair<QString, QString>> seen;
    // The hook sees each edit before it is written and may change or cancel it; it upper-cases the
    // value and lets only Y, N and D through, so "y" is written as Y and "x" is refused.
    model.setBeforeColumnUpdate([&](int column, const QString& oldValue, QString& newValue, bool& cancel) {
        EXPECT_EQ(column, 4);
        seen.append({oldValue, newValue});
        newValue = newValue.toUpper();
        cancel = newValue != u"Y" && newValue != u"N" && newValue != u"D";
    });
    QSignalSpy after(&model, &RecordsetModel::afterUpdate);
    // setData writes straight to the ledger, as the probe's read of Tenants shows, and raises
    // afterUpdate once.
    EXPECT_TRUE(model.setData(model.index(0, 4), QStringLiteral("y"), Qt::EditRole));
    EXPECT_EQ(probe->value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = %1").arg(tenant)), u"Y");
    EXPECT_EQ(after.count(), 1);
    EXPECT_FALSE(model.setData(model.index(0, 4), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(probe->value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = %1").arg(tenant)), u"Y");
    EXPECT_EQ(after.count(), 1) << "a cancelled edit raises no after-update";
    // The hook ran for both edits, and its old value for the second is the Y written by the first.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].first, u"Y");
    // Only the column marked editable accepts edits.
    EXPECT_TRUE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

    // Refresh runs a changed record source again.
    shared.setRecordSource(HostQueries::tenantJoin() +
                           QStringLiteral(" WHERE Trim(Left(Tenants.TACH,1)) = 'Y'"));
    // After the record source changes, refresh() reruns the query on the control and reload()
    // makes the model take the new rows; the filtered count matches the tenants whose TACH starts
    // with Y.
    shared.refresh();
    model.reload();
    EXPECT_EQ(model.rowCount(), probe
                                    ->value(QStringLiteral("SELECT count(*) FROM Units u JOIN Tenants t ON "
                                                           "t.TenantID = u.UTenantID WHERE t.TACH LIKE 'Y%'"))
                                    .toInt());
    // Any warning the model tester raised fails the test here, with the messages joined.
    EXPECT_TRUE(failures.failures().isEmpty()) << failures.failures().join(u'\n').toStdString();
}

TEST_F(GridTest, PaintingTheGridNeverMovesTheRecordTheScreensCodeStandsOn)
{
    // The model reads the fixture control's own record set, the one walked below, so any cursor
    // movement made while painting would show up.
    RecordsetModel model(control, tenantColumns());
    DataGrid grid;
    grid.bind(&model);
    grid.resize(900, 600);
    grid.show();
    ASSERT_GT(model.rowCount(), 3);

    // The screen's code walks the set while the grid paints and reads every cell between its steps.
    Recordset& set = control.recordset();
    int walked = 0;
    for (set.moveFirst(); !set.eof(); set.moveNext()) {
        const Recordset::Bookmark here = set.bookmark();
        const QString tenant = set.field(QStringLiteral("TenantID")).toText();
        // grab() forces a full paint, and then every cell is read from the bottom row up;
        // afterwards the record set must still stand on the same bookmark and tenant, so the model
        // reads rows without leaving the cursor moved.
        grid.grab();
        for (int row = model.rowCount() - 1; row >= 0; --row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.data(model.index(row, column), Qt::DisplayRole);
        ASSERT_TRUE(set.bookmark() == here) << "row " << walked;
        ASSERT_EQ(set.field(QStringLiteral("TenantID")).toText(), tenant);
        ++walked;
    }
    // The walk visited each row once, matching the model's count.
    EXPECT_EQ(walked, model.rowCount());
}

TEST_F(GridTest, GridSizesColumnsInTwipsAndWalksRowsInDisplayOrder)
{
    RecordsetModel model(control, tenantColumns());
    DataGrid grid;
    grid.bind(&model);
    grid.resize(900, 400);
    grid.show();
    EXPECT_TRUE(grid.isColumnHidden(0)) << "width 0 hides the column";
    EXPECT_EQ(grid.columnWidth(2), 200) << "3000 twips are 200 pixels";
    // A width of 0 twips hides the column, and 1500 twips shows it again at 100 pixels, the same
    // 15 twips per pixel as 3000 to 200.
    grid.setColumnWidthTwips(2, 0);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(model.value(0, 2).isEmpty(), false) << "a hidden column keeps its data";
    grid.setColumnWidthTwips(2, 1500);
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.columnWidth(2), 100);
    // Hiding by visibility works apart from the width.
    grid.setColumnVisible(1, false);
    EXPECT_TRUE(grid.isColumnHidden(1));

    QStringList walked;
    // The grid's own cursor visits rows in display order, matching the model's rows one by one.
    for (grid.moveFirst(); !grid.eof(); grid.moveNext())
        walked.append(grid.columnValue(2));
    QStringList expected;
    for (int row = 0; row < model.rowCount(); ++row)
        expected.append(model.value(row, 2));
    EXPECT_EQ(walked, expected);

    // moveFirst then moveNext leaves the grid on the second row; setColumnValue writes that row's
    // TACH to the file, found here by the TenantID read from column 1.
    grid.moveFirst();
    grid.moveNext();
    const int tenant = grid.columnValue(1).toInt();
    EXPECT_TRUE(grid.setColumnValue(4, QStringLiteral("N")));
    EXPECT_EQ(probe->value(QStringLiteral("SELECT TACH FROM Tenants WHERE TenantID = %1").arg(tenant)), u"N");
}

TEST_F(GridTest, SelectedRowsFollowTheUserAndTheCode)
{
    RecordsetModel model(control, tenantColumns());
    SelectedRows selected;
    DataGrid grid;
    grid.bind(&model, &selected);
    grid.show();
    QSignalSpy changes(&selected, &SelectedRows::changed);

    // Rows 3 and 1 are picked through the grid's selection model in that order, yet SelectedRows
    // lists row 1 before row 3.
    grid.selectionModel()->select(QItemSelection(model.index(3, 0), model.index(3, 4)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(QItemSelection(model.index(1, 0), model.index(1, 4)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.item(0), model.bookmarkAt(1));
    EXPECT_EQ(selected.item(1), model.bookmarkAt(3));
    EXPECT_TRUE(changes.count() >= 2);
    // The signal's first argument is true for a change made by the user.
    EXPECT_TRUE(changes.last().at(0).toBool()) << "the user's own change";

    // Code adds bookmarks, the same one twice if it likes, and removes by position.
    selected.add(model.bookmarkAt(5));
    selected.add(model.bookmarkAt(5));
    EXPECT_EQ(selected.count(), 4);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(5, {}));
    EXPECT_EQ(selected.count(), 4) << "showing the selection does not rewrite it";
    // Removing at position 0 until nothing is left clears the grid's selection too.
    while (selected.count() > 0)
        selected.remove(0);
    EXPECT_FALSE(grid.selectionModel()->hasSelection());

    // A bookmark of the model walks the data control's record set to that row.
    Recordset& set = control.recordset();
    // setBookmark moves the control's record set to that model row, so its UAddress equals the
    // model's address for row 2.
    set.setBookmark(model.bookmarkAt(2));
    EXPECT_EQ(set.field(QStringLiteral("UAddress")).toText(), model.value(2, 2));
}

TEST(ArrayGrid, CellsAreOneBasedAndShowAfterRebinding)
{
    widgetApplication();
    QList<GridColumn> columns;
    // Twelve captions make twelve columns of 1000 twips; index 6, Amount, is then set to the
    // currency format.
    for (const char* caption : {"OID", "PID", "UID", "TID", "Rental Unit Address", "Tenant Name", "Amount",
                                "Date", "Gateway ID", "Deposit Date", "Method", "Trans Type"})
        columns.append({QString::fromLatin1(caption), {}, 1000});
    columns[6].format = GridColumn::Format::Currency;
    ModelTestFailures failures;
    ArrayModel model(columns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // resize(3) makes three rows, and setCell uses one-based rows and columns; column 16 lies past
    // the twelve shown but is still held.
    model.resize(3);
    for (int row = 1; row <= 3; ++row) {
        model.setCell(row, 4, QString::number(100 + row));
        model.setCell(row, 7, QStringLiteral("1250.5"));
        model.setCell(row, 16, QStringLiteral("hidden"));
    }
    // Cells set on the array stay unshown until rebind(), so the model reports no rows before it.
    EXPECT_EQ(model.rowCount(), 0) << "nothing shows before the array is bound";
    model.rebind();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 12);
    // Model index (0,3) is array cell (1,4), which holds 101; the currency column shows 1250.5 as
    // $1,250.50.
    EXPECT_EQ(model.index(0, 3).data().toString(), u"101");
    EXPECT_EQ(model.index(0, 6).data().toString(), u"$1,250.50");
    EXPECT_EQ(model.cell(3, 16), u"hidden");

    DataGrid grid;
    grid.bind(&model);
    grid.show();
    QSignalSpy deleted(&model, &ArrayModel::rowDeleted);
    // Delete on the highlighted model row 1 removes array row 2 and raises rowDeleted with the
    // one-based number 2; the row holding 103 then moves up to second place.
    grid.selectRow(1);
    QTest::keyClick(&grid, Qt::Key_Delete);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.front().at(0).toInt(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 3).data().toString(), u"103");
    EXPECT_EQ(model.cell(2, 4), u"103");

    grid.clearSelection();
    // With no row highlighted, Delete removes nothing.
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1) << "without a highlighted row nothing is deleted";
    EXPECT_TRUE(failures.failures().isEmpty()) << failures.failures().join(u'\n').toStdString();
}

TEST(ArrayGrid, WholeRowsAreCutToTheArraysColumnsAndReadEmptyPastTheirEnd)
{
    // Two columns are shown, but each array row can hold up to ArrayModel::Columns cells.
    ArrayModel model({{QStringLiteral("OID"), {}, 1000}, {QStringLiteral("PID"), {}, 1000}});
    QStringList tooLong;
    for (int c = 1; c <= ArrayModel::Columns + 2; ++c)
        tooLong.append(QString::number(c));
    // Three rows: a short one, one two cells longer than the array allows, and an empty one.
    model.setRows({{QStringLiteral("O1"), QStringLiteral("7")}, tooLong, {}});
    EXPECT_EQ(model.rowCount(), 0) << "nothing shows before the array is bound";
    model.rebind();
    ASSERT_EQ(model.rows(), 3);
    EXPECT_EQ(model.rowCount(), 3);
    // A short row keeps its own length (a long report is held once, without room for cells the load
    // never fills); a long one is cut.
    EXPECT_EQ(model.rowCells(1).size(), 2);
    // The long row is cut to Columns cells, and its last cell keeps the value Columns.
    EXPECT_EQ(model.rowCells(2).size(), ArrayModel::Columns);
    EXPECT_EQ(model.cell(1, 2), u"7");
    // A cell past a short row's end reads as a null QString, and an empty row reads empty
    // everywhere.
    EXPECT_EQ(model.cell(1, ArrayModel::Columns), QString());
    EXPECT_EQ(model.cell(2, ArrayModel::Columns), QString::number(ArrayModel::Columns));
    // Model index (1,1) is array cell (2,2), which holds 2.
    EXPECT_EQ(model.index(1, 1).data().toString(), u"2");
    EXPECT_EQ(model.cell(3, 1), QString());
}

TEST(QtDialogsFilter, HostFilterBecomesQtFilter)
{
    // The host filter alternates description and pattern, separated by '|'. In the first case the
    // description already names its pattern and is kept as it is; the second case shows each
    // pattern added in brackets, the entries joined with ';;'.
    EXPECT_EQ(QtDialogs::qtFilter(QStringLiteral("Export File (export.csv)|export.csv|")),
              u"Export File (export.csv)");
    EXPECT_EQ(QtDialogs::qtFilter(QStringLiteral("Text|*.txt|All|*.*")), u"Text (*.txt);;All (*.*)");
}

TEST(QtDialogsList, ALongListShowsItsFirstLinesInTheBoxAndTheWholeListInItsDetails)
{
    widgetApplication();
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines.append(
            QStringLiteral("Line %1, payment key O3B%2: no entered check %2 was found").arg(i).arg(2000 + i));
    // A 3-line list fits in the box whole; 400 lines exceed listLinesShown, so the box shows the
    // first lines and a count of the rest, with the whole list in its details.
    for (const qsizetype count : {qsizetype(3), qsizetype(400)}) {
        QString text;
        QString details;
        int height = 0;
        QTimer closer;
        // The modal box blocks listMessage, so a timer polls every 10 ms for the active
        // QMessageBox, reads its text, details and height, and then accepts it so that the call
        // returns.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                details = box->detailedText();
                height = box->sizeHint().height();
                box->accept();
            }
        });
        closer.start(10);
        QtDialogs dialogs;
        dialogs.listMessage(QStringLiteral("These accepted payments were not posted:"), lines.mid(0, count),
                            QStringLiteral("Post them by hand."), QStringLiteral("Paywick"),
                            Dialogs::Icon::Information);
        EXPECT_TRUE(text.startsWith(u"These accepted payments were not posted:\nLine 1, payment key O3B2001"))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(u"Post them by hand.")) << text.toStdString();
        // A short list shows every line and has no details.
        if (count <= QtDialogs::listLinesShown) {
            EXPECT_TRUE(details.isEmpty());
            EXPECT_TRUE(text.contains(u"Line 3,"));
            continue;
        }
        // Exactly listLinesShown lines appear in the text, followed by a note of how many more
        // there are: with 400 lines and n shown, the note says 400 - n.
        EXPECT_EQ(text.count(u"payment key"), QtDialogs::listLinesShown);
        EXPECT_TRUE(text.contains(
            QStringLiteral("... and %1 more (see the details)").arg(count - QtDialogs::listLinesShown)));
        EXPECT_EQ(details.split(u'\n'), lines) << "the details hold the whole list";
        // The height check keeps the box within the screen's available area.
        EXPECT_LT(height, QGuiApplication::primaryScreen()->availableGeometry().height())
            << "the box fits on the screen";
    }
}

TEST(QtDialogsQuestion, TheButtonsOfEachKindOfQuestionAndWhatEnterAnswers)
{
    widgetApplication();
    struct Case {
        Dialogs::Buttons buttons;
        QList<QMessageBox::StandardButton> offered;
        QMessageBox::StandardButton byEnter;
        Dialogs::Answer answer; ///< what pressing that default button answers
    };
    // For each kind of question, the buttons offered, the default that Enter would press, and what
    // that press answers; YesNoDefaultNo differs from YesNo only in its default.
    const Case cases[] = {
        {Dialogs::Buttons::YesNo,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::Yes,
         Dialogs::Answer::Yes},
        {Dialogs::Buttons::YesNoDefaultNo,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::No,
         Dialogs::Answer::No},
        {Dialogs::Buttons::YesYesToAllNoCancel,
         {QMessageBox::Yes, QMessageBox::YesToAll, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::Yes,
         Dialogs::Answer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        QList<QMessageBox::StandardButton> offered;
        QMessageBox::StandardButton byEnter = QMessageBox::NoButton;
        QTimer closer;
        // The timer notes the buttons the box offers and then clicks its default button, as Enter
        // would.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                offered.clear();
                for (QAbstractButton* button : box->buttons())
                    offered.append(box->standardButton(button));
                byEnter = box->standardButton(box->defaultButton());
                box->defaultButton()->click();
            }
        });
        closer.start(10);
        QtDialogs dialogs;
        const Dialogs::Answer answer = dialogs.ask(QStringLiteral("Post?"), QStringLiteral("Paywick"),
                                                   c.buttons, Dialogs::Icon::Question);
        // Both lists are sorted, so only which buttons appear is compared, not their order.
        std::sort(offered.begin(), offered.end());
        QList<QMessageBox::StandardButton> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(byEnter, c.byEnter);
        EXPECT_EQ(answer, c.answer);
    }

    // Yes to All is answered as such.
    QTimer closer;
    // Clicking Yes to All on the Qt box returns YesToAll, not Yes.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::YesToAll)->click();
    });
    closer.start(10);
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.ask(QStringLiteral("Post?"), QStringLiteral("Paywick"),
                          Dialogs::Buttons::YesYesToAllNoCancel),
              Dialogs::Answer::YesToAll);
}

} // namespace
