#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The processor's answer file, as every reader of it takes it apart: lines split at line feeds (a
/// carriage return before one stays at the end of the line's last field), reading stopped at the
/// first line that is empty or only blanks, and each line's fields split at "|", with no quoting.
/// Fields are kept as written; what to trim is the reader's own business.
class AnswerFile {
public:
    struct Line {
        /// The line's number in the file, from 1.
        int number = 0;
        QStringList fields;

        /// Field n, counted from 1; a field the line does not hold is empty.
        QString field(int n) const;
    };

    /// Reads the whole file (UTF-8 when valid, else Windows-1252). Throws FileError when it is
    /// missing or cannot be read.
    static AnswerFile read(const QString& path);
    /// The lines of a text already read.
    static AnswerFile fromText(const QString& text);

    /// The lines before the first blank one.
    const QList<Line>& lines() const { return m_lines; }

private:
    QList<Line> m_lines;
};
