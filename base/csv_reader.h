#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "text_file.h"

#include <optional>

/// Reads comma-separated text whose fields may be quoted, by the rules of RFC 4180 where a field
/// starts with a double quote: inside it commas, line breaks and doubled quotes belong to the field,
/// and the enclosing quotes are removed. Everything else is read as plain text, so a file without
/// quoted fields gives exactly the lines and fields of a split on line feeds and commas:
/// - a quote inside a field that did not start with one is kept as text;
/// - text after a closing quote, up to the next comma or line end, is kept;
/// - a line ends at a line feed outside quotes; a carriage return before it stays in the line's
///   last field, as it always has, so "\r" alone still reads as an empty line.
namespace Csv {

struct Record {
    QStringList fields;
    /// The line of the text where the record starts, the first line being 1.
    int line = 1;
    /// True for a line that holds nothing, or a carriage return alone.
    bool empty = false;
    /// True when a quoted field of this record is still open at the end of the text; its fields
    /// then hold whatever was read and must not be used.
    bool unclosed = false;
};

/// Every record of the text, one per line outside quotes; the text after the last line feed is a
/// record of its own (empty when the text ends in a line feed), as a split on line feeds gives it.
QList<Record> records(QStringView text);

/// The records of a text one at a time, in the order and form records() gives them, so that a long
/// file's fields need not be held all at once. The text must outlive the reader.
class Reader {
public:
    explicit Reader(QStringView text, int firstLine = 1) : m_text(text), m_line(firstLine) {}
    /// Reads the next record into record; false once every record was read. A record with an open
    /// quote is the last one.
    bool next(Record* record);
    /// Whether the last record was read.
    bool atEnd() const { return m_done; }
    /// How many records records() gives for the text (a record left open by a quote counts as the
    /// last), without reading their fields.
    static qsizetype count(QStringView text);
    static qsizetype count(QByteArrayView bytes);

private:
    QStringView m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    qsizetype m_fieldCount = 0;
    bool m_done = false;
};

/// The records of a file's bytes one at a time, as records() gives them for the file's text
/// (TextFile::decode), decoding a piece of the file at a time: a long file is never held as text.
class FileReader {
public:
    explicit FileReader(const QByteArray& bytes, qsizetype chunkSize = 1 << 20) : m_pieces(bytes, chunkSize)
    {
    }
    bool next(Record* record);

private:
    TextFile::Pieces m_pieces;
    QString m_text;
    std::optional<Reader> m_reader;
};

} // namespace Csv
