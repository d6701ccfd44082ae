#pragma once

#include "base/dialogs.h"

/// Dialogs that show the normal arrow over every box, whatever busy cursor the work behind it has
/// set: a box that waits on the user under an hourglass looks like a window that hangs. Every call
/// goes on to the Dialogs given.
class ArrowCursorDialogs : public Dialogs {
public:
    explicit ArrowCursorDialogs(Dialogs& dialogs) : m_dialogs(dialogs) {}

    void message(const QString& text, const QString& title, Icon icon) override;
    void listMessage(const QString& intro, const QStringList& lines, const QString& closing,
                     const QString& title, Icon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon = Icon::None) override;
    Answer askDefaultNo(const QString& text, const QString& title, Buttons buttons = Buttons::YesNo,
                        Icon icon = Icon::None) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& folder) override;

private:
    Dialogs& m_dialogs;
};
