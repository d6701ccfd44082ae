#pragma once

#include "ui/data_control.h"
#include "ui/recordset_model.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Database;
class Dialogs;

/// The grid of an enrolment screen (tenants, owners, vendors): a dynaset over the ledger shown through
/// the grid adapter, with one participation column whose marks are typed in by the user. A mark is
/// turned to upper case and must be one of the screen's letters, or the edit is refused with the
/// screen's message and the old mark kept. The changed flag is set once a mark has been written, so a
/// mark that the ledger refused (locked by the host) is no change.
class ParticipationGrid : public QObject {
    Q_OBJECT
public:
    /// What a screen counts as a change of its marks.
    enum class Change {
        AnyAcceptedEdit, ///< every accepted edit of the column, even one that typed the same mark again
        MarkChanged      ///< only an edit that gave the payee another mark
    };

    struct Rule {
        int column;      ///< the participation column
        QString marks;   ///< the letters it takes, such as "YN"
        QString refusal; ///< the message shown for any other value (title "Paywick")
        Change change = Change::AnyAcceptedEdit;
    };

    ParticipationGrid(Database& db, QList<GridColumn> columns, Rule rule, Dialogs& dialogs,
                      QObject* parent = nullptr);

    RecordsetModel& model() { return *m_model; }
    const RecordsetModel& model() const { return *m_model; }
    DataControl& control() { return m_control; }

    /// Runs a query text of the host and re-reads the rows.
    void show(const QString& accessSql);
    /// Re-runs the current query.
    void refresh();
    int rowCount() const { return m_model->rowCount(); }

    /// The columns a user sees (visible, with a width), in order.
    QList<int> visibleColumns() const;
    /// One row's visible cells as the grid shows them.
    QStringList rowCells(int row) const;

    /// Another check of a column than the participation column (a pasted token), run before the
    /// edit is accepted: it may change the value or cancel the edit.
    void setOtherColumnCheck(RecordsetModel::BeforeColumnUpdate check) { m_otherCheck = std::move(check); }

    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

private:
    void beforeColumnUpdate(int column, const QString& oldValue, QString& newValue, bool& cancel);

    Database& m_db;
    Rule m_rule;
    Dialogs& m_dialogs;
    DataControl m_control;
    std::unique_ptr<RecordsetModel> m_model;
    RecordsetModel::BeforeColumnUpdate m_otherCheck;
    bool m_pendingChange = false;
    bool m_changed = false;
};
