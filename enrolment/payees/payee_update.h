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
    /// Changing either option lists the rows again.
    void setSortOption(int index);
    void setDisplayOption(int index);

    /// Rebuilds the query from the options and lists the rows again.
    void GridSQL();

    RecordsetModel& grid() { return m_grid.model(); }
    const RecordsetModel& grid() const { return m_grid.model(); }
    int participationColumn() const { return m_participationColumn; }
    int tokenColumn() const { return m_tokenColumn; }
    /// How many rows are listed, and the words the screen shows before that number: "Owners
    /// Listed:" or "Vendors Listed:".
    int listedCount() const { return m_grid.rowCount(); }
    QString listedTitle() const;
    /// The title and the count, as the screen shows them side by side: "Owners Listed: 4".
    QString listedCaption() const;

    /// The row of the payee with this number, or -1 when it is not listed.
    int rowOfPayee(qint64 number);
    /// Types a participation mark, or a token, into a row as the user would: true when it was
    /// accepted and written.
    bool enterMark(int row, const QString& mark);
    bool enterToken(int row, const QString& token);
    bool changed() const { return m_grid.changed(); }

    /// Each row's visible cells joined by "|".
    QStringList rowTexts() const;

    /// Closing the screen: after a change of a participation mark the user is asked whether the
    /// template is to be written again, and it is written on Yes.
    void close();

signals:
    void rowsChanged();

private:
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
