#pragma once

#include "base/dialogs.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <QString>
#include <QTextStream>

/// Dialogs for the command-line program. Every box is printed as "[<title>] <text>", its line
/// breaks (a carriage return in the host's boxes) printed as line feeds; a question adds " -> Yes",
/// " -> No", " -> Cancel" or " -> Yes to All". Answers come from --answers or --yes; an input box is
/// answered by the text given for its prompt. A question or input box with no answer throws
/// UnansweredPrompt.
class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(QTextStream& out);

    void message(const QString& text, const QString& title, Icon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Icon icon = Icon::None) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& folder) override;

    void setAnswers(const QList<Answer>& answers);
    void setAnswerYesToAll(bool yes) { m_yesToAll = yes; }
    void setInputAnswer(const QString& prompt, const QString& text) { m_inputs.insert(prompt, text); }
    void setOpenFileAnswer(const QString& path) { m_openFile = path; }

    /// Reads "Y,N,C,A,..." into answers (A for Yes to All); false for any other letter.
    static bool parseAnswers(const QString& list, QList<Answer>* answers);

private:
    QTextStream& m_out;
    QQueue<Answer> m_answers;
    bool m_yesToAll = false;
    QHash<QString, QString> m_inputs;
    std::optional<QString> m_openFile;
};
