#pragma once

#include "make_payments.h"
#include "ui/arrow_cursor_dialogs.h"
#include "ui/window_guard.h"

#include <QWidget>

class DataGrid;
class QComboBox;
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

private:
    void runHandler(const std::function<void()>& handler);

    WindowGuard m_guard;
    /// The boxes of the screen's handlers, which run under a busy cursor.
    ArrowCursorDialogs m_boxes;
    MakePayments m_model;
    DataGrid* m_grid = nullptr;
    QComboBox* m_sortBy = nullptr;
    QLineEdit* m_total = nullptr;
};
