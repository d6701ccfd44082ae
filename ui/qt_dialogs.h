#pragma once

#include "base/dialogs.h"

class QWidget;

/// The windowed program's Dialogs: Qt's message, input and file boxes, each owned by the window
/// that raised it (the modal screen in front, else the active window, else the main window given),
/// which has the keyboard again when the box closes.
class QtDialogs : public Dialogs {
public:
    /// How many entries of a list notice the box itself shows.
    static constexpr qsizetype listLinesShown = 12;

    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, const QString& title, Icon icon) override;
    void listMessage(const QString& intro, const QStringList& lines, const QString& closing,
                     const QString& title, Icon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon = Icon::None) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& folder) override;

    /// "Export File (export.csv)|export.csv|" becomes "Export File (export.csv)".
    static QString qtFilter(const QString& hostFilter);

private:
    QWidget* parentWidget() const;

    QWidget* m_parent;
};
