#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

/// Every message box, question, input box and file dialog of the program goes through this one
/// service, so that the windowed program, the command-line program and the tests show the same texts.
class Dialogs {
public:
    enum class Icon { None, Information, Question, Exclamation, Critical };
    /// RetryCancel answers Yes for Retry.
    /// YesNoDefaultNo: a question where Enter must not be the way to a step that cannot be taken
    /// back lightly, such as a reversal.
    enum class Buttons { Ok, YesNo, YesNoCancel, RetryCancel, YesNoDefaultNo };
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;

    /// A notice with an OK button.
    virtual void message(const QString& text, const QString& title, Icon icon) = 0;
    /// A question; Cancel is only answered where the buttons offer it.
    virtual Answer ask(const QString& text, const QString& title, Buttons buttons,
                       Icon icon = Icon::None) = 0;
    /// An input box; empty optional when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
    /// A file dialog for opening a file; empty optional when the user cancels.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter,
                                            const QString& folder) = 0;

    /// A notice that carries a list which may be long (lines passed over, payments left out): the
    /// intro, one line per entry, then the closing text, each part on its own line. A window shows
    /// only the first entries and keeps the whole list in the box's details, so the box never grows
    /// taller than the screen; a console prints it whole.
    virtual void listMessage(const QString& intro, const QStringList& lines, const QString& closing,
                             const QString& title, Icon icon);
    /// The text of a list notice with at most `shown` entries (all when negative), and a line that
    /// says how many more there are.
    static QString listText(const QString& intro, const QStringList& lines, const QString& closing,
                            qsizetype shown = -1);

    /// The host's boxes break lines with a carriage return alone; Qt's boxes and a terminal break
    /// them with a line feed.
    static QString withLineFeeds(const QString& text)
    {
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        shown.replace(u'\r', u'\n');
        return shown;
    }
};

/// Raised by a non-interactive Dialogs when a question or input box has no answer left: the work
/// stops at once, and nothing after the question is done.
class UnansweredPrompt : public std::runtime_error {
public:
    explicit UnansweredPrompt(const QString& prompt)
        : std::runtime_error(prompt.toStdString()), m_prompt(prompt)
    {
    }
    const QString& prompt() const { return m_prompt; }

private:
    QString m_prompt;
};
