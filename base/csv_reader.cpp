#include "csv_reader.h"

namespace Csv {

bool Reader::next(Record* record)
{
    if (m_done)
        return false;
    const QStringView text = m_text;
    const qsizetype size = text.size();
    qsizetype i = m_at;
    *record = Record();
    record->fields.reserve(m_fieldCount);
    record->line = m_line;
    const qsizetype recordStart = i;

    // A long report is read a record at a time, and each field is stored at its own size: a plain
    // field is one slice of the text, not a string grown character by character.
    QString field;
    bool quoted = false;
    qsizetype fieldStart = i;
    const auto endField = [&](qsizetype end) {
        if (!quoted && end > fieldStart)
            field = text.sliced(fieldStart, end - fieldStart).toString();
        else
            field.squeeze();
        record->fields.append(std::move(field));
        field = QString();
        quoted = false;
        fieldStart = end + 1;
    };
    const auto endRecord = [&](qsizetype end) {
        endField(end);
        const QStringView raw = text.sliced(recordStart, end - recordStart);
        record->empty = raw.isEmpty() || raw == u"\r";
        m_fieldCount = record->fields.size();
        m_at = end + 1;
    };

    bool atFieldStart = true;
    while (i < size) {
        const QChar c = text[i];
        if (atFieldStart && c == u'"') {
            // A quoted field: read to the quote that is not doubled. Until a doubled quote, the
            // field is one slice of the text, stored at its size.
            quoted = true;
            ++i;
            const qsizetype contentStart = i;
            bool doubled = false;
            bool closed = false;
            while (i < size) {
                const QChar q = text[i];
                if (q == u'"') {
                    if (!doubled)
                        field = text.sliced(contentStart, i - contentStart).toString();
                    if (i + 1 < size && text[i + 1] == u'"') {
                        doubled = true;
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == u'\n')
                    ++m_line;
                qsizetype end = i + 1;
                while (end < size && text[end] != u'"' && text[end] != u'\n')
                    ++end;
                if (doubled)
                    field.append(text.sliced(i, end - i));
                i = end;
            }
            if (!closed) {
                if (!doubled)
                    field = text.sliced(contentStart, size - contentStart).toString();
                record->unclosed = true;
                record->fields.append(field);
                m_done = true;
                return true;
            }
            atFieldStart = false;
            continue;
        }
        atFieldStart = false;
        if (c == u',') {
            endField(i);
            atFieldStart = true;
        } else if (c == u'\n') {
            ++m_line;
            endRecord(i);
            return true;
        } else if (quoted) {
            field.append(c);
        }
        ++i;
    }
    endRecord(size);
    m_done = true;
    return true;
}

namespace {

QChar charAt(QStringView text, qsizetype i)
{
    return text[i];
}

QChar charAt(QByteArrayView bytes, qsizetype i)
{
    return QChar::fromLatin1(bytes[i]);
}

template <typename Text> qsizetype countRecords(Text text)
{
    // Only the quotes and line breaks matter for where records end.
    qsizetype records = 1;
    bool inQuotes = false;
    bool atFieldStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = charAt(text, i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && charAt(text, i + 1) == u'"')
                    ++i;
                else
                    inQuotes = false;
            }
            continue;
        }
        if (atFieldStart && c == u'"') {
            inQuotes = true;
            atFieldStart = false;
            continue;
        }
        atFieldStart = c == u',' || c == u'\n';
        if (c == u'\n')
            ++records;
    }
    return records;
}

} // namespace

qsizetype Reader::count(QStringView text)
{
    return countRecords(text);
}

qsizetype Reader::count(QByteArrayView bytes)
{
    return countRecords(bytes.sliced(TextFile::byteOrderMarkSize(bytes)));
}

bool FileReader::next(Record* record)
{
    for (;;) {
        if (m_reader && m_reader->next(record)) {
            // A piece ends in a line feed: the empty record after it is the start of the next piece,
            // unless this piece is the file's last.
            if (m_reader->atEnd() && !m_pieces.atEnd() && record->fields.size() == 1 &&
                record->fields.front().isEmpty() && !record->unclosed)
                continue;
            return true;
        }
        int firstLine = 1;
        m_reader.reset();
        m_text.clear();
        if (!m_pieces.next(&m_text, &firstLine))
            return false;
        m_reader.emplace(m_text, firstLine);
    }
}

QList<Record> records(QStringView text)
{
    QList<Record> result;
    Reader reader(text);
    Record record;
    while (reader.next(&record))
        result.append(std::move(record));
    return result;
}

} // namespace Csv
