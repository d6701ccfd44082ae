#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

/// Whole-file reading and writing of the text files exchanged with the processor.
///
/// The processor's files arrive as UTF-8 or as Windows-1252; a file that is valid UTF-8 is read as
/// such, any other as Windows-1252. The files we write go out as Windows-1252 with CR LF after every
/// line, replacing an earlier file only once the new one is complete.
namespace TextFile {

/// Reads the whole file. Throws FileError (53 when it is missing, 75 when it cannot be read).
QString read(const QString& path);
/// The file's bytes as they are, with read()'s failures.
QByteArray readBytes(const QString& path);

/// A file's text read a piece at a time: the pieces end at line feeds outside double quotes, at
/// least chunkSize bytes apart, and each is decoded as decode() decodes the whole file, so that a
/// long file is never held as text all at once (its bytes are). The bytes must outlive it.
class Pieces {
public:
    explicit Pieces(const QByteArray& bytes, qsizetype chunkSize = 1 << 20);
    /// The next piece and the line it starts on (the first being 1); false after the last.
    bool next(QString* text, int* firstLine);
    bool atEnd() const { return m_at >= m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_chunkSize;
    bool m_utf8 = true;
    qsizetype m_at = 0;
    int m_line = 1;
    bool m_inQuotes = false;
    bool m_atFieldStart = true;
};

/// Writes one line per entry, each ended by CR LF, fitted to Windows-1252 (ProcessorText). Throws FileError
/// when the file cannot be written; an earlier file of that name is then left as it was.
void write(const QString& path, const QStringList& lines);

QString decode(const QByteArray& bytes);
/// How many bytes the UTF-8 byte-order mark the bytes start with takes: 3, or 0 without one. It is no
/// part of the text, and a scanner of the bytes starts after it, as the decoded text does.
qsizetype byteOrderMarkSize(QByteArrayView bytes);
/// The byte of each character; "?" for a character outside the code page.
QByteArray encodeWindows1252(QStringView text);
bool holdsWindows1252(char32_t c);
QString decodeWindows1252(const QByteArray& bytes);

} // namespace TextFile
