#include "text_file.h"

#include "file_error.h"
#include "processor_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

namespace TextFile {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes that Windows-1252 leaves undefined map to
// the C1 control of the same number, as Windows itself does.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> encodeChar(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (std::size_t i = 0; i < highControls.size(); ++i)
        if (highControls[i] == u)
            return char(0x80 + i);
    return std::nullopt;
}

} // namespace

bool holdsWindows1252(char32_t c)
{
    return encodeChar(c).has_value();
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text += (u >= 0x80 && u <= 0x9F) ? QChar(highControls[u - 0x80]) : QChar(u);
    }
    return text;
}

QByteArray encodeWindows1252(QStringView text)
{
    // ASCII is the same in the code page.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        bytes += encodeChar(c).value_or('?');
    return bytes;
}

QString decode(const QByteArray& bytes)
{
    if (!QByteArrayView(bytes).isValidUtf8())
        return decodeWindows1252(bytes);
    return QString::fromUtf8(QByteArrayView(bytes).sliced(byteOrderMarkSize(bytes)));
}

qsizetype byteOrderMarkSize(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        throw FileError(FileError::FileNotFound, QStringLiteral("File not found"), path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::PathFileAccess, QStringLiteral("Path/File access error"), path);
    // Read at the file's own size: a long report is held as its bytes, without room to grow.
    QByteArray bytes = file.read(file.size());
    if (file.error() == QFileDevice::NoError && !file.atEnd())
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileError::PathFileAccess, QStringLiteral("Path/File access error"), path);
    return bytes;
}

Pieces::Pieces(const QByteArray& bytes, qsizetype chunkSize) : m_bytes(bytes), m_chunkSize(chunkSize)
{
    // The whole file is valid UTF-8 or it is read as Windows-1252, as decode() reads it: checked
    // without decoding it, so that a long file is never held as text all at once.
    m_utf8 = QByteArrayView(bytes).isValidUtf8();
    m_at = byteOrderMarkSize(bytes);
}

bool Pieces::next(QString* text, int* firstLine)
{
    if (m_at >= m_bytes.size() && !(m_line == 1 && m_at == byteOrderMarkSize(m_bytes)))
        return false;
    // Double quotes and line feeds are single bytes in both encodings, so the pieces' ends are
    // found in the bytes; a line feed inside quotes belongs to its field and never ends a piece.
    const qsizetype start = m_at;
    qsizetype end = m_bytes.size();
    int lines = 0;
    for (qsizetype i = start; i < m_bytes.size(); ++i) {
        const char c = m_bytes[i];
        if (c == '\n')
            ++lines;
        if (m_inQuotes) {
            if (c == '"') {
                if (i + 1 < m_bytes.size() && m_bytes[i + 1] == '"')
                    ++i;
                else
                    m_inQuotes = false;
            }
            continue;
        }
        if (m_atFieldStart && c == '"') {
            m_inQuotes = true;
            m_atFieldStart = false;
            continue;
        }
        m_atFieldStart = c == ',' || c == '\n';
        if (c == '\n' && i + 1 - start >= m_chunkSize) {
            end = i + 1;
            break;
        }
    }
    const QByteArray piece = m_bytes.sliced(start, end - start);
    *text = m_utf8 ? QString::fromUtf8(piece) : decodeWindows1252(piece);
    *firstLine = m_line;
    m_line += lines;
    m_at = end;
    if (end == start)
        m_at = m_bytes.size() + 1; // an empty file is one empty piece
    return true;
}

QString read(const QString& path)
{
    return decode(readBytes(path));
}

void write(const QString& path, const QStringList& lines)
{
    if (!QFileInfo(path).absoluteDir().exists())
        throw FileError(FileError::PathNotFound, QStringLiteral("Path not found"), path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(FileError::PermissionDenied, QStringLiteral("Permission denied"), path);
    for (const QString& line : lines) {
        file.write(encodeWindows1252(ProcessorText::fitted(line)));
        file.write("\r\n", 2);
    }
    if (!file.commit())
        throw FileError(FileError::PathFileAccess, QStringLiteral("Path/File access error"), path);
}

} // namespace TextFile
