#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>

class DownloadReview;
class QPagedPaintDevice;

/// What the print of the review list put on paper: its pages and its lines, one per row.
struct PrintedReview {
    int pages = 0;
    QStringList rows;
};

/// The screen print of frmDownload: the rows with their amounts, the count and total, the deposit,
/// the remark choice and the date, laid out as a report over as many pages as the rows need.
/// Draws onto any paged device: the printer the print dialog chose, or a PDF writer.
/// A long list reports its progress, how many of how many rows are drawn, as it goes.
PrintedReview PrintScreen(QPagedPaintDevice& device, const DownloadReview& review,
                          const QDateTime& printedAt = QDateTime::currentDateTime(),
                          const std::function<void(int done, int total)>& progress = {});
