/*
 * Wraps ScriptedDialogs so that each ask or message first records the cursor shape in effect (the
 * application's override cursor, or ArrowCursor when none is set). It then runs the optional
 * before hook, and only after that answers from the queue.
 */
#pragma once

#include "ui/scripted_dialogs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>

#include <functional>

/// Answers from the queue and notes the cursor each box is shown with; `before` runs first.
class CursorNotingDialogs : public ScriptedDialogs {
public:
    std::function<void()> before;
    QList<Qt::CursorShape> cursors;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        note();
        return ScriptedDialogs::ask(text, title, buttons, icon);
    }
    void message(const QString& text, const QString& title, Icon icon) override
    {
        note();
        ScriptedDialogs::message(text, title, icon);
    }

private:
    void note()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursors.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        if (before)
            before();
    }
};
