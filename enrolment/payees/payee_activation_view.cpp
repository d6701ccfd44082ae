/*
 * Builds the enrolment window: an instructions label, one button per step, a state line and a
 * Close button, each step button handing its work to the PayeeActivation the window owns. Every
 * step click goes through run(), which lets one step run at a time and greys the buttons
 * meanwhile. The state line is rewritten after each step and whenever the window is shown or
 * activated, because that is when the processor's answer file can have appeared.
 */
#include "payee_activation_view.h"

#include "base/dialogs.h"
#include "ui/window_guard.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PayeeActivationView::PayeeActivationView(PayeeKind kind, const PayeeSettings& settings, Dialogs& dialogs,
                                         Platform& platform, PayeeErrorReporter report, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_dialogs(dialogs),
      m_screen(kind, m_settings, dialogs, platform), m_report(std::move(report))
{
    setObjectName(m_screen.screenName());
    setWindowTitle(m_screen.caption());

    auto* steps = new QLabel(m_screen.instructions(), this);
    steps->setObjectName(QStringLiteral("txtSteps"));
    steps->setWordWrap(true);
    steps->setMinimumWidth(520);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(steps);
    const auto button = [&](const char* name, const QString& caption, const std::function<void()>& work) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without auto-default, pressing Enter in the dialog does not click whichever step button
        // has the focus.
        b->setAutoDefault(false);
        // Every step goes through run(), never straight to its work, so the one-step-at-a-time
        // rule covers all five step buttons.
        connect(b, &QPushButton::clicked, this, [this, work] { run(work); });
        layout->addWidget(b);
        return b;
    };
    // Each button its own access key; "&Close" keeps C.
    QPushButton* first = button("cmdChoose", m_screen.chooseCaption().replace(0, 2, QStringLiteral("C&h")),
                                [this] { chooseParticipants(); });
    button("cmdCreateTemplate", QStringLiteral("Create &template"), [this] { m_screen.createTemplate(); });
    button("cmdOpenTemplate", QStringLiteral("&Open template"), [this] { m_screen.openTemplate(); });
    // The leading & makes the first character of the import caption its access key.
    button("cmdImport", u'&' + m_screen.importCaption(), [this] { m_screen.importTemplateAndTokens(); });
    button("cmdStartApp", QStringLiteral("&Start Corvane application"),
           [this] { m_screen.startProcessorApp(); });
    // Focus given to the dialog goes on to the choose button, the first step.
    setFocusProxy(first);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("labState"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    showState();
}

void PayeeActivationView::run(const std::function<void()>& work)
{
    // One step at a time: a second click while a step's box or grid is open would start another
    // step on the same files.
    if (m_running)
        return;
    m_running = true;
    // The list is taken before the step starts, so it holds this window's own buttons, Close
    // included; a dialog that the step opens later keeps its buttons enabled.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        b->setEnabled(false);
    // The buttons come back only when the step has returned through WindowGuard, with the dialogs
    // and error reporter of this window.
    WindowGuard(m_dialogs, m_report).run(work);
    for (QPushButton* b : buttons)
        b->setEnabled(true);
    m_running = false;
    // A step can change whether the answer is waiting, so the state line is read again.
    showState();
}

void PayeeActivationView::chooseParticipants()
{
    // The grid is modal and lives only for this call; it gets the window's settings copy and error
    // reporter.
    PayeeUpdateView grid(m_screen.kind(), m_settings, m_dialogs, m_report, this);
    grid.exec();
}

void PayeeActivationView::showState()
{
    m_state->setText(
        m_screen.answerWaiting()
            ? QStringLiteral("The processor's answer is waiting: the import button stores its Token IDs.")
            : QStringLiteral("No answer from the processor is waiting: the import button checks the "
                             "template and writes the upload file."));
}

bool PayeeActivationView::event(QEvent* event)
{
    // The answer file arrives while the user is in the processor's application, or while the
    // screen was closed: the line is read afresh whenever the screen shows or comes back.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        showState();
    return QDialog::event(event);
}
