/*
 * Builds list notices: listText joins the intro, the entries, a line counting the entries left out
 * and the closing text, and listMessage shows that text through message.
 */
#include "dialogs.h"

void Dialogs::listMessage(const QString& intro, const QStringList& lines, const QString& closing,
                          const QString& title, Icon icon)
{
    message(listText(intro, lines, closing), title, icon);
}

QString Dialogs::listText(const QString& intro, const QStringList& lines, const QString& closing,
                          qsizetype shown)
{
    QStringList parts;
    if (!intro.isEmpty())
        parts.append(intro);
    // A negative count shows every entry; a larger one is clipped: ten lines with three shown give
    // three entries and "... and 7 more".
    const qsizetype count = shown < 0 ? lines.size() : std::min(shown, lines.size());
    parts.append(lines.mid(0, count));
    if (count < lines.size())
        parts.append(QStringLiteral("... and %1 more (see the details)").arg(lines.size() - count));
    if (!closing.isEmpty())
        parts.append(closing);
    // Parts are joined with a carriage return, the line break of the host's boxes; withLineFeeds
    // converts it for Qt and terminals.
    return parts.join(u'\r');
}
