/*
 * Tests the CSV reader three ways against one table of cases, and all three must agree. It parses
 * a whole string into records, counts records without building them (from text and from bytes),
 * and feeds the raw bytes to a file reader in chunks of several sizes. Each record carries the
 * line it starts on, an empty flag for a line with no text, and an unclosed flag for a quote that
 * never closes. The shown helper turns records into strings that can be compared, and readInPieces
 * drains a FileReader.
 */
#include "base/csv_reader.h"
#include "base/text_file.h"

#include <gtest/gtest.h>

namespace {

/// A record as one text: its start line, then its fields between brackets; "!" marks an unclosed one.
QStringList shown(const QList<Csv::Record>& records)
{
    QStringList out;
    for (const Csv::Record& r : records) {
        // The empty and unclosed marks are written into the text, so each case checks the flags as
        // well as the fields.
        QString text = QString::number(r.line) + (r.empty ? QStringLiteral(" empty") : QString()) +
                       (r.unclosed ? QStringLiteral(" !") : QString()) + u':';
        for (const QString& f : r.fields)
            text += u'[' + f + u']';
        out.append(text);
    }
    return out;
}

/// Every record of the bytes, read by a file reader in pieces of the given size.
QList<Csv::Record> readInPieces(const QByteArray& bytes, qsizetype chunk)
{
    Csv::FileReader reader(bytes, chunk);
    QList<Csv::Record> read;
    // The loop declares the record once and reuses it, and next returning false ends the loop.
    for (Csv::Record record; reader.next(&record);)
        read.append(record);
    return read;
}

struct Case {
    const char* name;
    const char* text;
    QStringList records;
};

TEST(CsvReader, ReadsQuotedAndPlainFieldsLineByLine)
{
    const QList<Case> cases{
        {"plain fields split on every comma and line feed",
         "a,b\nc,,d\n",
         {"1:[a][b]", "2:[c][][d]", "3 empty:[]"}},
        {"no line feed at the end", "a\nb", {"1:[a]", "2:[b]"}},
        {"empty text", "", {"1 empty:[]"}},
        {"a carriage return before the line feed stays in the last field",
         "a,b\r\n\r\nc",
         {"1:[a][b\r]", "2 empty:[\r]", "3:[c]"}},
        {"quotes are removed", "\"a\",\"b\"\n", {"1:[a][b]", "2 empty:[]"}},
        {"a quoted comma belongs to the field", "\"x,T12\",T13\n", {"1:[x,T12][T13]", "2 empty:[]"}},
        {"a quoted amount with a thousands comma", "\"1,200.00\",y", {"1:[1,200.00][y]"}},
        {"doubled quotes inside quotes are one quote", "\"say \"\"hi\"\"\",z", {"1:[say \"hi\"][z]"}},
        {"a line break inside quotes does not end the line",
         "h\n\"1 Elm\nApt 2\",b\nc\n",
         {"1:[h]", "2:[1 Elm\nApt 2][b]", "4:[c]", "5 empty:[]"}},
        {"an empty line inside quotes is text", "\"a\n\nb\",c\n", {"1:[a\n\nb][c]", "4 empty:[]"}},
        {"a quote inside an unquoted field is kept", "ab\"c,d\"", {"1:[ab\"c][d\"]"}},
        {"text after a closing quote is kept", "\"ab\"cd,e\n", {"1:[abcd][e]", "2 empty:[]"}},
        {"a quote after a blank is plain text", " \"a,b\"", {"1:[ \"a][b\"]"}},
        {"a quoted last field before CR LF", "\"a\",\"b\"\r\nc", {"1:[a][b\r]", "2:[c]"}},
        {"a quoted empty field", "\"\",x", {"1:[][x]"}},
        {"a quote that never closes", "h\nok\n\"open,x\ny\n", {"1:[h]", "2:[ok]", "3 !:[open,x\ny\n]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(Csv::records(QString::fromUtf8(c.text))), c.records);
        EXPECT_EQ(Csv::Reader::count(QString::fromUtf8(c.text)), c.records.size())
            << "the records counted without reading them";
        EXPECT_EQ(Csv::Reader::count(QByteArrayView(c.text)), c.records.size()) << "counted in the bytes";
        const QByteArray bytes(c.text);
        // A chunk of 1 splits every quote, CR LF pair and multi-byte character across reads. A
        // chunk of 3 falls in the middle of tokens, and 1 << 20 reads each case in one piece.
        for (const qsizetype chunk : {1, 3, 1 << 20})
            EXPECT_EQ(shown(readInPieces(bytes, chunk)), c.records)
                << "read from the bytes in pieces of " << chunk;
    }
}

TEST(CsvReader, WithoutQuotesGivesTheFieldsOfASplitOnLineFeedsAndCommas)
{
    const QString text = QStringLiteral("h1,h2\r\n1,2,3\r\n\r\n,x,\n\ntail");
    const QList<Csv::Record> read = Csv::records(text);
    // Without quotes the reader must match a plain split. Each part between line feeds is one
    // record split on commas, and a part that is empty or only a carriage return is flagged empty.
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(read.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(read[i].fields, lines[i].split(u',')) << "line " << i;
        EXPECT_EQ(read[i].line, i + 1);
        EXPECT_EQ(read[i].empty, lines[i].isEmpty() || lines[i] == u"\r");
    }
}

TEST(CsvReader, AFileReadInPiecesIsDecodedAsTheWholeFileIs)
{
    const QList<std::pair<QByteArray, QStringList>> cases{
        {QByteArray("\xEF\xBB\xBF"
                    "a,b\nc\xC3\xA9,d\n"),
         {"1:[a][b]", "2:[c\xC3\xA9][d]", "3 empty:[]"}},
        {QByteArray("a,b\nc\xE9,\"d\ne\"\n"), {"1:[a][b]", "2:[c\xC3\xA9][d\ne]", "4 empty:[]"}},
        // The byte-order mark stands before a quote that opens the first field: the field holds
        // the line break, in the count as in the pieces.
        {QByteArray("\xEF\xBB\xBF"
                    "\"a\nb\",c\nd,e\n"),
         {"1:[a\nb][c]", "3:[d][e]", "4 empty:[]"}},
        {QByteArray("\xEF\xBB\xBF"), {"1 empty:[]"}},
    };
    for (const auto& [bytes, expected] : cases) {
        // This path decodes with TextFile::decode first, while the counter and the piece reader
        // take raw bytes. So in every path the byte-order mark must be dropped and the lone \xE9
        // must come out as é, even when a piece ends inside a character.
        EXPECT_EQ(shown(Csv::records(TextFile::decode(bytes))), expected) << "the whole file";
        EXPECT_EQ(Csv::Reader::count(QByteArrayView(bytes)), expected.size()) << "counted in the bytes";
        for (const qsizetype chunk : {1, 4, 1 << 20})
            EXPECT_EQ(shown(readInPieces(bytes, chunk)), expected) << "pieces of " << chunk;
    }
}

} // namespace
