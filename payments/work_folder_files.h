#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The screen model of frmViewFiles, the file viewer of the working folder: the files with their
/// size and date, newest first; a text file's content for reading; removal of a file the user no
/// longer needs. It never changes a file's content. Beside the working folder's files it lists the
/// few files of other folders it is given (the card batch lives in the program folder).
class WorkFolderFiles {
public:
    struct Entry {
        QString name;
        qint64 size = 0;
        QDateTime modified;
        QString path; ///< the whole path, which every other call takes as well as a bare name
    };

    /// alsoListed: whole paths of files outside the working folder, listed while they exist.
    explicit WorkFolderFiles(QString folder, QStringList alsoListed = {})
        : m_folder(std::move(folder)), m_alsoListed(std::move(alsoListed))
    {
    }

    const QString& folder() const { return m_folder; }
    /// A file of the working folder, or one of the files also listed when given its whole path; a
    /// name never reaches another folder by "..".
    QString pathOf(const QString& name) const;

    /// The files (not folders) of the working folder and the other files listed that exist, newest
    /// first, then by name.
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
    QStringList m_alsoListed;
};
