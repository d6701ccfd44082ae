#pragma once

#include "make_payments.h"
#include "ui/arrow_cursor_dialogs.h"
#include "ui/window_guard.h"

#include <QLatin1StringView>
#include <QWidget>

#include <array>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;

/// The window of frmMakePayments: lays out the controls and hands every event to the screen model.
class MakePaymentsWindow : public QWidget {
    Q_OBJECT
public:
    MakePaymentsWindow(Database& db, Dialogs& dialogs, Platform& platform,
                       std::function<BatchSettings()> settings, QWidget* owner = nullptr);

    MakePayments& model() { return m_model; }
    /// Lists the rows again, after a posting made elsewhere (the main menu's answer posting).
    void refreshRows();
    /// The title and the label say which batch the screen makes, ACH or card.
    void showPaymentType();

    /// The tables whose rows the screen lists; a change to any of them made elsewhere lists them again.
    static constexpr std::array<QLatin1StringView, 3> listedTables{
        QLatin1StringView("CheckEntered"), QLatin1StringView("Owners"), QLatin1StringView("Vendors")};

    /// How many checks of namesakes the line under the grid names; the rest are in its tip.
    static constexpr qsizetype ambiguousLinesShown = 3;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Runs a handler under the guard, the busy cursor and, should it run long, a progress dialog
    /// with the label.
    void runHandler(const std::function<void()>& handler,
                    const QString& label = QStringLiteral("Working..."));
    void showAmbiguousChecks();

    WindowGuard m_guard;
    /// The boxes of the screen's handlers, which run under a busy cursor.
    ArrowCursorDialogs m_boxes;
    MakePayments m_model;
    std::function<BatchSettings()> m_settings;
    DataGrid* m_grid = nullptr;
    QComboBox* m_sortBy = nullptr;
    QLineEdit* m_total = nullptr;
    QLabel* m_ambiguous = nullptr;
    QLabel* m_paymentType = nullptr;
    /// One of the screen's own handlers is running.
    bool m_handling = false;
    /// A listing after another part's change is waiting for the event loop.
    bool m_refreshQueued = false;
};
