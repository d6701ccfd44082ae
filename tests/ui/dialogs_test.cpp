/*
 * Tests the two Dialogs implementations that work without a window. ConsoleDialogs prints each box
 * as "[title] text" to a QTextStream and answers questions from a queued list or a yes-to-all
 * switch. It answers input boxes from texts registered for each prompt and throws UnansweredPrompt
 * when nothing fits. ScriptedDialogs queues answers and replies separately by kind, records every
 * box word for word, and throws on a box it has nothing queued for.
 */
#include "ui/console_dialogs.h"
#include "ui/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

using Answer = Dialogs::Answer;
using Buttons = Dialogs::Buttons;
using Icon = Dialogs::Icon;

TEST(ConsoleDialogs, PrintsEveryBoxAndAnswersInOrder)
{
    QString printed;
    QTextStream out(&printed);
    ConsoleDialogs dialogs(out);
    QList<Answer> answers;
    // Answer letters are read in either case, and a space after a comma is skipped: "Y,n, C" gives
    // Yes, No, Cancel in that order.
    ASSERT_TRUE(ConsoleDialogs::parseAnswers(QStringLiteral("Y,n, C"), &answers));
    dialogs.setAnswers(answers);
    // The input answer is tied to the exact prompt text and is returned unchanged, spaces kept.
    dialogs.setInputAnswer(QStringLiteral("Enter your company's SiteID for ACH Processing"),
                           QStringLiteral(" 77 "));

    // A carriage return in the text prints as a newline, as the expected output shows.
    dialogs.message(QStringLiteral("Line one\rLine two"), QStringLiteral("Paywick"), Icon::Information);
    EXPECT_EQ(dialogs.ask(QStringLiteral("Post?"), QStringLiteral("Paywick"), Buttons::YesNoCancel),
              Answer::Yes);
    EXPECT_EQ(dialogs.ask(QStringLiteral("Post?"), QStringLiteral("Paywick"), Buttons::YesNoCancel),
              Answer::No);
    EXPECT_EQ(dialogs.ask(QStringLiteral("Post?"), QStringLiteral("Paywick"), Buttons::YesNoCancel),
              Answer::Cancel);
    EXPECT_EQ(dialogs.input(QStringLiteral("Enter your company's SiteID for ACH Processing"),
                            QStringLiteral("Company SiteID"), QString()),
              std::optional<QString>(QStringLiteral(" 77 ")));
    // With the three answers used up, a further question throws, and so does an input whose prompt
    // has no registered answer.
    EXPECT_THROW(dialogs.ask(QStringLiteral("More?"), QStringLiteral("Paywick"), Buttons::YesNo),
                 UnansweredPrompt);
    EXPECT_THROW(dialogs.input(QStringLiteral("Other"), QStringLiteral("T"), QString()), UnansweredPrompt);
    out.flush();
    // Each answered box prints its answer after " -> "; the input line keeps the reply's spaces,
    // which gives two spaces after the arrow. The boxes that threw print nothing.
    EXPECT_EQ(printed,
              QStringLiteral("[Paywick] Line one\nLine two\n"
                             "[Paywick] Post? -> Yes\n[Paywick] Post? -> No\n[Paywick] Post? -> Cancel\n"
                             "[Company SiteID] Enter your company's SiteID for ACH Processing ->  77 \n"));

    // One unknown letter makes the whole list invalid.
    EXPECT_FALSE(ConsoleDialogs::parseAnswers(QStringLiteral("Y,Q"), &answers));
}

TEST(ConsoleDialogs, YesToAllAndNoCancelWhereTheBoxHasNone)
{
    QString printed;
    QTextStream out(&printed);
    ConsoleDialogs dialogs(out);
    // Cancel queued for a box with only Yes and No comes back as No; yes-to-all then answers every
    // later question Yes with nothing queued.
    dialogs.setAnswers({Answer::Cancel});
    EXPECT_EQ(dialogs.ask(QStringLiteral("Sure?"), QStringLiteral("Paywick"), Buttons::YesNo), Answer::No);
    dialogs.setAnswerYesToAll(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialogs.ask(QStringLiteral("Sure?"), QStringLiteral("Paywick"), Buttons::YesNoCancel),
                  Answer::Yes);
}

TEST(ConsoleDialogs, AnswersYesToAllOnlyWhereTheBoxOffersIt)
{
    QString printed;
    QTextStream out(&printed);
    ConsoleDialogs dialogs(out);
    QList<Answer> answers;
    // "A" in either case is Yes to All.
    ASSERT_TRUE(ConsoleDialogs::parseAnswers(QStringLiteral("A,a"), &answers));
    EXPECT_EQ(answers, (QList<Answer>{Answer::YesToAll, Answer::YesToAll}));
    dialogs.setAnswers(answers);
    EXPECT_EQ(dialogs.ask(QStringLiteral("Post?"), QStringLiteral("Paywick"), Buttons::YesYesToAllNoCancel),
              Answer::YesToAll);
    // On a Yes/No box, the second Yes to All is given as Yes.
    EXPECT_EQ(dialogs.ask(QStringLiteral("Sure?"), QStringLiteral("Paywick"), Buttons::YesNo), Answer::Yes);
    // --yes keeps its meaning: Yes, never Yes to All.
    dialogs.setAnswerYesToAll(true);
    EXPECT_EQ(dialogs.ask(QStringLiteral("Post?"), QStringLiteral("Paywick"), Buttons::YesYesToAllNoCancel),
              Answer::Yes);
    out.flush();
    EXPECT_EQ(printed, QStringLiteral("[Paywick] Post? -> Yes to All\n[Paywick] Sure? -> Yes\n"
                                      "[Paywick] Post? -> Yes\n"));
}

TEST(ConsoleDialogs, PrintsALongListWhole)
{
    QString printed;
    QTextStream out(&printed);
    ConsoleDialogs dialogs(out);
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines.append(QStringLiteral("Line %1").arg(i));
    // All 40 lines print between the heading and the closing text, with nothing shortened.
    dialogs.listMessage(QStringLiteral("Not posted:"), lines, QStringLiteral("Post them by hand."),
                        QStringLiteral("Paywick"), Icon::Information);
    out.flush();
    EXPECT_EQ(printed, QStringLiteral("[Paywick] Not posted:\n") + lines.join(u'\n') +
                           QStringLiteral("\nPost them by hand.\n"));
}

TEST(ScriptedDialogs, RecordsTextsWordForWordAndRefusesUnexpectedBoxes)
{
    ScriptedDialogs dialogs;
    // Answers and replies queue apart: No serves the question, while the empty reply and the path
    // serve the input box and the file box in the order they are asked.
    dialogs.answer(Answer::No).reply(std::nullopt).reply(QStringLiteral("/tmp/export.csv"));
    dialogs.message(QStringLiteral("Done"), QStringLiteral("Paywick"), Icon::Information);
    EXPECT_EQ(dialogs.ask(QStringLiteral("Go?"), QStringLiteral("Paywick"), Buttons::YesNo), Answer::No);
    EXPECT_EQ(dialogs.input(QStringLiteral("Site?"), QStringLiteral("Company SiteID"), QString()),
              std::nullopt);
    EXPECT_EQ(dialogs.openFile(QStringLiteral("Pick"), QStringLiteral("*.csv"), QStringLiteral("/tmp")),
              std::optional<QString>(QStringLiteral("/tmp/export.csv")));
    EXPECT_THROW(dialogs.ask(QStringLiteral("Again?"), QStringLiteral("Paywick"), Buttons::YesNo),
                 UnansweredPrompt);
    // All five boxes are recorded, the one that threw included, but only the first counts as a
    // message.
    ASSERT_EQ(dialogs.boxes().size(), 5);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.boxes()[1].text, u"Go?");
    EXPECT_EQ(dialogs.boxes()[2].title, u"Company SiteID");
    // An input reply is not taken as the answer to a question, nor the other way round.
    dialogs.reply(QStringLiteral("text"));
    // The queued reply cannot answer a question, so this ask throws.
    EXPECT_THROW(dialogs.ask(QStringLiteral("Q"), QStringLiteral("T"), Buttons::YesNo), UnansweredPrompt);
}

} // namespace
