/*
 * Wraps another Dialogs and forwards each call unchanged while an ArrowWhileBusy guard lives on
 * the stack. The guard pushes an arrow onto Qt's override-cursor stack only when an override
 * cursor is already active. It pops that arrow in its destructor, so the stack is left as it was
 * found, also when the forwarded call throws.
 */
#include "arrow_cursor_dialogs.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

/// The arrow for as long as a box is up, over a busy cursor only: with no cursor set by the
/// program, each widget of the box keeps its own.
class ArrowWhileBusy {
public:
    // Whether the guard pushed is fixed at construction, so the destructor restores exactly what
    // this guard added.
    ArrowWhileBusy() : m_set(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_set)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowWhileBusy()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    // Copying is barred so that one push is never restored twice.
    ArrowWhileBusy(const ArrowWhileBusy&) = delete;
    ArrowWhileBusy& operator=(const ArrowWhileBusy&) = delete;

private:
    bool m_set;
};

} // namespace

void ArrowCursorDialogs::message(const QString& text, const QString& title, Icon icon)
{
    ArrowWhileBusy arrow;
    m_dialogs.message(text, title, icon);
}

void ArrowCursorDialogs::listMessage(const QString& intro, const QStringList& lines, const QString& closing,
                                     const QString& title, Icon icon)
{
    ArrowWhileBusy arrow;
    m_dialogs.listMessage(intro, lines, closing, title, icon);
}

Dialogs::Answer ArrowCursorDialogs::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    ArrowWhileBusy arrow;
    return m_dialogs.ask(text, title, buttons, icon);
}


std::optional<QString> ArrowCursorDialogs::input(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    ArrowWhileBusy arrow;
    return m_dialogs.input(prompt, title, defaultText);
}

std::optional<QString> ArrowCursorDialogs::openFile(const QString& title, const QString& filter,
                                                    const QString& folder)
{
    ArrowWhileBusy arrow;
    return m_dialogs.openFile(title, filter, folder);
}
