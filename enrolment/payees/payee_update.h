#pragma once

#include "enrolment/grid/participation_grid.h"
#include "payee_kind.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

class Dialogs;
struct PayeeSettings;

/// frmOwnerUpdate and frmVendorUpdate: every owner (or vendor) with number, names, address, the
/// participation mark and the processor's token. The participation column takes "Y" or "N"; the
/// token column takes a token pasted from the processor. Closing after a participation mark was
/// changed offers to write the enrolment template again.
class PayeeUpdate : public QObject {
    Q_OBJECT
public:
    PayeeUpdate(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs, QObject* parent = nullptr);

    PayeeKind kind() const { return m_kind; }
    QString screenName() const;
    QString caption() const;
    /// The text at the top of the screen.
    QString instructions() const;

    QStringList sortOptions() const { return sortOptionsOf(m_kind); }
    static QStringList sortOptionsOf(PayeeKind kind);
    QStringList displayOptions() const;
    int sortOption() const { return m_sort; }
    int displayOption() const { return m_display; }
    /// Changing either option rebuilds the query and the rows.
    void setSortOption(int index);
    void setDisplayOption(int index);

    RecordsetModel& model() { return m_grid.model(); }
    int rowCount() const { return m_grid.rowCount(); }
    int participationColumn() const { return m_participationColumn; }
    int tokenColumn() const { return m_tokenColumn; }
    /// labListed: "Owners Listed:" or "Vendors Listed:".
    QString listedLabel() const;
    /// labListed and the row count, as the window shows them side by side.
    QString listedCaption() const;

    /// The row of the payee with this number, or -1 when it is not listed.
    int rowOfPayee(qint64 number);
    /// Edits a cell as the user would; false when the edit was refused.
    bool edit(int row, int column, const QString& value);
    bool changed() const { return m_grid.changed(); }

    /// Each row's visible cells joined by "|".
    QStringList rowTexts() const;

    /// Closing the screen: after a change of a participation mark the user is asked whether the
    /// template is to be written again, and it is written on Yes.
    void close();

signals:
    void rowsChanged();

private:
    void gridSql();

    PayeeKind m_kind;
    PayeeSettings& m_settings;
    Dialogs& m_dialogs;
    ParticipationGrid m_grid;
    int m_sort = 0;
    int m_display = 1;
    int m_participationColumn = -1;
    int m_tokenColumn = -1;
    QHash<qint64, int> m_rowOfPayee; ///< filled on first use after the rows were read
};
