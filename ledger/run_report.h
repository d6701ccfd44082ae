#pragma once

#include "posting_history.h"

#include <QString>
#include <QStringList>

/// The report of one posting run: its header (date, kind, file and its SHA-256, computer, user,
/// deposit, counts, total), one line per payment and the totals at the end. The same content is
/// printed, written as PDF and saved as CSV; money is shown as the download screen shows it.
class RunReport {
public:
    RunReport(const PostingRunRecord& run, QList<PostedPaymentRecord> payments);

    const PostingRunRecord& run() const { return m_run; }
    const QList<PostedPaymentRecord>& payments() const { return m_payments; }

    QStringList headerLines() const;
    /// The column titles and one row of cells per payment.
    static QStringList columnTitles();
    static QStringList paymentCells(const PostedPaymentRecord& payment);
    QStringList totalLines() const;
    /// The payment's cells joined by "|", as the command line prints them.
    QString paymentLine(const PostedPaymentRecord& payment) const;

    /// The whole report as lines of fixed-width text, for paper and PDF.
    QStringList textLines() const;
    QString csv() const;

    /// Writes the CSV or the PDF; throws FileError naming the file when it cannot be written. A file
    /// that is there already is replaced whole or not at all.
    void writeCsv(const QString& path) const;
    void writePdf(const QString& path) const;

private:
    PostingRunRecord m_run;
    QList<PostedPaymentRecord> m_payments;
};
