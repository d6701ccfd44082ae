// Times the rent review screen from the main menu's "Post Rent Payments" button to the first paint of
// its grid with rows, offscreen; with --plain, the same reads shown by a plain Qt table instead: the
// report split on its commas, one prepared keyed look-up per line through the SQLite C API in one read
// transaction, the rows in a small table model shown by a QTableView, timed the same way.
//
//   bench_rent_review FOLDER REPORT            the program: the menu of the program folder, the
//                                              report chosen in its file dialog
//   bench_rent_review --plain LEDGER REPORT    the plain table over the same reads
//
// Each prints one line: "rows N ms T", the grid's rows at its first paint and the time to it.
#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "ui/qt_platform.h"
#include "ui/scripted_dialogs.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

/// Notes the first paint of a table's viewport that shows rows, and closes the window it is in.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : m_clock(clock) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_ms < 0 && event->type() == QEvent::Paint) {
            auto* view = qobject_cast<QTableView*>(watched->parent());
            if (view && view->viewport() == watched && view->model() && view->model()->rowCount() > 0) {
                m_ms = m_clock.elapsed();
                m_rows = view->model()->rowCount();
                // The paint itself ends first; then the window goes, as the user's Exit would.
                QTimer::singleShot(0, view->window(), [window = QPointer<QWidget>(view->window())] {
                    if (window)
                        window->close();
                });
            }
        }
        return false;
    }

    qint64 ms() const { return m_ms; }
    int rows() const { return m_rows; }

private:
    const QElapsedTimer& m_clock;
    qint64 m_ms = -1;
    int m_rows = 0;
};

int report(const FirstPaint& paint)
{
    if (paint.ms() < 0) {
        std::fprintf(stderr, "bench_rent_review: the grid was never painted with rows\n");
        return 1;
    }
    std::printf("rows %d ms %lld\n", paint.rows(), static_cast<long long>(paint.ms()));
    return 0;
}

int program(const QString& folder, const QString& reportPath)
{
    Settings settings;
    settings.ProgramFolder = folder;
    ScriptedDialogs dialogs;
    QtPlatform platform;
    MainWindow window(settings, dialogs, platform);
    registerScreens(window, settings, dialogs, platform);
    window.show();
    if (!window.load()) {
        std::fprintf(stderr, "bench_rent_review: the program folder %s did not load\n", qPrintable(folder));
        return 1;
    }
    QApplication::processEvents();
    auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdDownloadPayment"));
    if (!button || !button->isEnabled()) {
        std::fprintf(stderr, "bench_rent_review: no Post Rent Payments button to press\n");
        return 1;
    }
    // The file dialog is answered with the report; leaving the screen unposted is answered Yes.
    dialogs.reply(reportPath).answer(Dialogs::Answer::Yes);
    QElapsedTimer clock;
    FirstPaint paint(clock);
    qApp->installEventFilter(&paint);
    clock.start();
    button->click(); // the screen is modal: this returns once it has closed
    qApp->removeEventFilter(&paint);
    // A box the load showed would make the two sides differ: each one is named.
    for (const ScriptedDialogs::Box& box : dialogs.messages())
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text.section(u'\r', 0, 0)));
    return report(paint);
}

/// The plain side's rows: twelve texts each, as the review grid's first twelve columns.
class PlainModel : public QAbstractTableModel {
public:
    static constexpr int Columns = 12;

    explicit PlainModel(QList<QStringList> rows, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_rows(std::move(rows))
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows.at(index.row()).at(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const captions[Columns] = {"OID",        "PID",          "UID",    "TID",
                                                      "Address",    "Tenant Name",  "Amount", "Date",
                                                      "Gateway ID", "Deposit Date", "Method", "Trans Type"};
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        return QString::fromLatin1(captions[section]);
    }

private:
    QList<QStringList> m_rows;
};

/// A report field without the quotes around it.
QString unquoted(QByteArrayView field)
{
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.sliced(1, field.size() - 2);
    return QString::fromUtf8(field);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

int plain(const QString& ledger, const QString& reportPath)
{
    QElapsedTimer clock;
    FirstPaint paint(clock);
    qApp->installEventFilter(&paint);
    clock.start();

    QFile file(reportPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_rent_review: %s cannot be read\n", qPrintable(reportPath));
        return 1;
    }
    const QByteArray text = file.readAll();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ledger.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench_rent_review: %s cannot be opened\n", qPrintable(ledger));
        sqlite3_close(db);
        return 1;
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closeDb(db, &sqlite3_close);
    sqlite3_stmt* find = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(db,
                       "SELECT p.POwnerID, p.PropID, u.UTenantID, t.TenantID, trim(u.UAddress), "
                       "t.TLastName1, t.TFirstName1 FROM Tenants t JOIN Properties p ON p.PropID = t.TPropID "
                       "JOIN Owners o ON o.OwnerID = p.POwnerID JOIN Units u ON u.UTenantID = t.TenantID "
                       "WHERE t.TenantID = ? ORDER BY u.rowid LIMIT 1",
                       -1, SQLITE_PREPARE_PERSISTENT, &find, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> finalize(find, &sqlite3_finalize);
    if (!find) {
        std::fprintf(stderr, "bench_rent_review: %s\n", sqlite3_errmsg(db));
        return 1;
    }

    QList<QStringList> rows;
    const QList<QByteArray> lines = text.split('\n');
    rows.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].trimmed().split(',');
        if (f.size() < 16)
            continue;
        const QString customer = unquoted(f[15]);
        sqlite3_bind_int64(find, 1, customer.mid(1).toLongLong());
        if (sqlite3_step(find) == SQLITE_ROW) {
            const QString date = unquoted(f[2]);
            rows.append({u'O' + columnText(find, 0), columnText(find, 1), columnText(find, 2),
                         columnText(find, 3), columnText(find, 4),
                         columnText(find, 5) + QStringLiteral(", ") + columnText(find, 6), unquoted(f[7]),
                         date, unquoted(f[1]), date, QStringLiteral("ACH"), unquoted(f[3])});
        }
        sqlite3_reset(find);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    QDialog window;
    auto* view = new QTableView(&window);
    view->setModel(new PlainModel(std::move(rows), view));
    (new QHBoxLayout(&window))->addWidget(view);
    window.resize(1210, 760);
    window.exec();
    qApp->removeEventFilter(&paint);
    return report(paint);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool plainSide = argc == 4 && QByteArray(argv[1]) == "--plain";
    if (!plainSide && argc != 3) {
        std::fprintf(stderr, "usage: bench_rent_review FOLDER REPORT | --plain LEDGER REPORT\n");
        return 2;
    }
    const QString first = QString::fromLocal8Bit(argv[plainSide ? 2 : 1]);
    const QString reportPath = QString::fromLocal8Bit(argv[plainSide ? 3 : 2]);
    return plainSide ? plain(first, reportPath) : program(first, reportPath);
}
