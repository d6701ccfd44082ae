#include "qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::Icon qtIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QWidget* QtDialogs::parentWidget() const
{
    // A box belongs to the window that raised it: the modal screen in front, else the active
    // window, and the main window only when none of the program's windows is active. Owned by the
    // main window, a box raised by an open screen would bring the menu up over that screen.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_parent;
}

namespace {

/// The box's owner gets the keyboard back when the box closes, with the focus where it was, so
/// that the next key (Alt+C for that screen's Close) reaches that screen and not the menu.
class OwnerKeepsFocus {
public:
    explicit OwnerKeepsFocus(QWidget* owner)
        : m_owner(owner ? owner->window() : nullptr),
          m_focus(owner ? owner->window()->focusWidget() : nullptr)
    {
    }
    ~OwnerKeepsFocus()
    {
        if (!m_owner || !m_owner->isVisible())
            return;
        m_owner->activateWindow();
        if (m_focus && m_focus->isVisible())
            m_focus->setFocus(Qt::OtherFocusReason);
    }
    OwnerKeepsFocus(const OwnerKeepsFocus&) = delete;
    OwnerKeepsFocus& operator=(const OwnerKeepsFocus&) = delete;

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_focus;
};

} // namespace

void QtDialogs::message(const QString& text, const QString& title, Icon icon)
{
    const OwnerKeepsFocus owner(parentWidget());
    QMessageBox box(qtIcon(icon), title, withLineFeeds(text), QMessageBox::Ok, parentWidget());
    box.exec();
}

void QtDialogs::listMessage(const QString& intro, const QStringList& lines, const QString& closing,
                            const QString& title, Icon icon)
{
    const OwnerKeepsFocus owner(parentWidget());
    QMessageBox box(qtIcon(icon), title, withLineFeeds(listText(intro, lines, closing, listLinesShown)),
                    QMessageBox::Ok, parentWidget());
    if (lines.size() > listLinesShown)
        box.setDetailedText(lines.join(u'\n'));
    box.exec();
}

Dialogs::Answer QtDialogs::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    const OwnerKeepsFocus owner(parentWidget());
    if (buttons == Buttons::RetryCancel) {
        QMessageBox box(qtIcon(icon), title, withLineFeeds(text), QMessageBox::Retry | QMessageBox::Cancel,
                        parentWidget());
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Retry ? Answer::Yes : Answer::Cancel;
    }
    const bool offersCancel = buttons == Buttons::YesNoCancel || buttons == Buttons::YesYesToAllNoCancel;
    QMessageBox::StandardButtons standard = QMessageBox::Yes | QMessageBox::No;
    if (buttons == Buttons::YesYesToAllNoCancel)
        standard |= QMessageBox::YesToAll;
    if (offersCancel)
        standard |= QMessageBox::Cancel;
    QMessageBox box(qtIcon(icon), title, withLineFeeds(text), standard, parentWidget());
    box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(offersCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::YesToAll:
        return Answer::YesToAll;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::No;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title,
                                        const QString& defaultText)
{
    const OwnerKeepsFocus owner(parentWidget());
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWidget(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter, const QString& folder)
{
    const OwnerKeepsFocus owner(parentWidget());
    const QString path = QFileDialog::getOpenFileName(parentWidget(), title, folder, qtFilter(filter));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString QtDialogs::qtFilter(const QString& hostFilter)
{
    const QStringList parts = hostFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        const QString suffix = u'(' + pattern + u')';
        filters.append(description.endsWith(suffix) ? description : description + u' ' + suffix);
    }
    return filters.join(QStringLiteral(";;"));
}
