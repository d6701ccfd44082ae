/*
 * Reads the host's IDFILE.DAT into the account settings. readFields splits the whole file into one
 * flat list of fields, counting across line breaks, and LoadIDFile copies six chosen positions of
 * that list into string members of Settings. LoadIDFile sets FileNumber to "1" and then reads the
 * file from the program folder, so ProgramFolder must be set before it is called.
 */
#include "host_preferences.h"

#include "base/text_file.h"
#include "settings.h"

#include <QDir>

namespace HostPreferences {

QStringList readFields(const QString& text)
{
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // True while the last field ended at a comma, so that the field after it exists even when
    // nothing follows. It is checked at each line end and again after the loop.
    bool afterComma = false;
    const auto isLineEnd = [&](qsizetype at) { return at < n && (text[at] == u'\r' || text[at] == u'\n'); };
    const auto skipLineEnd = [&] {
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
    };
    while (i < n) {
        // Blanks are skipped first, so a line of only blanks reaches the line-end branch and adds
        // no field unless a comma came before it.
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        if (isLineEnd(i)) {
            if (afterComma) // "a," at the end of a line leaves one empty field
                fields.append(QString());
            afterComma = false;
            skipLineEnd();
            continue;
        }
        QString field;
        if (text[i] == u'"') {
            // A quoted field runs to the next double quote, with no escape for a quote inside it,
            // and its text is not trimmed. An unclosed quote takes the rest of the text. Example:
            // "a,b" x,c gives a,b and then c.
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            field = text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            while (i < n && text[i] != u',' && !isLineEnd(i)) // anything after the closing quote is dropped
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && !isLineEnd(i))
                ++i;
            field = text.mid(start, i - start).trimmed();
        }
        fields.append(field);
        // A field that ends at a line end gets one CRLF, CR or LF skipped, so the next pass starts
        // on the following line.
        afterComma = i < n && text[i] == u',';
        if (afterComma)
            ++i;
        else
            skipLineEnd();
    }
    // Text ending in a comma still owes one field. Example: a,b, gives a, b and an empty field.
    if (afterComma)
        fields.append(QString());
    return fields;
}

void LoadIDFile(Settings& settings)
{
    // Set before the read, so it stays "1" even when the read throws.
    settings.FileNumber = QStringLiteral("1");
    const QStringList fields =
        readFields(TextFile::read(QDir(settings.ProgramFolder).filePath(QStringLiteral("IDFILE.DAT"))));
    // Positions are zero-based indexes into the flat list. A position past the end leaves that
    // member unchanged. Example: a file of 12 fields sets the members for fields 9 and 10 and
    // leaves the four fee members as they were.
    const std::pair<int, QString Settings::*> kept[] = {
        {9, &Settings::RentIncomeCategory}, {10, &Settings::RentIncomeDefault},
        {15, &Settings::MgmtFeeCategory},   {16, &Settings::MgmtFeeDefault},
        {17, &Settings::LateFeeCategory},   {18, &Settings::LateFeeDefault},
    };
    for (const auto& [number, setting] : kept)
        if (number < fields.size())
            settings.*setting = fields[number];
}

} // namespace HostPreferences
