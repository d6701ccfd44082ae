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

    const auto endRecord = [&](qsizetype end) {
        record.fields.append(field);
        field.clear();
        const QStringView raw = text.sliced(recordStart, end - recordStart);
        record.empty = raw.isEmpty() || raw == u"\r";
        result.append(record);
        record = Record();
        record.line = line;
        recordStart = end + 1;
    };

    record.line = line;
    bool atFieldStart = true;
    while (i < size) {
        const QChar c = text[i];
        if (atFieldStart && c == u'"') {
            // A quoted field: read to the quote that is not doubled.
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
            record.fields.append(field);
            field.clear();
            atFieldStart = true;
        } else if (c == u'\n') {
            ++line;
            endRecord(i);
            atFieldStart = true;
        } else {
            field.append(c);
        }
        ++i;
    }
    endRecord(size);
    return result;
}

} // namespace Csv
