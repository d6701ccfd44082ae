#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QMap>
#include <QWidget>

#include <gtest/gtest.h>

/// Every button of the window has an Alt key, and no two share one: a key that reaches the wrong
/// button, or none, is how a user slips.
inline void expectEveryButtonHasItsOwnAltKey(const QWidget& window)
{
    QMap<QString, QString> owners;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // A grid's corner button, with no caption, is no button of the window's own.
        if (button->window() != &window || button->text().isEmpty())
            continue;
        const QString key = button->shortcut().toString();
        const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
        // Options of a list are reached with the arrow keys; when one has an Alt key, it is its own.
        if (!button->inherits("QRadioButton")) {
            EXPECT_TRUE(key.startsWith(QStringLiteral("Alt+"))) << name.toStdString() << " has no Alt key";
        }
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(owners.contains(key)) << name.toStdString() << " and " << owners.value(key).toStdString()
                                           << " share " << key.toStdString();
        owners.insert(key, name);
    }
}
