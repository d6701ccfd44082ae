#pragma once

#include "enrolment/grid/enrolment_grid_dialog.h"
#include "payee_kind.h"

#include <memory>

class DataGrid;
class Dialogs;
class PayeeUpdate;
class QLabel;
struct PayeeSettings;

/// How a screen reports a failure that has no message of its own.
using PayeeErrorReporter = EnrolmentGridDialog::ErrorHandler;

/// The window of frmOwnerUpdate and frmVendorUpdate over the PayeeUpdate screen model. Closing, by
/// the button or the window's close box, runs the screen's closing step once.
class PayeeUpdateView : public EnrolmentGridDialog {
    Q_OBJECT
public:
    PayeeUpdateView(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs, PayeeErrorReporter report,
                    QWidget* parent = nullptr);
    ~PayeeUpdateView() override;

    PayeeUpdate& screen() { return *m_screen; }

protected:
    void commitCell(int row, int column, const QString& text) override;
    void unloadScreen() override;
    void showState() override;

private:
    std::unique_ptr<PayeeUpdate> m_screen;
    DataGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
};
