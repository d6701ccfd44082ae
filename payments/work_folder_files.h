#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// The screen model of frmViewFiles, the file viewer of the working folder: the files with their
/// size and date, newest first; a text file's content for reading; removal of a file the user no
/// longer needs. It never changes a file's content.
class WorkFolderFiles {
public:
    struct Entry {
        QString name;
        qint64 size = 0;
        QDateTime modified;
    };

    explicit WorkFolderFiles(QString folder) : m_folder(std::move(folder)) {}

    const QString& folder() const { return m_folder; }
    QString pathOf(const QString& name) const;

    /// The files (not folders) of the working folder, newest first, then by name.
    QList<Entry> entries() const;
    /// The file as text (UTF-8 when valid, else Windows-1252), at most its first megabyte; a file
    /// that holds NUL bytes is not shown as text. Throws FileError when it cannot be read.
    QString preview(const QString& name) const;
    /// The question asked before a file is deleted.
    static QString deleteQuestion(const QString& name);
    /// Why a file may not be deleted here, or nothing when it may: the journal of posted payments
    /// (and the rollback file beside it) is what keeps a payment from being posted twice, and the
    /// program holds it open.
    static std::optional<QString> kept(const QString& name);
    /// Deletes the file. Throws FileError when it cannot be deleted.
    void remove(const QString& name) const;

    static QString sizeText(qint64 bytes);

private:
    QString m_folder;
};
