/*
 * The main menu window. A fixed list of commands ties each button to a screen name or a routine. A
 * button is enabled only when its screen factory or action is registered and start-up has made
 * what the command needs. registerScreen and registerAction may come in any order, and each one
 * re-evaluates the buttons. load runs start-up, and only after it can a ledger-needing button be
 * enabled. Opened screens are kept by name in guarded pointers, so a second press raises a
 * modeless screen that is still open. Closing the window closes those screens and then releases
 * the host database.
 */
#include "main_window.h"

#include "base/dialogs.h"
#include "settings.h"
#include "startup.h"
#include "ui/arrow_cursor_dialogs.h"
#include "ui/busy_cursor.h"
#include "ui/window_guard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

MainWindow::MainWindow(Settings& settings, Dialogs& dialogs, Platform& platform, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_dialogs(dialogs), m_platform(platform)
{
    setObjectName(QStringLiteral("frmPaywickMain"));
    setWindowTitle(QStringLiteral("Paywick Main Menu - Corvane"));

    // Each entry is, in order: button name, screen name, modal, payment type, needsLedger and
    // needsAccounts. Only cmdDownloadPayment needs the account settings, and only cmdExit runs
    // without the ledger. Both payment buttons open frmMakePayments and differ only in the payment
    // type they set.
    m_commands = {
        // The virtual terminal keeps its address in the working folder and the file viewer lists
        // it: after a failed start-up neither may act on some other folder.
        {QStringLiteral("cmdVirtualTerminal"), {}, false, {}, true},
        {QStringLiteral("cmdPostACHPaymentFile"), {}, false, {}, true},
        {QStringLiteral("cmdDownloadPayment"), QStringLiteral("frmDownload"), true, {}, true, true},
        {QStringLiteral("cmdMakeACHPayments"), QStringLiteral("frmMakePayments"), false,
         QStringLiteral("ACH"), true},
        {QStringLiteral("cmdTenantUpdate"), QStringLiteral("frmTenantUpdate"), true, {}, true},
        {QStringLiteral("cmdActivateVendors"), QStringLiteral("frmActivateVendors"), false, {}, true},
        {QStringLiteral("cmdActivateOwners"), QStringLiteral("frmActivateOwners"), false, {}, true},
        {QStringLiteral("cmdPostingHistory"), QStringLiteral("frmHistory"), true, {}, true},
        {QStringLiteral("cmdMakePayments"), QStringLiteral("frmMakePayments"), false, QStringLiteral("CC"),
         true},
        {QStringLiteral("cmdViewFiles"), QStringLiteral("frmViewFiles"), false, {}, true},
        {QStringLiteral("cmdSiteID"), {}, false, {}, true},
        {QStringLiteral("cmdExit"), {}, false, {}, false},
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addButton(QStringLiteral("cmdVirtualTerminal"),
                                QStringLiteral("Open online Corvane Virtual &Terminal")));

    const auto addGroup = [this, layout](const QString& objectName, const QString& title,
                                         const QList<std::pair<QString, QString>>& buttons) {
        auto* group = new QGroupBox(title, this);
        group->setObjectName(objectName);
        auto* groupLayout = new QVBoxLayout(group);
        for (const auto& [name, caption] : buttons)
            groupLayout->addWidget(addButton(name, caption));
        layout->addWidget(group);
    };
    addGroup(
        QStringLiteral("fraPostPayments"), QStringLiteral("Post Payments"),
        {{QStringLiteral("cmdPostACHPaymentFile"),
          QStringLiteral("Post Processed Owner/Vendor Payments to &Rentmoor")},
         {QStringLiteral("cmdDownloadPayment"), QStringLiteral("&Post Rent Payments to Rentmoor ledgers")},
         {QStringLiteral("cmdMakeACHPayments"),
          QStringLiteral("Create &ACH Payment File for Owners and Vendors")}});
    addGroup(QStringLiteral("fraOneTimeSetup"), QStringLiteral("One-time Setup Actions"),
             {{QStringLiteral("cmdTenantUpdate"),
               QStringLiteral("&Create file to set up TENANT Recurring Payments")},
              {QStringLiteral("cmdActivateVendors"),
               QStringLiteral("Activate your &Vendors to use ACH Processing")},
              {QStringLiteral("cmdActivateOwners"),
               QStringLiteral("Activate your &Owners to use ACH Processing")}});
    layout->addWidget(addButton(QStringLiteral("cmdPostingHistory"), QStringLiteral("Posting &History")));

    layout->addWidget(addButton(QStringLiteral("cmdMakePayments"),
                                QStringLiteral("Create CREDIT CAR&D Payment file for Owners and Vendors")));
    layout->addWidget(addButton(QStringLiteral("cmdViewFiles"), QStringLiteral("View &Files in Directory")));
    layout->addWidget(addButton(QStringLiteral("cmdSiteID"), QStringLiteral("Reset Company &SiteID")));
    layout->addWidget(addButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit")));

    // Which books and which installation the buttons work on, so the user never posts into the
    // wrong company.
    m_company = new QLabel(this);
    m_company->setObjectName(QStringLiteral("labCompany"));
    m_company->setTextFormat(Qt::PlainText);
    m_company->setWordWrap(true);
    m_company->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_company);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("labLedgerProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_problem->hide();
    layout->addWidget(m_problem);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("labVersion"));
    m_version->setAlignment(Qt::AlignRight);
    layout->addWidget(m_version);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFocusPolicy(Qt::StrongFocus);

    // Other buttons stay disabled until registerScreen or registerAction supplies a screen factory
    // or a routine for them.
    registerAction(QStringLiteral("cmdSiteID"), [this] { Startup::PromptSiteID(m_settings, m_dialogs); });
    registerAction(QStringLiteral("cmdExit"), [this] { close(); });
    // Before load only cmdExit can be enabled, since every other command needs the ledger and
    // m_loaded is still false.
    updateButtons();
}

QPushButton* MainWindow::addButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // No button is the default: Enter presses only the button the user has moved the focus to.
    button->setAutoDefault(false);
    button->setDefault(false);
    // The width of the longest caption, so no caption is clipped.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 40);
    // Buttons are matched to commands by name, so m_commands must be filled before the first
    // addButton. A name with no command gets a button that is connected to nothing and that
    // updateButtons never touches. Each command is copied into its lambda.
    for (const Command& command : m_commands)
        if (command.button == name)
            connect(button, &QPushButton::clicked, this, [this, command] { run(command); });
    m_buttons.insert(name, button);
    return button;
}

void MainWindow::registerScreen(const QString& screenName, ScreenFactory factory)
{
    m_factories.insert(screenName, std::move(factory));
    updateButtons();
}

void MainWindow::registerAction(const QString& buttonName, std::function<void()> action)
{
    m_actions.insert(buttonName, std::move(action));
    updateButtons();
}

QWidget* MainWindow::openScreen(const QString& screenName) const
{
    // QPointer becomes null once a screen deleted on close is gone, so this returns null both for
    // a closed screen and for one never opened.
    return m_open.value(screenName).data();
}

void MainWindow::updateButtons()
{
    // Before start-up, and after a start-up that could not make the settings, nothing that needs
    // the ledger can run.
    const bool ledger = m_loaded && m_settings.HostDatabase;
    // Example: cmdDownloadPayment is enabled only after load with an open HostDatabase, with
    // m_accountsMissing false, and with a factory registered for frmDownload.
    for (const Command& command : m_commands)
        if (QPushButton* button = m_buttons.value(command.button))
            button->setEnabled((!command.needsLedger || ledger) &&
                               (!command.needsAccounts || !m_accountsMissing) &&
                               (command.screen.isEmpty() ? m_actions.contains(command.button)
                                                         : m_factories.contains(command.screen)));
}

void MainWindow::centre()
{
    // Sizes the window to its layout first, so that the frame size used below is the final one.
    adjustSize();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    // The frame is centred in the available area, rounding half pixels. Example: an area 1920 wide
    // and a frame 601 wide give x = left + 660, from 659.5 rounded.
    move(area.left() + qRound((area.width() - size.width()) / 2.0),
         area.top() + qRound((area.height() - size.height()) / 2.0));
}

bool MainWindow::load(int lockWaitMs)
{
    centre();
    m_version->setText(Settings::version());
    Startup::LoadOptions options;
    // Retry is offered here because a user is present to answer it.
    options.offerRetryWhenLocked = true;
    options.busyTimeoutMs = lockWaitMs;
    QString problem;
    Startup::Outcome outcome;
    {
        // A busy cursor while start-up waits on the ledger file, the arrow while a box waits on the user.
        const BusyCursor busy;
        // The window is drawn before start-up may wait on a ledger file another program holds
        // locked: a blank window for seconds looks like a program that hangs.
        if (isVisible()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            repaint();
        }
        ArrowCursorDialogs dialogs(m_dialogs);
        // FormLoad fills problem and m_accountsMissing; both are read below.
        outcome = Startup::FormLoad(m_settings, dialogs, m_platform, options, &problem, &m_accountsMissing);
    }
    // Set whatever the outcome, so from here on the buttons depend only on whether start-up opened
    // HostDatabase and read the account settings.
    m_loaded = true;
    updateButtons();
    const QString company = Startup::companyName(m_settings);
    // An empty company name drops the whole Company line, leaving only the program folder.
    m_company->setText((company.isEmpty() ? QString() : QStringLiteral("Company: ") + company + u'\n') +
                       QStringLiteral("Program folder: ") +
                       QDir::toNativeSeparators(m_settings.ProgramFolder));
    // An error stop is reported ahead of missing account settings, so at most one message shows.
    if (outcome == Startup::Outcome::StoppedByError) {
        // A reason made of an error's number, text and path has no full stop of its own.
        m_problem->setText(problem + (problem.endsWith(u'.') ? QString() : QStringLiteral(".")) +
                           QStringLiteral(" The buttons that need the Rentmoor data file and its "
                                          "folder are turned off; close Paywick and start it again "
                                          "once this is mended."));
        m_problem->show();
    } else if (m_accountsMissing) {
        m_problem->setText(QStringLiteral("IDFILE.DAT could not be read, so Paywick has no account settings: "
                                          "\"Post Rent Payments to Rentmoor ledgers\" is turned off."));
        m_problem->show();
    }
    restFocus();
    // Only EndProgram returns false. A stop by error keeps the window open with its buttons turned
    // off and the label shown.
    return outcome != Startup::Outcome::EndProgram;
}

void MainWindow::restFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::run(const Command& command)
{
    // Checked again when the button is pressed instead of relying on its enabled state, because
    // closeEvent resets HostDatabase.
    if (command.needsLedger && !m_settings.HostDatabase) {
        m_dialogs.message(Startup::ledgerNotOpenText(), QStringLiteral("Paywick"),
                          Dialogs::Icon::Information);
        return;
    }
    // A command without a payment type leaves the last one in place, so paymentType keeps whatever
    // the last payment button set.
    if (!command.paymentType.isEmpty())
        m_paymentType = command.paymentType;
    WindowGuard(m_dialogs).run([&] {
        if (!command.screen.isEmpty())
            showScreen(command);
        else if (auto action = m_actions.value(command.button))
            action();
    });
    // After a run the focus leaves the button, so that the Enter that closed its last message does
    // not start the same run again.
    restFocus();
}

void MainWindow::showScreen(const Command& command)
{
    // A screen that is open and visible is only raised and announced through screenRaised. A
    // hidden screen, or one already deleted, is made afresh.
    if (QWidget* open = m_open.value(command.screen); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        emit screenRaised(command.screen, open);
        return;
    }
    const ScreenFactory factory = m_factories.value(command.screen);
    if (!factory)
        return;
    QWidget* screen = factory(this);
    screen->setObjectName(command.screen);
    // Deleting the screen on close nulls its QPointer in m_open, so the next press creates a new
    // instance.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    m_open.insert(command.screen, screen);
    // A modal screen that is a QDialog runs its own event loop in exec and returns only once it is
    // closed. A modal screen that is not a QDialog is shown application-modal without blocking.
    if (command.modal) {
        screen->setWindowModality(Qt::ApplicationModal);
        if (auto* dialog = qobject_cast<QDialog*>(screen)) {
            dialog->exec();
            return;
        }
    }
    screen->show();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that has the focus, as it does in the host's windows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Form_Unload: the screens close with the menu, then the ledger file is released.
    for (const QPointer<QWidget>& screen : m_open)
        if (screen)
            screen->close();
    // Reset only after the screens above are closed, so they close while the host database is
    // still open.
    m_settings.HostDatabase.reset();
    event->accept();
}
