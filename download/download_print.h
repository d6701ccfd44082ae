#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

class DownloadReview;
class QPagedPaintDevice;

/// What the print of the review list put on paper: its pages and its lines, one per row.
struct PrintedReview {
    int pages = 0;
    QStringList rows;
    /// Row numbers that did not fit their column and were shortened: none, however long the list.
    int clippedNumbers = 0;
};

/// The screen print of frmDownload: the rows with their amounts, the count and total, the deposit,
/// the remark choice and the date, laid out as a report over as many pages as the rows need.
/// Draws onto any paged device: the printer the print dialog chose, or a PDF writer.
/// A long list reports its progress, how many of how many rows are drawn, as it goes. The deposit
/// number printed is the box's text as the screen shows it now, when given.
PrintedReview PrintScreen(QPagedPaintDevice& device, const DownloadReview& review,
                          const QDateTime& printedAt = QDateTime::currentDateTime(),
                          const std::function<void(int done, int total)>& progress = {},
                          const std::optional<QString>& depositBoxText = std::nullopt);
