#pragma once

#include "ledger/posting_history.h"

#include <QAbstractTableModel>

class Database;

/// The posting runs, newest first, read a page at a time as the view scrolls, so a year of runs
/// opens at once.
class RunListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RunListModel(Database& db, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    /// Reads the runs again from the first page.
    void reload();
    const PostingRunRecord* runAt(int row) const;
    /// Whether the journal holds rows that belong to no run (the last row then stands for them).
    bool hasEarlierPostings() const { return m_earlier; }

private:
    Database& m_db;
    QList<PostingRunRecord> m_runs;
    int m_total = 0;
    bool m_earlier = false;
};

/// The payments of one run, in the order they were posted.
class PaymentListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PaymentListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void setPayments(QList<PostedPaymentRecord> payments);
    const QList<PostedPaymentRecord>& payments() const { return m_payments; }
    const PostedPaymentRecord* paymentAt(int row) const;

private:
    QList<PostedPaymentRecord> m_payments;
    int m_shown = 0;
};
