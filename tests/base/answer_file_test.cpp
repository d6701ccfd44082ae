/*
 * Tests the answer file reader: text splits into numbered lines at line feeds and into fields at
 * bars, and reading stops at the first empty or blank line. Fields count from one, and a missing
 * field reads as empty. Reading from disk decodes the bytes as other text files are decoded, and a
 * missing path throws FileError. The shape helper flattens a parsed file into strings, so one
 * expectation can compare a whole file.
 */
#include "base/answer_file.h"
#include "base/file_error.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

/// Each line as its number and its fields joined by "/", so a table can show a whole file.
QStringList shape(const AnswerFile& file)
{
    QStringList lines;
    // Each line's number is written before its fields, so a line that is dropped or renumbered
    // shows as a changed number and not only as missing text.
    for (const AnswerFile::Line& line : file.lines())
        lines.append(QString::number(line.number) + u':' + line.fields.join(u'/'));
    return lines;
}

TEST(AnswerFile, SplitsLinesAtLineFeedsAndFieldsAtBarsUpToTheFirstBlankLine)
{
    const struct {
        const char* name;
        const char* text;
        QStringList lines;
    } cases[] = {
        {"carriage return stays on the last field", "1|a|b\r\n2|c\r\n", {"1:1/a/b\r", "2:2/c\r"}},
        {"no line feed after the last line", "1|a\n2|b", {"1:1/a", "2:2/b"}},
        {"a line of blanks ends the file", "1|a\n   \n3|c\n", {"1:1/a"}},
        {"an empty line ends the file", "1|a\n\n3|c\n", {"1:1/a"}},
        {"a blank first line: no lines", "\n1|a\n", {}},
        {"an empty file: no lines", "", {}},
        {"blanks and quotes are kept as written", " 1 |\"x,y\"| ", {"1: 1 /\"x,y\"/ "}},
        {"a lone carriage return is not a blank line", "1|a\n\r\n3|c", {"1:1/a", "2:\r", "3:3/c"}},
    };
    // The case name goes into the failure message, so a mismatch names its row of the table.
    // fromLatin1 turns each byte of the text into one character.
    for (const auto& c : cases)
        EXPECT_EQ(shape(AnswerFile::fromText(QString::fromLatin1(c.text))), c.lines) << c.name;
}

TEST(AnswerFile, FieldsCountFromOneAndAMissingFieldIsEmpty)
{
    const AnswerFile file = AnswerFile::fromText(QStringLiteral("a|b||d\r\nshort\n"));
    ASSERT_EQ(file.lines().size(), 2);
    const AnswerFile::Line& first = file.lines()[0];
    EXPECT_EQ(first.field(1), u"a");
    EXPECT_EQ(first.field(3), u"");
    // "a|b||d" has four fields, so field 3 is the empty one between the two bars. The carriage
    // return of the CR LF ending stays on the last field.
    EXPECT_EQ(first.field(4), u"d\r");
    EXPECT_TRUE(first.field(5).isEmpty());
    // Index 0 is below the first field, so it reads as empty and not as field 1.
    EXPECT_TRUE(first.field(0).isEmpty());
    EXPECT_EQ(file.lines()[1].field(1), u"short");
    EXPECT_TRUE(file.lines()[1].field(7).isEmpty());
}

TEST(AnswerFile, ReadsTheFileAsTheProgramReadsTextAndReportsAMissingOne)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("answer.ANS"));
    // The name byte is not valid UTF-8, so the expectation below holds only if read falls back to
    // the single-byte code page, as the text file reader does.
    writeBytes(path, QByteArray("1|Jos\xe9|Y|ACCEPT\r\n"));
    const AnswerFile file = AnswerFile::read(path);
    ASSERT_EQ(file.lines().size(), 1);
    EXPECT_EQ(file.lines()[0].field(2), QString::fromUtf8("José"));
    // A path that does not exist throws FileError and does not return an empty file.
    EXPECT_THROW(AnswerFile::read(folder.file(QStringLiteral("none.ANS"))), FileError);
}

} // namespace
