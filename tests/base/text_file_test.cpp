/*
 * Tests reading and writing of text files. Reading decodes UTF-8 when the bytes are valid and the
 * single-byte code page otherwise, dropping a byte-order mark. Writing encodes every line in the
 * code page and puts CR LF after each one. Failures throw FileError with a number for the cause,
 * and a failed write leaves the earlier file as it was.
 */
#include "base/file_error.h"
#include "base/text_file.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(TextFile, ReadsUtf8WhenValidAndWindows1252Otherwise)
{
    TempFolder folder;
    const QString utf8 = folder.file(QStringLiteral("utf8.csv"));
    const QString legacy = folder.file(QStringLiteral("legacy.csv"));
    const QString bom = folder.file(QStringLiteral("bom.csv"));
    writeBytes(utf8, QByteArray("Jos\xc3\xa9,\xe2\x82\xac"
                                "5\n"));
    // \x80, \x93 and \x94 are not valid UTF-8, which sends the whole file to the fallback. The
    // expected text shows them as the euro sign and curly quotes.
    writeBytes(legacy, QByteArray("Jos\xe9,\x80"
                                  "5\x93q\x94\n"));
    writeBytes(bom, QByteArray("\xef\xbb\xbfhead\n"));
    EXPECT_EQ(TextFile::read(utf8), QString::fromUtf8("José,€5\n"));
    EXPECT_EQ(TextFile::read(legacy), QString::fromUtf8("José,€5“q”\n"));
    EXPECT_EQ(TextFile::read(bom), u"head\n");
}

TEST(TextFile, WritesWindows1252WithCrLfAfterEveryLine)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("out.txt"));
    TextFile::write(path,
                    {QString::fromUtf8("1|José|€12.50|"), QString::fromUtf8("2|Łódź|"), QString::fromUtf8("日本")});
    // Characters the code page lacks are fitted as in the processor text tests: Łódź loses its
    // accents, and each of the two CJK characters becomes one '?'.
    EXPECT_EQ(readBytes(path), QByteArray("1|Jos\xe9|\x80"
                                          "12.50|\r\n2|Lodz|\r\n??\r\n"));
    // Reading back keeps the CR LF endings, so the file round-trips to the fitted text.
    EXPECT_EQ(TextFile::read(path), QString::fromUtf8("1|José|€12.50|\r\n2|Lodz|\r\n??\r\n"));
}

TEST(TextFile, FailuresAreNumberedAndLoseNothing)
{
    TempFolder folder;
    try {
        TextFile::read(folder.file(QStringLiteral("missing.csv")));
        FAIL() << "no error for a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.number(), FileError::FileNotFound);
    }
    try {
        TextFile::write(folder.file(QStringLiteral("no/such/folder/out.txt")), {QStringLiteral("x")});
        FAIL() << "no error for a missing folder";
    } catch (const FileError& error) {
        // A missing folder in the path gives PathNotFound, which differs from FileNotFound for a
        // missing file.
        EXPECT_EQ(error.number(), FileError::PathNotFound);
    }
}

TEST(TextFile, AFailedWriteKeepsTheEarlierFileWhole)
{
    TempFolder folder;
    const QString locked = folder.file(QStringLiteral("locked"));
    QDir().mkpath(locked);
    const QString earlier = locked + QStringLiteral("/batch.txt");
    writeBytes(earlier, "earlier\r\n");
    {
        ReadOnlyPath guard(locked);
        // Where the folder cannot be made to refuse new files, the test is skipped and does not
        // pass by default.
        if (!guard.holds())
            GTEST_SKIP() << "no way to make a folder refuse new files here";
        // The folder takes no new files, so the write fails.
        EXPECT_THROW(TextFile::write(earlier, {QStringLiteral("new")}), FileError);
    }
    // The guard has gone out of scope here, and the earlier bytes must have survived the failed
    // write.
    EXPECT_EQ(readBytes(earlier), QByteArray("earlier\r\n"));
}

} // namespace
