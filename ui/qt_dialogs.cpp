/*
 * Maps the Dialogs interface onto Qt's message, input and file boxes, each shown modally over
 * parentWidget(). Yes/No style answers map back to Answer, and a Retry/Cancel box reports Retry as
 * Yes. qtFilter turns the host's "description|pattern|..." filter into Qt's ";;"-separated form.
 */
#include "qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Exclamation maps to Qt's Warning icon; None and any value not listed give no icon.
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
    // With no parent given, the box belongs to whichever window is active when it opens, or to
    // none.
    return m_parent ? m_parent : QApplication::activeWindow();
}

void QtDialogs::message(const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(qtIcon(icon), title, withLineFeeds(text), QMessageBox::Ok, parentWidget());
    box.exec();
}

void QtDialogs::listMessage(const QString& intro, const QStringList& lines, const QString& closing,
                            const QString& title, Icon icon)
{
    // The short text uses listLinesShown entries. When there are more lines than that, the whole
    // list, one per line, goes to the box's expandable details.
    QMessageBox box(qtIcon(icon), title, withLineFeeds(listText(intro, lines, closing, listLinesShown)),
                    QMessageBox::Ok, parentWidget());
    if (lines.size() > listLinesShown)
        box.setDetailedText(lines.join(u'\n'));
    box.exec();
}

Dialogs::Answer QtDialogs::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    // A Retry/Cancel box answers Yes for Retry. Enter picks Retry and Escape picks Cancel.
    if (buttons == Buttons::RetryCancel) {
        QMessageBox box(qtIcon(icon), title, withLineFeeds(text), QMessageBox::Retry | QMessageBox::Cancel,
                        parentWidget());
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Retry ? Answer::Yes : Answer::Cancel;
    }
    QMessageBox::StandardButtons standard = QMessageBox::Yes | QMessageBox::No;
    if (buttons == Buttons::YesNoCancel)
        standard |= QMessageBox::Cancel;
    QMessageBox box(qtIcon(icon), title, withLineFeeds(text), standard, parentWidget());
    // Enter picks No only for YesNoDefaultNo; every other kind defaults to Yes.
    box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    // Escape means Cancel where the box has it and No otherwise.
    box.setEscapeButton(buttons == Buttons::YesNoCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Any other result, including closing the box by its title bar, counts as No.
    default:
        return Answer::No;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title,
                                        const QString& defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWidget(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel gives no value, while OK with an empty field gives an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter, const QString& folder)
{
    const QString path = QFileDialog::getOpenFileName(parentWidget(), title, folder, qtFilter(filter));
    // Qt returns an empty path when the user cancels.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString QtDialogs::qtFilter(const QString& hostFilter)
{
    const QStringList parts = hostFilter.split(u'|');
    QStringList filters;
    // Parts are read in pairs of description and pattern, and an odd last part is dropped.
    // "Text|*.txt|All|*.*" gives "Text (*.txt);;All (*.*)", and the trailing "|" of "Export File
    // (export.csv)|export.csv|" leaves one part, which is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        const QString suffix = u'(' + pattern + u')';
        // A description that already ends with its pattern in brackets is not given the pattern
        // again.
        filters.append(description.endsWith(suffix) ? description : description + u' ' + suffix);
    }
    return filters.join(QStringLiteral(";;"));
}
