/*
 * Answers dialogs from a script for the command-line program and echoes each one to the output
 * stream. Queued answers are used first, then the yes-to-all switch; with neither, ask throws
 * UnansweredPrompt. Input and file boxes are answered from fixed texts that are not used up.
 */
#include "console_dialogs.h"

ConsoleDialogs::ConsoleDialogs(QTextStream& out) : m_out(out) {}

void ConsoleDialogs::message(const QString& text, const QString& title, Icon)
{
    m_out << u'[' << title << QStringLiteral("] ") << withLineFeeds(text) << Qt::endl;
}

Dialogs::Answer ConsoleDialogs::ask(const QString& text, const QString& title, Buttons buttons, Icon)
{
    // A queued answer takes precedence even when yes-to-all is set; each one answers exactly one
    // question, in order.
    Answer answer;
    if (!m_answers.isEmpty())
        answer = m_answers.dequeue();
    else if (m_yesToAll)
        answer = Answer::Yes;
    else
        throw UnansweredPrompt(text);
    // A scripted answer is bent to fit the box. Cancel given to Yes/No becomes No, No given to
    // Retry/Cancel becomes Cancel, and Yes to All given to Yes/No/Cancel becomes Yes.
    const bool offersCancel = buttons == Buttons::YesNoCancel || buttons == Buttons::RetryCancel ||
                              buttons == Buttons::YesYesToAllNoCancel;
    if (buttons == Buttons::RetryCancel && answer == Answer::No)
        answer = Answer::Cancel; // a box of Retry and Cancel has no No
    else if (answer == Answer::Cancel && !offersCancel)
        answer = Answer::No; // a box without Cancel cannot answer it
    else if (answer == Answer::YesToAll && buttons != Buttons::YesYesToAllNoCancel)
        answer = Answer::Yes; // nor one without Yes to All that
    // Indexed by the answer's underlying value.
    static const QString names[] = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel"),
                                    QStringLiteral("Yes to All")};
    // On a Retry/Cancel box, Yes stands for Retry and is printed under that name.
    m_out << u'[' << title << QStringLiteral("] ") << withLineFeeds(text) << QStringLiteral(" -> ")
          << (buttons == Buttons::RetryCancel && answer == Answer::Yes ? QStringLiteral("Retry")
                                                                       : names[int(answer)])
          << Qt::endl;
    return answer;
}

std::optional<QString> ConsoleDialogs::input(const QString& prompt, const QString& title, const QString&)
{
    // Matched on the exact prompt text; the default text is ignored, and the same prompt may be
    // answered any number of times.
    const auto found = m_inputs.constFind(prompt);
    if (found == m_inputs.constEnd())
        throw UnansweredPrompt(prompt);
    m_out << u'[' << title << QStringLiteral("] ") << prompt << QStringLiteral(" -> ") << *found << Qt::endl;
    return *found;
}

std::optional<QString> ConsoleDialogs::openFile(const QString& title, const QString&, const QString&)
{
    // One path answers every file box until it is replaced.
    if (!m_openFile)
        throw UnansweredPrompt(title);
    m_out << u'[' << title << QStringLiteral("] -> ") << *m_openFile << Qt::endl;
    return m_openFile;
}

void ConsoleDialogs::setAnswers(const QList<Answer>& answers)
{
    m_answers.clear();
    for (Answer a : answers)
        m_answers.enqueue(a);
}

// Case and surrounding spaces are ignored and empty entries are skipped, so " y, No,,a" gives Yes,
// No, Yes to All. On a bad entry, the entries parsed before it stay in the list.
bool ConsoleDialogs::parseAnswers(const QString& list, QList<Answer>* answers)
{
    answers->clear();
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        const QString letter = part.trimmed().toUpper();
        if (letter == u"Y" || letter == u"YES")
            answers->append(Answer::Yes);
        else if (letter == u"N" || letter == u"NO")
            answers->append(Answer::No);
        else if (letter == u"C" || letter == u"CANCEL")
            answers->append(Answer::Cancel);
        else if (letter == u"A")
            answers->append(Answer::YesToAll);
        else
            return false;
    }
    return true;
}
