#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class Dialogs;
class Platform;
class QLabel;
class QPushButton;
struct Settings;

/// frmPaywickMain, the main menu. Each button opens one screen or runs one routine; each screen is
/// a single instance: a modeless screen still open is only brought to the front.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    /// Makes a screen with the main window as its owner.
    using ScreenFactory = std::function<QWidget*(QWidget* owner)>;

    MainWindow(Settings& settings, Dialogs& dialogs, Platform& platform, QWidget* parent = nullptr);

    /// Form_Load: centres the window, shows the version and runs start-up with a busy cursor. A
    /// ledger file locked by another program is offered Retry and Cancel. When start-up could not
    /// make the settings, the buttons that need the ledger are turned off and a label says why.
    /// False when the program is to end. `lockWaitMs`: how long each step waits for another
    /// program's lock before Retry and Cancel are offered.
    bool load(int lockWaitMs = 5000);

    /// Makes a button open a screen; a button with neither a screen nor an action stays disabled.
    void registerScreen(const QString& screenName, ScreenFactory factory);
    /// Makes a button run a routine.
    void registerAction(const QString& buttonName, std::function<void()> action);

    /// The screen of that name while it is open.
    QWidget* openScreen(const QString& screenName) const;

    /// "ACH" or "CC" as the last payment button set it for the payment screen, which reads it
    /// whenever it writes a batch; empty before either was pressed.
    const QString& paymentType() const { return m_paymentType; }

signals:
    /// A button brought a screen that was already open to the front.
    void screenRaised(const QString& screenName, QWidget* screen);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Command {
        QString button;
        QString screen; ///< empty for a routine
        bool modal = false;
        QString paymentType;
        /// Needs what start-up makes: the ledger file and the program folder it was found in.
        bool needsLedger = true;
        /// Needs the account settings of IDFILE.DAT.
        bool needsAccounts = false;
    };

    QPushButton* addButton(const QString& name, const QString& caption);
    void run(const Command& command);
    /// Puts the focus on the window itself, so that a stray Enter presses no button.
    void restFocus();
    void showScreen(const Command& command);
    void updateButtons();
    void centre();

    Settings& m_settings;
    Dialogs& m_dialogs;
    Platform& m_platform;
    QLabel* m_version = nullptr;
    QLabel* m_company = nullptr;
    QLabel* m_problem = nullptr;
    bool m_loaded = false;
    QString m_paymentType;
    bool m_accountsMissing = false;
    QList<Command> m_commands;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, ScreenFactory> m_factories;
    QHash<QString, std::function<void()>> m_actions;
    QHash<QString, QPointer<QWidget>> m_open;
};
