/*
 * Lays the review list out as a paged report: a table of ten columns, a header on every page, and
 * a closing summary of count, total, deposit, remark and fee choices. PrintScreen first raises any
 * margin below half an inch. It then measures the row-number column from the row count and shares
 * the rest of the width among the other columns. Its drawRow and pageHeader lambdas share the
 * running y and the PrintedReview being filled, so a page break is newPage followed by pageHeader.
 */
#include "download_print.h"

#include "download_review.h"
#include "rent_posting.h"
#include "review_column.h"
#include "ui/grid_column.h"

#include <QFontMetrics>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// One printed column. Its share is not used for the row number, whose width is measured instead.
struct PrintColumn {
    int column; ///< review column, 0 for the row number
    int share;  ///< width in parts of the page
    bool right = false;
};

// The shares of the nine review columns add up to 102 parts; the row number's 4 is passed over.
constexpr std::array<PrintColumn, 10> printColumns{{{0, 4, true},
                                                    {DownloadColumnOID, 8},
                                                    {DownloadColumnTID, 5},
                                                    {DownloadColumnTenantName, 16},
                                                    {DownloadColumnAddress, 17},
                                                    {DownloadColumnAmount, 10, true},
                                                    {DownloadColumnDate, 14},
                                                    {DownloadColumnGatewayID, 10},
                                                    {DownloadColumnMethod, 12},
                                                    {DownloadColumnTransType, 10}}};

// Column 0 prints the row's own number. An amount that reads as money is printed in grid format.
// Everything else is printed trimmed.
QString cellText(const DownloadReview& review, int row, int column)
{
    if (column == 0)
        return QString::number(row);
    const QString text = review.cell(row, column);
    if (column == DownloadColumnAmount && !text.trimmed().isEmpty()) {
        // An amount that is not a number is printed as the report holds it, as the screen lists it.
        const std::optional<Currency> amount = reportAmount(text);
        return amount ? amount->toText(Currency::Format::Grid) : text.trimmed();
    }
    return text.trimmed();
}

} // namespace

PrintedReview PrintScreen(QPagedPaintDevice& device, const DownloadReview& review, const QDateTime& printedAt,
                          const std::function<void(int done, int total)>& progress,
                          const std::optional<QString>& depositBoxText)
{
    // Given box text wins, even when it trims to empty; otherwise the review's stored deposit text
    // is printed.
    const QString depositText = depositBoxText ? depositBoxText->trimmed() : review.depositText();
    PrintedReview printed;
    // A PDF writer starts without margins and some printers with very narrow ones: the report keeps
    // half an inch all round so that nothing is cut off or printed against the edge of the paper.
    const QMarginsF margins = device.pageLayout().margins(QPageLayout::Millimeter);
    constexpr qreal leastMargin = 12.7;
    if (margins.left() < leastMargin || margins.top() < leastMargin || margins.right() < leastMargin ||
        margins.bottom() < leastMargin)
        device.setPageMargins(
            QMarginsF(std::max(margins.left(), leastMargin), std::max(margins.top(), leastMargin),
                      std::max(margins.right(), leastMargin), std::max(margins.bottom(), leastMargin)),
            QPageLayout::Millimeter);
    QPainter painter(&device);
    // With no active painter nothing is drawn, and the result reports zero pages and no rows.
    if (!painter.isActive())
        return printed;
    QFont font(QStringLiteral("Sans Serif"), 8);
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetrics plainMetrics(font, &device);
    const QFontMetrics boldMetrics(boldFont, &device);
    painter.setFont(font);
    const QRect page = painter.viewport();
    const int lineHeight = plainMetrics.height() + 2;
    // Room between neighbouring columns, so that a right-aligned amount never runs into the date.
    const int gap = plainMetrics.horizontalAdvance(QStringLiteral("00"));
    // The row number's column is as wide as the last row's number, so that the columns stand at the
    // same place on every page and no number is ever cut short; the others share the rest.
    int widestDigit = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widestDigit = std::max(widestDigit, plainMetrics.horizontalAdvance(QChar::fromLatin1(digit)));
    // For 1234 rows, a widest digit of 6 and a gap of 12, with "#" narrower than 24, this gives 4
    // × 6 + 12 + 6 = 42. An empty list is measured as one digit.
    const int numberWidth = std::max(widestDigit * int(QString::number(std::max(review.count(), 1)).size()),
                                     boldMetrics.horizontalAdvance(QStringLiteral("#"))) +
                            gap + gap / 2;
    int totalShare = 0;
    for (std::size_t i = 1; i < printColumns.size(); ++i)
        totalShare += printColumns[i].share;
    const auto columnWidth = [&](std::size_t i) {
        // Integer division rounds each share down, so the columns may end a little short of the
        // right edge: with 900 to share, the amount's 10 of 102 parts is 88.
        return i == 0 ? numberWidth : (page.width() - numberWidth) * printColumns[i].share / totalShare;
    };

    const QList<GridColumn> gridColumns = DownloadReview::gridColumns();
    int y = 0;
    // cells needs one text per print column. Each box is inset by half a gap on both sides and
    // elided to fit, and only an elided row number counts as clipped.
    const auto drawRow = [&](const QStringList& cells, bool bold) {
        painter.setFont(bold ? boldFont : font);
        const QFontMetrics& metrics = bold ? boldMetrics : plainMetrics;
        int x = 0;
        for (std::size_t i = 0; i < printColumns.size(); ++i) {
            const int width = columnWidth(i);
            const QRect box(x + gap / 2, y, width - gap, lineHeight);
            const QString text = metrics.elidedText(cells[qsizetype(i)], Qt::ElideRight, box.width());
            if (i == 0 && text != cells[0])
                ++printed.clippedNumbers;
            painter.drawText(box, Qt::AlignVCenter | (printColumns[i].right ? Qt::AlignRight : Qt::AlignLeft),
                             text);
            x += width;
        }
        y += lineHeight;
    };
    // The title goes at the top left, with the print time and page number at the right of the same
    // strip. The page number is drawn before pages is counted, so the first page shows 1. y is
    // left below the captions, or below the title when they are left out.
    const auto pageHeader = [&](bool withCaptions) {
        QFont title = font;
        title.setPointSize(12);
        title.setBold(true);
        painter.setFont(title);
        const int titleHeight = QFontMetrics(title, &device).height();
        painter.drawText(QRect(0, 0, page.width(), titleHeight), Qt::AlignLeft,
                         QStringLiteral("Paywick Payment Download"));
        painter.setFont(font);
        painter.drawText(QRect(0, 0, page.width(), titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Printed %1 - page %2")
                             .arg(QLocale::c().toString(printedAt, QStringLiteral("M/d/yyyy h:mm AP")))
                             .arg(printed.pages + 1));
        y = titleHeight + lineHeight / 2;
        ++printed.pages;
        if (!withCaptions)
            return;
        QStringList captions;
        for (const PrintColumn& c : printColumns)
            captions.append(c.column == 0 ? QStringLiteral("#") : gridColumns[c.column - 1].caption);
        drawRow(captions, true);
        painter.drawLine(0, y, page.width(), y);
        y += 2;
    };

    pageHeader(true);
    for (int r = 1; r <= review.count(); ++r) {
        // Progress is reported every 256 rows, and once more at the end with the full count.
        if (progress && r % 256 == 0)
            progress(r, review.count());
        // A row that would cross the bottom starts a new page, with its captions first.
        if (y + lineHeight > page.height()) {
            device.newPage();
            pageHeader(true);
        }
        QStringList cells;
        for (const PrintColumn& c : printColumns)
            cells.append(cellText(review, r, c.column));
        drawRow(cells, false);
        printed.rows.append(cells.join(u'|'));
    }

    // The remark line adds the typed remark only for choice 2, the third of remarkChoices.
    const QStringList summary{
        review.paymentsCaption(), QStringLiteral("Total of Paywick Payments: ") + review.totalCaption(),
        review.createDeposit() ? QStringLiteral("Deposit number: ") + depositText
                               : QStringLiteral("No deposit is created"),
        QStringLiteral("Transaction remark: ") +
            DownloadReview::remarkChoices().value(review.remarkChoice()) +
            (review.remarkChoice() == 2 ? review.remarkText() : QString()),
        review.postMgmtFees() ? QStringLiteral("A management fee is posted on each rent income transaction.")
                              : QStringLiteral("No management fees are posted.")};
    // The summary stays on one page. Its lines plus one more line height, for the rule and the
    // space after it, must fit; otherwise it starts a new page without captions.
    if (y + lineHeight * (int(summary.size()) + 1) > page.height()) {
        device.newPage();
        pageHeader(false);
    }
    painter.drawLine(0, y, page.width(), y);
    y += lineHeight / 2;
    painter.setFont(font);
    for (const QString& line : summary) {
        painter.drawText(QRect(0, y, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (progress)
        progress(review.count(), review.count());
    return printed;
}
