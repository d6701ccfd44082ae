#pragma once

#include "payee_activation.h"
#include "payee_settings.h"
#include "payee_update_view.h"

#include <QDialog>

class QLabel;

/// The window of frmActivateOwners and frmActivateVendors: the steps of the enrolment and a button
/// for each.
class PayeeActivationView : public QDialog {
    Q_OBJECT
public:
    PayeeActivationView(PayeeKind kind, const PayeeSettings& settings, Dialogs& dialogs, Platform& platform,
                        PayeeErrorReporter report, QWidget* parent = nullptr);

    PayeeActivation& screen() { return m_screen; }

protected:
    bool event(QEvent* event) override;

private:
    void run(const std::function<void()>& work);
    void chooseParticipants();
    void showState();

    PayeeSettings m_settings;
    Dialogs& m_dialogs;
    PayeeActivation m_screen;
    PayeeErrorReporter m_report;
    bool m_running = false;
    QLabel* m_state = nullptr;
};
