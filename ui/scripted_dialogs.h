#pragma once

#include "base/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <variant>

/// Dialogs for tests: answers come from a queue in the order the boxes are shown, and every box is
/// recorded (kind, icon, title, exact text) so a test can check the system's texts word for word.
/// A box with no answer queued throws UnansweredPrompt, so a test never hangs on an unexpected box.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Question, Input, OpenFile };

    struct Box {
        Kind kind;
        Icon icon;
        QString title;
        QString text;
        Buttons buttons = Buttons::Ok;
        QString defaultText; ///< what an input box offered
    };

    using Reply = std::variant<Answer, std::optional<QString>>;

    void message(const QString& text, const QString& title, Icon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon = Icon::None) override;
    /// Recorded as a question; defaultNo() then tells it apart.
    Answer askDefaultNo(const QString& text, const QString& title, Buttons buttons = Buttons::YesNo,
                        Icon icon = Icon::None) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& folder) override;

    /// Queues the answer to the next question.
    ScriptedDialogs& answer(Answer answer);
    /// Queues the text typed into the next input box or chosen in the next file dialog; an empty
    /// optional stands for Cancel.
    ScriptedDialogs& reply(const std::optional<QString>& text);

    const QList<Box>& boxes() const { return m_boxes; }
    QList<Box> messages() const;
    int pendingReplies() const { return int(m_replies.size()); }
    void clear()
    {
        m_boxes.clear();
        m_defaultNo.clear();
    }
    /// True when the box at this index was a question whose default answer is No.
    bool defaultNo(qsizetype box) const { return m_defaultNo.contains(box); }

private:
    Reply next(const QString& prompt);

    QList<Box> m_boxes;
    QList<qsizetype> m_defaultNo;
    QQueue<Reply> m_replies;
};
