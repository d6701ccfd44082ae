#pragma once

#include "ui/recordset_model.h"

#include <QSet>

/// The rows of the payment screen's grid. A check whose payee name matches more than one enrolled
/// payee is listed once, its payee name marked, with no payee number, and cannot be selected: the
/// batch cannot say which payee to pay, so the total never counts it.
class PaymentRowsModel : public RecordsetModel {
    Q_OBJECT
public:
    static QString ambiguousMark() { return QStringLiteral(" (more than one payee)"); }

    using RecordsetModel::RecordsetModel;

    /// Lists the rows, the records in `ambiguous` (by their place in the set) marked.
    void reload(const QList<Recordset::Bookmark>& rows, QSet<qsizetype> ambiguous);
    bool isAmbiguous(int row) const;

    QString value(int row, int column) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QSet<qsizetype> m_ambiguous;
};
