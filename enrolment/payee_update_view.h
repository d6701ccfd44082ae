#pragma once

#include "payee_kind.h"

#include <QDialog>

#include <exception>
#include <functional>
#include <memory>

class DataGrid;
class Dialogs;
class PayeeUpdate;
class QComboBox;
class QLabel;
struct PayeeSettings;

/// How a screen reports a failure that has no message of its own.
using PayeeErrorReporter = std::function<void(const std::exception&)>;

/// The window of frmOwnerUpdate and frmVendorUpdate over the PayeeUpdate screen model.
class PayeeUpdateView : public QDialog {
    Q_OBJECT
public:
    PayeeUpdateView(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs, PayeeErrorReporter report,
                    QWidget* parent = nullptr);
    ~PayeeUpdateView() override;

    PayeeUpdate& screen() { return *m_screen; }

    /// Closing, by the button or the window's close box, runs the screen's closing step once.
    void done(int result) override;

private:
    void showCount();

    std::unique_ptr<PayeeUpdate> m_screen;
    PayeeErrorReporter m_report;
    DataGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    bool m_closing = false;
};
