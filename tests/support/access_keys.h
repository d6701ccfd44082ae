#pragma once

#include <QAbstractButton>
#include <QSet>
#include <QStringList>
#include <QWidget>

/// What is wrong with the access keys of a window's buttons (push buttons and check boxes): each
/// must have one ("&X"), and no two the same letter. Empty when all is well.
inline QStringList accessKeyFaults(const QWidget& window)
{
    QStringList faults;
    QSet<QChar> taken;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        // Option buttons are reached with the arrows; a button without text (a grid's corner) is
        // no control a user presses.
        if (button->inherits("QRadioButton") || !button->isVisibleTo(&window) || text.isEmpty())
            continue;
        const qsizetype amp = text.indexOf(u'&');
        if (amp < 0 || amp + 1 >= text.size()) {
            faults.append(QStringLiteral("no access key: ") + text);
            continue;
        }
        const QChar key = text.at(amp + 1).toUpper();
        if (taken.contains(key))
            faults.append(QStringLiteral("access key %1 taken twice: %2").arg(key).arg(text));
        taken.insert(key);
    }
    return faults;
}
