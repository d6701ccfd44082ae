#include "csv_reader.h"

namespace Csv {

QList<Record> records(QStringView text)
{
    QList<Record> result;
    Record record;
    QString field;
    int line = 1;
    qsizetype recordStart = 0;
    qsizetype i = 0;
    const qsizetype size = text.size();

    // A long report keeps every field until its line is read, so each field and each record's
    // list is stored at its own size: a plain field is one slice of the text, not a string grown
    // character by character, and a record reserves as many fields as the one before it had.
    bool quoted = false;
    qsizetype fieldStart = 0;
    const auto endField = [&](qsizetype end) {
        if (!quoted && end > fieldStart)
            field = text.sliced(fieldStart, end - fieldStart).toString();
        else
            field.squeeze();
        record.fields.append(std::move(field));
        field = QString();
        quoted = false;
        fieldStart = end + 1;
    };
    const auto endRecord = [&](qsizetype end) {
        endField(end);
        const QStringView raw = text.sliced(recordStart, end - recordStart);
        record.empty = raw.isEmpty() || raw == u"\r";
        const qsizetype fieldCount = record.fields.size();
        result.append(std::move(record));
        record = Record();
        record.fields.reserve(fieldCount);
        record.line = line;
        recordStart = end + 1;
    };

    record.line = line;
    bool atFieldStart = true;
    while (i < size) {
        const QChar c = text[i];
        if (atFieldStart && c == u'"') {
            // A quoted field: read to the quote that is not doubled.
            quoted = true;
            ++i;
            bool closed = false;
            while (i < size) {
                const QChar q = text[i];
                if (q == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == u'\n')
                    ++line;
                field.append(q);
                ++i;
            }
            if (!closed) {
                record.unclosed = true;
                record.fields.append(field);
                result.append(record);
                return result;
            }
            atFieldStart = false;
            continue;
        }
        atFieldStart = false;
        if (c == u',') {
            endField(i);
            atFieldStart = true;
        } else if (c == u'\n') {
            ++line;
            endRecord(i);
            atFieldStart = true;
        } else if (quoted) {
            field.append(c);
        }
        ++i;
    }
    endRecord(size);
    return result;
}

} // namespace Csv
