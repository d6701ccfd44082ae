/*
 * Parses the processor's answer file into numbered lines of pipe-separated fields.
 */
#include "answer_file.h"

#include "text_file.h"
#include "vb_text.h"

QString AnswerFile::Line::field(int n) const
{
    // Field 1 is fields[0]; 0, negative numbers and numbers past the last field give an empty
    // string.
    return n >= 1 && n <= fields.size() ? fields[n - 1] : QString();
}

AnswerFile AnswerFile::read(const QString& path)
{
    return fromText(TextFile::read(path));
}

AnswerFile AnswerFile::fromText(const QString& text)
{
    AnswerFile file;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Reading stops here even when non-blank lines follow.
        if (Vb::trim(lines[i]).isEmpty())
            break;
        file.m_lines.append({int(i + 1), lines[i].split(u'|')});
    }
    return file;
}
