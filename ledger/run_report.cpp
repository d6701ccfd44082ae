/*
 * Builds the report of one posting run from its run record and payments, and renders the same
 * pieces three ways. headerLines, the fixed column titles, paymentCells and totalLines are shared:
 * textLines pads them into fixed-width rows for the PDF, csv quotes them as comma-separated
 * values, and paymentLine joins one payment's cells with "|". Both writers pass their bytes to
 * save, and pdfOf lays the text lines out as a small PDF with its own cross-reference table.
 */
#include "run_report.h"

#include "base/file_error.h"
#include "journal.h"

#include <QSaveFile>

#include <algorithm>
#include <array>

namespace {

/// A CSV value as spreadsheets read it: quoted when it holds a comma, a quote or a line break.
QString csvValue(const QString& value)
{
    // A value with none of these four characters is returned as it is; otherwise each quote is
    // doubled and the whole value wrapped, so a"b becomes "a""b".
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void save(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit puts in place, so a failed open, a short
    // write or a failed commit leaves any earlier file as it was; each failure throws with the
    // file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(FileError::PathFileAccess,
                        QStringLiteral("The report could not be written (%1)").arg(file.errorString()), path);
}

/// A text in a PDF string: Latin-1, with the characters the format reserves escaped.
QByteArray pdfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A character above 255 has no single byte and is written as '?'.
        const char latin = u < 256 ? char(u) : '?';
        // Parentheses and the backslash delimit and escape PDF strings, so each gets a backslash:
        // a(b) becomes a\(b\).
        if (latin == '(' || latin == ')' || latin == '\\')
            out.append('\\');
        out.append(latin);
    }
    return out;
}

/// A plain PDF of fixed-width lines on landscape letter pages. The command line makes it without a
/// display or a font system, and a PDF reader or pdftotext reads its words back.
QByteArray pdfOf(const QStringList& lines)
{
    constexpr int linesPerPage = 52;
    constexpr int fontSize = 8;
    constexpr int leading = 10;
    // Objects are numbered from 1 in list order, so the catalog is 1, the page tree 2 and the font
    // 3, the numbers the fixed references "2 0 R" and "3 0 R" point at.
    QList<QByteArray> objects;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append(QByteArray()); // the page tree, once the pages are known
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    QList<int> pages;
    for (qsizetype first = 0; first < std::max<qsizetype>(lines.size(), 1); first += linesPerPage) {
        // Courier at 8 points with 10-point leading, starting 36 points in from the left and 36
        // below the top of the 612-point-high page; the ' operator moves down one line before
        // showing each string.
        QByteArray content = "BT /F1 " + QByteArray::number(fontSize) + " Tf " + QByteArray::number(leading) +
                             " TL 36 576 Td\n";
        for (qsizetype i = first; i < std::min<qsizetype>(first + linesPerPage, lines.size()); ++i)
            content += "(" + pdfText(lines[i]) + ") '\n";
        content += "ET";
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                       "\nendstream");
        // Right after an object is appended, the list's size is that object's number.
        const int contentObject = int(objects.size());
        objects.append(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 612] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents " +
            QByteArray::number(contentObject) + " 0 R >>");
        pages.append(int(objects.size()));
    }
    QByteArray kids;
    for (const int page : pages)
        kids += QByteArray::number(page) + " 0 R ";
    // The page tree is filled in only now, once every page's object number is known.
    objects[1] =
        "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages.size()) + " >>";

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // One entry per object plus the free entry 0; offsets are padded to ten digits, so offset 9 is
    // written 0000000009.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

RunReport::RunReport(const PostingRunRecord& run, QList<PostedPaymentRecord> payments)
    : m_run(run), m_payments(std::move(payments))
{
}

QStringList RunReport::headerLines() const
{
    QStringList lines{QStringLiteral("Paywick posting run %1 (%2)").arg(m_run.runId).arg(m_run.kind)};
    if (m_run.reversalOf != 0)
        lines.append(QStringLiteral("Reverses run: %1").arg(m_run.reversalOf));
    lines.append(QStringLiteral("Date: %1 to %2").arg(m_run.startedAt, m_run.finishedAt));
    lines.append(QStringLiteral("File: %1").arg(m_run.sourceFile));
    lines.append(QStringLiteral("SHA-256: %1").arg(m_run.sourceSha256));
    lines.append(QStringLiteral("Computer: %1  User: %2").arg(m_run.computer, m_run.userName));
    lines.append(QStringLiteral("Deposit: %1").arg(m_run.deposit));
    lines.append(QStringLiteral("Payments: %1  Total: %2")
                     .arg(m_run.payments)
                     .arg(m_run.total.toText(Currency::Format::Dollars)));
    if (!m_run.reversedBy.isEmpty())
        lines.append(QStringLiteral("Reversed by: %1").arg(m_run.reversedByText()));
    return lines;
}

QStringList RunReport::columnTitles()
{
    return {QStringLiteral("Payment"),    QStringLiteral("Date"), QStringLiteral("Payee"),
            QStringLiteral("Amount"),     QStringLiteral("Fee"),  QStringLiteral("Became"),
            QStringLiteral("Reversed by")};
}

QStringList RunReport::paymentCells(const PostedPaymentRecord& payment)
{
    // The payee cell shows the name from the host file when there is one, else the code such as
    // T12; a zero fee and an unreversed payment leave their cells empty.
    return {payment.reference,
            payment.paymentDate,
            payment.payeeName.isEmpty() ? payment.payee : payment.payeeName,
            payment.amount.toText(Currency::Format::Dollars),
            payment.fee.isZero() ? QString() : payment.fee.toText(Currency::Format::Dollars),
            payment.becameText(),
            payment.reversedBy == 0 ? QString() : QString::number(payment.reversedBy)};
}

QString RunReport::paymentLine(const PostedPaymentRecord& payment) const
{
    return paymentCells(payment).join(u'|');
}

QStringList RunReport::totalLines() const
{
    // The totals are summed from the payments held here, apart from the run record's own count and
    // total shown in the header.
    Currency total;
    Currency fees;
    int reversed = 0;
    for (const PostedPaymentRecord& payment : m_payments) {
        total += payment.amount;
        fees += payment.fee;
        if (payment.reversedBy != 0)
            ++reversed;
    }
    QStringList lines{QStringLiteral("Total of %1 payments: %2")
                          .arg(m_payments.size())
                          .arg(total.toText(Currency::Format::Dollars))};
    if (!fees.isZero())
        lines.append(QStringLiteral("Management fees: %1").arg(fees.toText(Currency::Format::Dollars)));
    if (reversed != 0)
        lines.append(QStringLiteral("Reversed payments: %1").arg(reversed));
    return lines;
}

QStringList RunReport::textLines() const
{
    // Each cell is cut to one less than its column's width so that columns stay apart: a
    // 30-character payee is cut to 25 and padded to 26. Amount and fee (columns 3 and 4) are
    // right-aligned with a trailing space.
    constexpr std::array widths{20, 20, 26, 14, 12, 18, 12};
    const auto row = [&](const QStringList& cells) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QString cell = cells[c].left(widths[std::size_t(c)] - 1);
            line += (c == 3 || c == 4) ? cell.rightJustified(widths[std::size_t(c)] - 1) + u' '
                                       : cell.leftJustified(widths[std::size_t(c)]);
        }
        // A row of nothing but spaces becomes an empty line.
        return line.trimmed().isEmpty() ? QString() : line;
    };
    QStringList lines = headerLines();
    lines.append(QString());
    lines.append(row(columnTitles()));
    for (const PostedPaymentRecord& payment : m_payments)
        lines.append(row(paymentCells(payment)));
    lines.append(QString());
    lines += totalLines();
    return lines;
}

QString RunReport::csv() const
{
    QStringList lines;
    const auto add = [&](const QStringList& cells) {
        QStringList values;
        for (const QString& cell : cells)
            values.append(csvValue(cell));
        lines.append(values.join(u','));
    };
    // Each header and total line is a row of one value, so a comma in it is quoted rather than
    // starting a new column.
    for (const QString& line : headerLines())
        add({line});
    add(columnTitles());
    for (const PostedPaymentRecord& payment : m_payments)
        add(paymentCells(payment));
    for (const QString& line : totalLines())
        add({line});
    // Every line ends in CR LF, the last one included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void RunReport::writeCsv(const QString& path) const
{
    save(path, csv().toUtf8());
}

void RunReport::writePdf(const QString& path) const
{
    save(path, pdfOf(textLines()));
}
