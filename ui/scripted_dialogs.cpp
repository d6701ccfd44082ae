/*
 * Records every box in m_boxes before its reply is taken, and feeds questions, input boxes and
 * file dialogs from one shared reply queue through next(); messages take no reply. An empty queue,
 * or a reply of the other kind than the box needs, throws UnansweredPrompt with the box's text, or
 * with the title for a file dialog.
 */
#include "scripted_dialogs.h"

void ScriptedDialogs::message(const QString& text, const QString& title, Icon icon)
{
    m_boxes.append({Kind::Message, icon, title, text, Buttons::Ok, {}});
}

ScriptedDialogs::Reply ScriptedDialogs::next(const QString& prompt)
{
    if (m_replies.isEmpty())
        throw UnansweredPrompt(prompt);
    return m_replies.dequeue();
}

Dialogs::Answer ScriptedDialogs::ask(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    m_boxes.append({Kind::Question, icon, title, text, buttons, {}});
    // The reply is dequeued here, so a mismatched one rejected below is used up and not left for a
    // later box.
    const Reply reply = next(text);
    if (!std::holds_alternative<Answer>(reply))
        throw UnansweredPrompt(text);
    return std::get<Answer>(reply);
}

Dialogs::Answer ScriptedDialogs::askDefaultNo(const QString& text, const QString& title, Buttons buttons,
                                              Icon icon)
{
    // Taken before ask() appends the box, so this is the index the question is about to get: with
    // three boxes already recorded it stores 3.
    m_defaultNo.append(m_boxes.size());
    return ask(text, title, buttons, icon);
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title,
                                              const QString& defaultText)
{
    m_boxes.append({Kind::Input, Icon::None, title, prompt, Buttons::Ok, defaultText});
    const Reply reply = next(prompt);
    if (!std::holds_alternative<std::optional<QString>>(reply))
        throw UnansweredPrompt(prompt);
    return std::get<std::optional<QString>>(reply);
}

std::optional<QString> ScriptedDialogs::openFile(const QString& title, const QString& filter,
                                                 const QString& folder)
{
    // The filter and folder are recorded as one text, joined by a newline, so a test can check
    // both.
    m_boxes.append({Kind::OpenFile, Icon::None, title, filter + u'\n' + folder, Buttons::Ok, {}});
    const Reply reply = next(title);
    if (!std::holds_alternative<std::optional<QString>>(reply))
        throw UnansweredPrompt(title);
    return std::get<std::optional<QString>>(reply);
}

ScriptedDialogs& ScriptedDialogs::answer(Answer answer)
{
    m_replies.enqueue(answer);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::reply(const std::optional<QString>& text)
{
    m_replies.enqueue(text);
    return *this;
}

QList<ScriptedDialogs::Box> ScriptedDialogs::messages() const
{
    QList<Box> result;
    for (const Box& box : m_boxes)
        if (box.kind == Kind::Message)
            result.append(box);
    return result;
}
