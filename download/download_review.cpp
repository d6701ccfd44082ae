#include "download_review.h"

#include "account_settings.h"
#include "base/csv_reader.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/file_error.h"
#include "base/text_file.h"
#include "base/vb_text.h"
#include "ledger/engine/database.h"
#include "ledger/engine/engine_error.h"
#include "ledger/engine/page_cache_size.h"
#include "ledger/engine/read_transaction.h"
#include "ledger/engine/recordset.h"
#include "ledger/engine/unit_of_work.h"
#include "ledger/host_queries.h"
#include "ledger/journal.h"
#include "rent_posting.h"
#include "ui/array_model.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <future>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QString paywick = QStringLiteral("Paywick");
const QString lastDownloadName = QStringLiteral("RM_Corvane_PaymentFile_LastDownload.csv");
const QString reportName = QStringLiteral("export.csv");
const QString skipped = QStringLiteral("SKIPPED");

/// The positions of the tenant join's fields that the review list shows.
struct TenantFields {
    int ownerId;
    int propId;
    int unitTenantId;
    int tenantId;
    int address;
    int firstName;
    int lastName;
};

/// A line with fewer fields than the report's sixteen: the host's "Subscript out of range".
class ShortLine : public std::runtime_error {
public:
    ShortLine() : std::runtime_error("Subscript out of range") {}
};

/// A quoted field still open at the end of the report: the rest of the file would be one field.
class UnclosedQuote : public std::runtime_error {
public:
    explicit UnclosedQuote(int line) : std::runtime_error("unclosed quote"), m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};

/// The tenant's name as the grid shows it: "Last, First", or the last name alone.
QString tenantName(const QString& first, const QString& last)
{
    return Vb::trim(first).isEmpty() ? last : last + QStringLiteral(", ") + first;
}

/// A line of the report named for the user: its line, Gateway ID, date (m/d/yyyy) and amount.
QString lineDescription(int line, const QString& gateway, const QString& date, const QString& amount)
{
    QString day = date.trimmed();
    if (const std::optional<FieldValue> read = paymentDate(date)) {
        const QDate d = read->type() == FieldValue::Type::Date ? read->toDate() : read->toDateTime().date();
        day = FieldValue::hostDateText(d);
    }
    const std::optional<Currency> money = reportAmount(amount);
    return QStringLiteral("Line %1, Gateway ID %2, %3, %4")
        .arg(line)
        .arg(gateway.trimmed(), day,
             money ? money->toText(Currency::Format::Dollars) : u'\'' + amount.trimmed() + u'\'');
}

void replaceFile(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from))
        throw FileError(FileError::FileNotFound, QStringLiteral("File not found"), from);
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("the report could not be copied into the folder of the payment files; "
                                       "the folder may be read-only or the disk full"),
                        to);
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        QFile::remove(part);
        throw FileError(
            FileError::PermissionDenied,
            QStringLiteral("the earlier copy of the report could not be replaced; it may be open in "
                           "another program or not be a file"),
            to);
    }
    if (!QFile::rename(part, to))
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("the report could not be copied into the folder of the payment files; "
                                       "the folder may be read-only or the disk full"),
                        to);
}

/// A failure in the words the user is shown: the engine's and the file system's with their detail.
QString failureText(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return engine->detail().isEmpty()
                   ? engine->description()
                   : engine->description() + QStringLiteral(" (") + engine->detail() + u')';
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        return file->description() + QStringLiteral(": ") + QDir::toNativeSeparators(file->path());
    return QString::fromLocal8Bit(error.what());
}

} // namespace

DownloadReview::DownloadReview(DownloadSettings settings, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_dialogs(dialogs),
      m_array(new ArrayModel(gridColumns(), this))
{
    connect(m_array, &ArrayModel::rowAboutToBeDeleted, this, &DownloadReview::onRowAboutToBeDeleted);
    connect(m_array, &ArrayModel::rowDeleted, this, &DownloadReview::onRowDeleted);
}

DownloadReview::~DownloadReview() = default;

QList<GridColumn> DownloadReview::gridColumns()
{
    const auto text = [](const char* caption, int twips) {
        return GridColumn{QString::fromLatin1(caption), {}, twips};
    };
    GridColumn amount = text("Amount", 1300);
    amount.format = GridColumn::Format::Currency;
    return {text("OID", 1050),
            text("PID", 600),
            text("UID", 600),
            text("TID", 600),
            text("Rental Unit Address", 2500),
            text("Tenant Name", 2100),
            amount,
            text("Date", 2050),
            text("Gateway ID", 1300),
            text("Deposit Date", 2050),
            text("Method", 1650),
            text("Trans Type", 1000)};
}

QStringList DownloadReview::remarkChoices()
{
    return {QStringLiteral("Use standard 'default' REMARK entered under 'Preferences'."),
            QStringLiteral("Use the 'Method' column entry for the Remark."),
            QStringLiteral("Use this Remark: ")};
}

QString DownloadReview::cell(int row, int column) const
{
    return m_array->cell(row, column);
}

QString DownloadReview::userDownloadFolder(const QString& userName)
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Users\\") + userName + QStringLiteral("\\Downloads");
#else
    (void)userName;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
#endif
}

QString DownloadReview::paymentFolder() const
{
    return m_settings.onVirtualServer ? m_settings.downloadFolder : m_settings.workFolder;
}

bool DownloadReview::isMatched(int row) const
{
    const QString oid = cell(row, DownloadColumnOID);
    return !oid.isEmpty() && oid != skipped;
}

bool DownloadReview::isPostable(int row) const
{
    return isMatched(row) && rowProblem(row, nullptr).isEmpty();
}

void DownloadReview::report(int step, int total)
{
    if (m_progress && (step % 256 == 0 || step == total))
        m_progress(step, total);
}

void DownloadReview::disableActions()
{
    m_actionsEnabled = false;
    emit changed();
}

void DownloadReview::setCountCaption()
{
    m_paymentsCaption = QStringLiteral("Number of Paywick Payments: ") + QString::number(m_count);
}

DownloadReview::LoadOutcome DownloadReview::load()
{
    m_choices.createDeposit = true;
    m_posted = false;
    m_postingAborted = false;
    emit changed();
    LoadOutcome outcome = LoadOutcome::Failed;
    try {
        QString workingCopy;
        const LoadOutcome located = locateReport(&workingCopy);
        if (located != LoadOutcome::Loaded)
            return located;
        return readReport(workingCopy);
    } catch (const UnansweredPrompt&) {
        throw;
    } catch (const UnclosedQuote& error) {
        m_dialogs.message(QStringLiteral("There is a problem in the Paywick Payment File %1:\rline %2: a "
                                         "quoted field is not closed")
                              .arg(QDir::toNativeSeparators(m_reportPath))
                              .arg(error.line()),
                          paywick, Dialogs::Icon::Information);
    } catch (const ShortLine& error) {
        m_dialogs.message(
            QStringLiteral("There is a problem in the Paywick Payment File. Please contact support for "
                           "assistance.") +
                QString::fromLatin1(error.what()) + QStringLiteral(" 9"),
            paywick, Dialogs::Icon::Information);
    } catch (const FileError& error) {
        // The host passes a vanished file over in silence; the user is told which file is gone.
        if (error.number() == FileError::FileNotFound) {
            m_dialogs.message(QStringLiteral("Could not find the payment file: ") +
                                  QDir::toNativeSeparators(error.path()),
                              paywick, Dialogs::Icon::Information);
            outcome = LoadOutcome::FileMissing;
        } else {
            unexpectedLoadError(error);
        }
    } catch (const std::exception& error) {
        unexpectedLoadError(error);
    }
    // Rows read before the failure are never offered for posting.
    m_array->resize(0);
    m_array->rebind();
    m_count = 0;
    disableActions();
    return outcome;
}

void DownloadReview::unexpectedLoadError(const std::exception& error)
{
    int number = 0;
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        number = engine->number();
    else if (const auto* file = dynamic_cast<const FileError*>(&error))
        number = file->number();
    // The number stays for support; the line under it says which file and why, in plain words.
    QString text = QStringLiteral("Unexpected error in payment file: %1 - ").arg(number);
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        text += file->description() + QStringLiteral("\rFile: ") + QDir::toNativeSeparators(file->path());
    else
        text += failureText(error);
    m_dialogs.message(text, QStringLiteral("Payment File Download"), Dialogs::Icon::Information);
}

bool DownloadReview::isReadableReport(const QString& path)
{
    // A pipe or a device named export.csv would be read forever, or hold no report at all.
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(path.toStdU16String()), error);
    if (error || status.type() == std::filesystem::file_type::regular ||
        status.type() == std::filesystem::file_type::not_found)
        return true;
    m_dialogs.message(QStringLiteral("No valid file was selected\rThe payment file %1 is not a regular file, "
                                     "so it cannot be read.")
                          .arg(QDir::toNativeSeparators(path)),
                      paywick, Dialogs::Icon::Information);
    return false;
}

DownloadReview::LoadOutcome DownloadReview::locateReport(QString* workingCopy)
{
    if (!m_settings.onVirtualServer) {
        // A browser names a second download "export (1).csv": the second filter lists it too.
        const std::optional<QString> chosen = m_dialogs.openFile(
            QStringLiteral("Please select a rawlogs 'export.csv' file to use:"),
            QStringLiteral("Export File (export.csv)|export.csv|Export Files (export*.csv)|export*.csv|"),
            m_settings.workFolder);
        const QString path = chosen ? Vb::trim(*chosen) : QString();
        QString why;
        if (path.isEmpty())
            why = QStringLiteral("No file was chosen.");
        else if (!path.contains(u"export"))
            why = QStringLiteral("The name of the file must contain 'export' in lower case.");
        else if (Vb::right(path, 3) != u"csv")
            why = QStringLiteral("The name of the file must end in 'csv' in lower case.");
        if (!why.isEmpty()) {
            m_dialogs.message(QStringLiteral("No valid file was selected\r") + why, paywick,
                              Dialogs::Icon::Information);
            return LoadOutcome::NoValidFile;
        }
        if (!isReadableReport(path))
            return LoadOutcome::NoValidFile;
        m_reportPath = path;
        *workingCopy = QDir(m_settings.workFolder).filePath(m_settings.tenantPaymentsFile);
        replaceFile(path, *workingCopy);
        return LoadOutcome::Loaded;
    }

    const Dialogs::Answer answer = m_dialogs.ask(
        QStringLiteral(
            "You are using the Rentmoor Virtual Server, so you'll need to download the Rawlogs "
            "'export.csv' file from the online Corvane Virtual Terminal FIRST, which is opened from "
            "the Main Menu of this Paywick screen. Be sure you have done that prior to running this "
            "screen. Do you want to continue?"),
        paywick, Dialogs::Buttons::YesNo);
    if (answer != Dialogs::Answer::Yes)
        return LoadOutcome::Declined;
    const QDir folder(m_settings.downloadFolder);
    if (!QFileInfo::exists(folder.filePath(reportName))) {
        m_dialogs.message(
            QStringLiteral("Didn't find export.csv file in the download folder. Be sure it is named "
                           "'export.csv' (not 'export.csv(1)', etc.)"),
            paywick, Dialogs::Icon::None);
        return LoadOutcome::FileMissing;
    }
    if (!isReadableReport(folder.filePath(reportName)))
        return LoadOutcome::NoValidFile;
    m_reportPath = folder.filePath(reportName);
    *workingCopy = folder.filePath(m_settings.tenantPaymentsFile);
    replaceFile(m_reportPath, *workingCopy);
    return LoadOutcome::Loaded;
}

DownloadReview::LoadOutcome DownloadReview::readReport(const QString& workingCopy)
{
    // The report is read a line at a time and decoded a piece at a time: a long report is never held
    // as parsed lines or as text all at once.
    const QByteArray bytes = TextFile::readBytes(workingCopy);
    // The run's record names the bytes that were read; they are hashed beside the matching.
    std::future<QString> sha256 = std::async(std::launch::async, [&bytes] {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    });
    const auto blank = [](const Csv::Record& record) { return Vb::trim(record.fields.join(u',')).isEmpty(); };
    const int lastLine = int(Csv::Reader::count(QByteArrayView(bytes))) - 1;
    const QList<Csv::Record> records =
        lastLine < 2 ? Csv::records(TextFile::decode(bytes)) : QList<Csv::Record>();
    // An open quote swallows the line breaks after it, so the report may seem to hold fewer lines
    // than it does: the open quote is what the user has to mend.
    if (lastLine == 1 && records[1].unclosed)
        throw UnclosedQuote(records[1].line);
    if (lastLine < 2) {
        m_sourceSha256 = sha256.get();
        m_dialogs.message(
            QStringLiteral("There were no tenant payments found to process, or there was invalid "
                           "data in the payment file. Please try again later."),
            QStringLiteral("Rentmoor Paywick"), Dialogs::Icon::Information);
        // The report's format counts a payment only when a line break follows it; a lone last
        // payment without one is real money that is not read, and the user is told so.
        if (lastLine == 1 && !blank(records[1]))
            m_dialogs.message(QStringLiteral("The payment file holds one payment line with no line break "
                                             "after it, and that line was not read. Add a line break at "
                                             "the end of the file and load it again."),
                              paywick, Dialogs::Icon::Information);
        QFile::remove(workingCopy);
        m_count = 0;
        disableActions();
        return LoadOutcome::NoPayments;
    }

    // The look-ups of the whole report share one read of the file; the lines passed over are listed
    // only after it is let go, so no message waits while the host is kept from committing.
    const PageCacheSize lookupCache(*m_settings.db, 4096);
    ReadTransaction reads(*m_settings.db);
    Recordset tenants = m_settings.db->openRecordset(HostQueries::tenantJoin(), RecordsetType::Dynaset);
    // The fields every matched line shows, found among the join's columns once, at the first match.
    std::optional<TenantFields> fields;
    const auto positions = [&]() -> const TenantFields& {
        if (!fields) {
            const auto at = [&](const char* name) { return tenants.fieldIndex(QString::fromLatin1(name)); };
            fields = TenantFields{at("POwnerID"), at("PropID"),      at("UTenantID"), at("TenantID"),
                                  at("UAddress"), at("TFirstName1"), at("TLastName1")};
        }
        return *fields;
    };
    // The journal may hold an ID as an earlier report wrote it (" 0555"); it is compared as the
    // report's IDs are.
    QHash<QString, JournalEntry> postedBefore;
    {
        const QHash<QString, JournalEntry> entries =
            Journal(*m_settings.db, m_settings.workFolder, Journal::Use::Read)
                .entries(QString::fromLatin1(Journal::RentKind));
        postedBefore.reserve(entries.size());
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            postedBefore.insert(gatewayKey(it.key()), it.value());
    }

    // The load fills the cells up to Trans Type; the list keeps no room for the empty ones after it.
    QList<QStringList> rows(lastLine, QStringList(DownloadColumnTransType));
    QList<int> rowLines(lastLine, 0);
    QStringList invalidTenantLines;
    QStringList notApprovedLines;
    QStringList repeatedLines;
    QStringList postedBeforeLines;
    QSet<QString> gateways;
    int count = lastLine;
    int emptyIndex = 0;
    int emptyLine = 0;
    Csv::FileReader reader(bytes);
    Csv::Record record;
    reader.next(&record); // the header
    for (int i = 1; i <= lastLine; ++i) {
        report(i, lastLine);
        // The cells keep only what they show: the whole report's fields at once would cost a
        // 100,000-line report over a hundred megabytes.
        if (!reader.next(&record)) {
            // The lines were counted in the bytes and are read from the text; should the two ever
            // disagree, the list ends at the last line read and never shows that line twice.
            count = i - 1;
            break;
        }
        rowLines[i - 1] = record.line;
        // A carriage return alone is the empty line of a report whose lines end in CR LF.
        if (record.empty) {
            --count;
            emptyIndex = i;
            emptyLine = record.line;
            break;
        }
        if (record.unclosed)
            throw UnclosedQuote(record.line);
        const QStringList& f = record.fields;
        if (f.size() < 16)
            throw ShortLine();
        QStringList& row = rows[i - 1];
        const auto skip = [&](const QString& method) {
            row[DownloadColumnOID - 1] = skipped;
            row[DownloadColumnAmount - 1] = QStringLiteral("0");
            row[DownloadColumnDate - 1] = f[2];
            row[DownloadColumnGatewayID - 1] = f[1];
            row[DownloadColumnMethod - 1] = method;
        };
        // Built only for a line passed over: reading the date and amount of every line would cost
        // a long report seconds.
        const auto passedOver = [&] { return lineDescription(record.line, f[1], f[2], f[7]); };

        if (Vb::left(f[15], 1) != u"T") {
            invalidTenantLines.append(passedOver());
            skip(skipped);
            continue;
        }
        const QString tenantNumber = Vb::valText(Vb::trim(Vb::mid(f[15], 2)));
        m_criterion = QStringLiteral("Val(TenantID) = '") + tenantNumber + u'\'';
        tenants.findFirst(m_criterion);

        if (Vb::trim(f[3]) != u"SALE" || Vb::trim(f[4]) != u"0" || Vb::trim(f[6]) != u"Y") {
            notApprovedLines.append(passedOver());
            continue;
        }
        // A payment that the journal knows, or that stands earlier in this report, is never posted
        // again. An ID that cannot name a payment stays in the list, unposted, and is listed below.
        const bool identified = gatewayIdProblem(f[1]).isEmpty();
        const QString key = gatewayKey(f[1]);
        if (const auto known = postedBefore.constFind(key); identified && known != postedBefore.cend()) {
            skip(QStringLiteral("POSTED BEFORE"));
            const QString who = tenants.noMatch() ? known->payee
                                                  : tenantName(tenants.field(positions().firstName).toText(),
                                                               tenants.field(positions().lastName).toText()) +
                                                        QStringLiteral(" (") + known->payee + u')';
            postedBeforeLines.append(passedOver() + QStringLiteral(": ") + who + QStringLiteral(", posted ") +
                                     known->postedAt);
            continue;
        }
        if (identified && gateways.contains(key)) {
            repeatedLines.append(passedOver());
            skip(skipped);
            continue;
        }
        if (tenants.noMatch()) {
            invalidTenantLines.append(passedOver());
            skip(skipped);
            continue;
        }
        if (identified)
            gateways.insert(key);

        const TenantFields& at = positions();
        const auto field = [&](int position) { return Vb::trim(tenants.field(position).toText()); };
        row[DownloadColumnOID - 1] = u'O' + field(at.ownerId);
        row[DownloadColumnPID - 1] = field(at.propId);
        row[DownloadColumnUID - 1] = field(at.unitTenantId);
        row[DownloadColumnTID - 1] = field(at.tenantId);
        row[DownloadColumnAddress - 1] = field(at.address);
        row[DownloadColumnTenantName - 1] =
            tenantName(tenants.field(at.firstName).toText(), tenants.field(at.lastName).toText());
        row[DownloadColumnAmount - 1] = f[7];
        row[DownloadColumnDate - 1] = f[2];
        row[DownloadColumnGatewayID - 1] = f[1];
        row[DownloadColumnDepositDate - 1] = f[2];
        row[DownloadColumnMethod - 1] = QStringLiteral("ACH");
        row[DownloadColumnTransType - 1] = f[3];
    }

    reads.release();
    m_sourceSha256 = sha256.get();

    // The lines after an empty one are not read, only counted for the message below.
    int unread = 0;
    if (emptyIndex > 0)
        while (reader.next(&record))
            unread += blank(record) ? 0 : 1;

    // The grid shows rows 1 to N, so that a row deleted there is always one that N counts.
    rows.resize(count);
    m_array->setRows(std::move(rows));
    m_array->rebind();
    m_rowLines = rowLines.mid(0, count);
    m_deleted.clear();
    m_count = count;
    m_choices.remarkChoice = 0;
    setCountCaption();
    // The total and the rows that cannot be posted come from one reading of the rows.
    QStringList unpostable;
    if (m_count > 0)
        setTotal(sumRows(&unpostable));
    emit changed();

    if (emptyIndex > 0) {
        if (unread > 0)
            m_dialogs.message(
                QStringLiteral("Line %1 of the payment file is empty, so the %2 line(s) after it "
                               "were not read. Remove the empty line from the file and load it "
                               "again; payments posted before are skipped.")
                    .arg(emptyLine)
                    .arg(unread),
                paywick, Dialogs::Icon::Information);
    }
    // One box per reason, however many lines a long report passes over.
    const auto listPassedOver = [this](const QString& reason, const QStringList& lines) {
        if (!lines.isEmpty())
            m_dialogs.listMessage(reason, lines, {}, paywick, Dialogs::Icon::Information);
    };
    listPassedOver(QStringLiteral("Line skipped because of invalid T#"), invalidTenantLines);
    listPassedOver(QStringLiteral("This item was skipped because it didn't pass the approval test "
                                  "(SALE, VOIDED, APPROVED)"),
                   notApprovedLines);
    listPassedOver(QStringLiteral("Line skipped because its Gateway ID is already in the list"),
                   repeatedLines);
    if (!postedBeforeLines.isEmpty())
        m_dialogs.listMessage(
            QStringLiteral(
                "These payments in the payment file were posted before and will not be posted again:"),
            postedBeforeLines,
            QStringLiteral("They are shown as POSTED BEFORE and add nothing to the total."), paywick,
            Dialogs::Icon::Information);
    if (!unpostable.isEmpty())
        m_dialogs.listMessage(QStringLiteral("These payments cannot be posted:"), unpostable,
                              QStringLiteral("They stay in the list but add nothing to the total and are not "
                                             "posted. Correct them in the report and load it again to post "
                                             "them."),
                              paywick, Dialogs::Icon::Information);
    return LoadOutcome::Loaded;
}

QString DownloadReview::postingProblem(int row) const
{
    return rowProblem(row, nullptr);
}

QString DownloadReview::rowProblem(int row, Currency* amount) const
{
    // The texts are built only for a row that has a problem: a long list has few of them, and the
    // load and every deletion read all of its rows.
    const QString gateway = cell(row, DownloadColumnGatewayID);
    const QString idProblem = gatewayIdProblem(gateway);
    const auto line = [this, row] { return QStringLiteral("Line %1").arg(reportLine(row)); };
    if (!idProblem.isEmpty())
        return line() + QStringLiteral(": ") + idProblem;
    const QString amountText = cell(row, DownloadColumnAmount);
    const std::optional<Currency> read = reportAmount(amountText);
    if (read && !read->isZero()) {
        if (amount)
            *amount = read->abs();
        return {};
    }
    const QString named = line() + QStringLiteral(", Gateway ID ") + gateway.trimmed() + QStringLiteral(": ");
    if (!read)
        return named + QStringLiteral("the amount '%1' is not a number").arg(amountText);
    return named + QStringLiteral("the amount '%1' is zero").arg(amountText);
}

QStringList DownloadReview::unpostableLines() const
{
    QStringList lines;
    sumRows(&lines);
    return lines;
}

Currency DownloadReview::sumRows(QStringList* unpostable) const
{
    Currency total;
    for (int r = 1; r <= m_count; ++r) {
        if (!isMatched(r))
            continue;
        Currency amount;
        if (const QString problem = rowProblem(r, &amount); problem.isEmpty())
            total += amount;
        else if (unpostable)
            unpostable->append(problem);
    }
    return total;
}

int DownloadReview::reportLine(int row) const
{
    return m_rowLines.value(row - 1);
}

void DownloadReview::TransactionTotal()
{
    if (m_count <= 0)
        return;
    setTotal(sumRows(nullptr));
}

void DownloadReview::setTotal(Currency total)
{
    // A line that cannot be posted adds nothing: the total is what the posting pays.
    m_total = total;
    m_totalCaption = total.toText(Currency::Format::Dollars);
    emit changed();
}

void DownloadReview::deleteRow(int row)
{
    if (row < 1 || row > m_count)
        return;
    m_array->deleteRowByUser(row - 1);
}

void DownloadReview::onRowAboutToBeDeleted(int row)
{
    QStringList cells;
    for (int c = 1; c <= DownloadColumnCount; ++c)
        cells.append(cell(row, c));
    m_deleted.append({row, cells, reportLine(row)});
}

void DownloadReview::onRowDeleted(int row)
{
    if (row >= 1 && row <= m_rowLines.size())
        m_rowLines.removeAt(row - 1);
    --m_count;
    setCountCaption();
    TransactionTotal();
    if (m_count == 0)
        emptiedList();
    emit changed();
}

bool DownloadReview::undoDelete()
{
    if (m_deleted.isEmpty() || m_posted)
        return false;
    const DeletedRow last = m_deleted.takeLast();
    if (m_count == 0) {
        // The list was emptied by this deletion and its working copy put aside: it takes its name back.
        const QDir folder(paymentFolder());
        const QString copy = folder.filePath(m_settings.tenantPaymentsFile);
        const QString kept = folder.filePath(lastDownloadName);
        if (QFileInfo::exists(kept) && !QFileInfo::exists(copy) && !QFile::rename(kept, copy)) {
            m_deleted.append(last);
            m_dialogs.message(QStringLiteral("Could not rename the payment file %1 to %2")
                                  .arg(QDir::toNativeSeparators(kept), m_settings.tenantPaymentsFile),
                              paywick, Dialogs::Icon::Information);
            return false;
        }
        m_actionsEnabled = true;
    }
    const int at = std::clamp(last.row, 1, m_count + 1);
    m_array->insertRow(at, last.cells);
    m_rowLines.insert(at - 1, last.line);
    ++m_count;
    setCountCaption();
    TransactionTotal();
    emit changed();
    return true;
}

void DownloadReview::deleteAll()
{
    if (m_dialogs.ask(
            QStringLiteral("Are you SURE you want to permanently erase all of the Paywick downloads? "
                           "These downloads have been processed, but have not been posted to the "
                           "Rentmoor. Be sure to print the screen before deleting."),
            paywick, Dialogs::Buttons::YesNoDefaultNo) != Dialogs::Answer::Yes)
        return;
    m_array->resize(0);
    m_array->rebind();
    m_count = 0;
    m_rowLines.clear();
    // The export files may be gone with the list: what Delete ALL erased is not brought back.
    m_deleted.clear();
    emptiedList();
}

void DownloadReview::emptiedList()
{
    const QDir folder(paymentFolder());
    if (m_settings.onVirtualServer) {
        const QStringList reports = folder.entryList({QStringLiteral("export*.csv")}, QDir::Files);
        if (reports.isEmpty()) {
            m_dialogs.message(QStringLiteral("There are no export files to delete"), paywick,
                              Dialogs::Icon::Information);
        } else {
            for (const QString& name : reports)
                QFile::remove(folder.filePath(name));
            m_dialogs.message(QStringLiteral("All export files deleted"), paywick,
                              Dialogs::Icon::Information);
        }
    }
    // One file is left behind: the list just emptied, for whoever has to post it by hand.
    const QString copy = folder.filePath(m_settings.tenantPaymentsFile);
    const QString last = folder.filePath(lastDownloadName);
    if (QFileInfo::exists(copy)) {
        if (QFileInfo::exists(last))
            QFile::remove(last);
        if (!QFile::rename(copy, last))
            m_dialogs.message(QStringLiteral("Could not rename the payment file %1 to %2")
                                  .arg(QDir::toNativeSeparators(copy), lastDownloadName),
                              paywick, Dialogs::Icon::Information);
    }
    m_actionsEnabled = false;
    m_paymentsCaption = QStringLiteral("Number of Paywick Payments: 0");
    m_totalCaption = QStringLiteral("0");
    m_total = Currency();
    emit changed();
}

bool DownloadReview::setDepositText(const QString& text)
{
    m_choices.depositText = Vb::trim(text);
    emit changed();
    if (!m_choices.depositText.isEmpty() && !Vb::isNumeric(m_choices.depositText)) {
        m_dialogs.message(QStringLiteral("Please enter a number only for the Deposit Number"),
                          QStringLiteral("Create Deposit"), Dialogs::Icon::Information);
        return false;
    }
    // The ledger keeps the deposit number as a long integer; a longer number would be stored as
    // another number, or one the host program cannot read back.
    const double number = Vb::val(m_choices.depositText);
    if (number > std::numeric_limits<std::int32_t>::max() ||
        number < std::numeric_limits<std::int32_t>::min()) {
        m_dialogs.message(QStringLiteral("The Deposit Number is too large. It has to be a number of at most "
                                         "2147483647"),
                          QStringLiteral("Create Deposit"), Dialogs::Icon::Information);
        return false;
    }
    return true;
}

void DownloadReview::setRemarkChoice(int choice)
{
    if (choice < 0 || choice > 2)
        return;
    m_choices.remarkChoice = choice;
    emit changed();
}

DownloadReview::UpdateOutcome DownloadReview::updateLedgers()
{
    if (m_choices.createDeposit && Vb::trim(m_choices.depositText).isEmpty()) {
        m_dialogs.message(
            QStringLiteral("You MUST enter a Deposit Number if you are creating a deposit. It has to "
                           "be a number only, possibly from today's date"),
            paywick, Dialogs::Icon::Information);
        return UpdateOutcome::DepositNumberMissing;
    }
    // The number goes on every rent row as its check number even without a deposit, so a text the
    // box refused is never posted, ticked or not.
    if (!Vb::trim(m_choices.depositText).isEmpty() && !setDepositText(m_choices.depositText))
        return UpdateOutcome::DepositNumberMissing;

    m_postingAborted = false;
    const auto accountMessage = [](const char* kind, const char* consequence) {
        return QStringLiteral(
                   "You do not have a valid Account Category set up for '%1'. %2 Please check your "
                   "Account Category and Account Default settings under 'Preferences' from the "
                   "Rentmoor Main Menu.")
            .arg(QString::fromLatin1(kind), QString::fromLatin1(consequence));
    };
    const char* nothingPosted = "Nothing was posted to the Rentmoor Ledgers.";
    if (!isValidAccountCategory(m_settings.accounts.rentIncomeCategory)) {
        m_dialogs.message(accountMessage("Rent Income", nothingPosted), paywick, Dialogs::Icon::None);
        m_postingAborted = true;
        return UpdateOutcome::AccountInvalid;
    }
    if (!isValidAccountCategory(m_settings.accounts.lateFeeCategory)) {
        m_dialogs.message(accountMessage("Late Fee Received", nothingPosted), paywick, Dialogs::Icon::None);
        m_postingAborted = true;
        return UpdateOutcome::AccountInvalid;
    }
    const bool feeAccountMissing =
        m_choices.postMgmtFees && !isValidAccountCategory(m_settings.accounts.mgmtFeeCategory);

    QList<RentRow> rows;
    for (int r = 1; r <= m_count; ++r) {
        if (!isPostable(r))
            continue;
        // The cells are shared with the list, not copied: a long report is held once.
        rows.append(RentRow{r, m_array->rowCells(r)});
    }
    if (rows.isEmpty()) {
        m_dialogs.message(
            QStringLiteral("No payment in the list can be posted: every row is empty, SKIPPED or "
                           "POSTED BEFORE. Nothing was posted to the Rentmoor Ledgers."),
            paywick, Dialogs::Icon::Information);
        return UpdateOutcome::NothingToPost;
    }
    // A date read another way round would post the payment on another day; the run stops before
    // anything is written.
    QStringList badDates;
    for (const RentRow& row : rows)
        if (!paymentDate(row.cell(DownloadColumnDate)))
            badDates.append(QStringLiteral("Line %1, Gateway ID %2: the date '%3' is not month/day/year")
                                .arg(reportLine(row.row))
                                .arg(row.cell(DownloadColumnGatewayID).trimmed(),
                                     row.cell(DownloadColumnDate).trimmed()));
    if (!badDates.isEmpty()) {
        m_dialogs.listMessage({}, badDates, {}, paywick, Dialogs::Icon::Information);
        m_postingAborted = true;
        return UpdateOutcome::InvalidData;
    }
    // The button posts real money at once: the user confirms what is about to be written.
    QString question = QStringLiteral("Post %1 payments totalling %2 to the Rentmoor ledgers")
                           .arg(rows.size())
                           .arg(m_total.toText(Currency::Format::Dollars));
    if (m_choices.createDeposit)
        question += QStringLiteral(", with deposit ") + Vb::trim(m_choices.depositText);
    if (m_dialogs.ask(question + u'?', paywick, Dialogs::Buttons::YesNoDefaultNo, Dialogs::Icon::Question) !=
        Dialogs::Answer::Yes)
        return UpdateOutcome::NotConfirmed;

#ifdef __GLIBC__
    // The load's report pieces were freed in large blocks, after which the C library keeps up to
    // twice the largest of them unreturned; given back now, the posting's rows do not stack on it.
    malloc_trim(0);
#endif
    RentPostingChoices choices = m_choices;
    choices.accounts = m_settings.accounts;
    choices.postMgmtFees = choices.postMgmtFees && !feeAccountMissing;
    RentPostingResult result;
    try {
        Journal journal(*m_settings.db, m_settings.workFolder);
        journal.beginRun({QString::fromLatin1(Journal::RentRun), m_reportPath,
                          m_choices.createDeposit ? Vb::valText(Vb::trim(m_choices.depositText)) : QString(),
                          0, m_sourceSha256});
        // The rents, balances, fees, journal entries, the run and the deposit land together or not
        // at all.
        UnitOfWork unit(*m_settings.db);
        result = PostRentPayments(*m_settings.db, journal, rows, choices, m_progress);
        if (!result.invalidRow) {
            if (m_choices.createDeposit) {
                QList<std::int64_t> splitIds;
                const std::int64_t depositId = CreateDeposit(*m_settings.db, rows, choices, &splitIds);
                recordDepositEffects(journal, result, depositId, splitIds);
            }
            unit.commit();
            qCInfo(lcDownload).noquote()
                << "rent posting:" << rows.size() << "payments posted, total" << totalCaption() << "-"
                << (m_choices.createDeposit
                        ? QStringLiteral("deposit %1").arg(Vb::trim(m_choices.depositText))
                        : QStringLiteral("no deposit"));
        }
    } catch (const UnansweredPrompt&) {
        throw;
    } catch (const std::exception& error) {
        if (m_progress)
            m_progress(1, 1);
        qCWarning(lcDownload).noquote() << "rent posting stopped, nothing posted:" << failureText(error);
        m_dialogs.message(
            QStringLiteral("Nothing was posted to the Rentmoor Ledgers: %1").arg(failureText(error)), paywick,
            Dialogs::Icon::Exclamation);
        m_postingAborted = true;
        return UpdateOutcome::Failed;
    }
    if (m_progress)
        m_progress(1, 1);
    if (result.invalidRow) {
        m_dialogs.message(
            QStringLiteral("Invalid data in file. You must edit the 'export.csv' file for remove any "
                           "invalid tenants in the file."),
            paywick, Dialogs::Icon::None);
        m_postingAborted = true;
        return UpdateOutcome::InvalidData;
    }
    if (feeAccountMissing)
        m_dialogs.message(accountMessage("Management Fee", "The management fee was not posted."), paywick,
                          Dialogs::Icon::None);
    if (!result.feesNotPosted.isEmpty())
        m_dialogs.listMessage(
            QStringLiteral("These management fees were not posted because the owner was not found:"),
            result.feesNotPosted, QStringLiteral("Post them by hand."), paywick, Dialogs::Icon::Information);
    if (const QStringList unposted = unpostableLines(); !unposted.isEmpty())
        m_dialogs.listMessage(QStringLiteral("These payments were not posted:"), unposted,
                              QStringLiteral("Correct them in the report and load it again to post them."),
                              paywick, Dialogs::Icon::Information);
    m_dialogs.message(QStringLiteral("Your Rentmoor Ledgers are now updated."),
                      QStringLiteral("Rentmoor Paywick"), Dialogs::Icon::Information);
    tidyAfterPosting();
    m_deleted.clear();
    m_actionsEnabled = false;
    m_posted = true;
    emit changed();
    return UpdateOutcome::Posted;
}

void DownloadReview::tidyAfterPosting()
{
    const QDir folder(paymentFolder());
    if (QFileInfo::exists(folder.filePath(reportName))) {
        m_dialogs.message(
            QStringLiteral("Your previous 'export.csv' file has been deleted so that you can download "
                           "a new one next time"),
            paywick, Dialogs::Icon::Information);
        for (const QString& name : folder.entryList({QStringLiteral("export*.csv")}, QDir::Files))
            QFile::remove(folder.filePath(name));
    }
    const QDate today = QDate::currentDate();
    const QString dated =
        Vb::left(m_settings.tenantPaymentsFile, m_settings.tenantPaymentsFile.size() - 4) +
        QStringLiteral("-%1-%2-%3.csv").arg(today.year()).arg(today.month()).arg(today.day());
    if (QFileInfo::exists(folder.filePath(dated)))
        QFile::remove(folder.filePath(dated));
    if (!QFile::rename(folder.filePath(m_settings.tenantPaymentsFile), folder.filePath(dated)))
        m_dialogs.message(
            QStringLiteral("Could not rename the payment file %1 to %2")
                .arg(QDir::toNativeSeparators(folder.filePath(m_settings.tenantPaymentsFile)), dated),
            paywick, Dialogs::Icon::Information);
}

bool DownloadReview::mayClose()
{
    if (m_posted || m_count < 1)
        return true;
    return m_dialogs.ask(
               QStringLiteral("You are trying to leave without updating your TENANT LEDGERS. Are you "
                              "SURE you want to exit WITHOUT POSTING these transactions?"),
               QStringLiteral("Paywick Transaction Posting"),
               Dialogs::Buttons::YesNoDefaultNo) == Dialogs::Answer::Yes;
}
