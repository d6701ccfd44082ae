/*
 * Lists, previews and deletes files for the file viewer, resolving every name through pathOf so a
 * bare name stays in the working folder and a whole path reaches only an also-listed file. preview
 * and remove report failure by throwing FileError; kept is checked by the window before asking and
 * again by remove itself.
 */
#include "work_folder_files.h"

#include "base/file_error.h"
#include "base/text_file.h"
#include "ledger/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// One megabyte: preview reads no more than this, and a longer file gets a note.
constexpr qint64 previewLimit = 1024 * 1024;

} // namespace

QString WorkFolderFiles::pathOf(const QString& name) const
{
    // A name equal after cleanPath to an also-listed path is returned as given; anything else is
    // cut to its last component inside the working folder, so "../x.txt" becomes the folder's
    // x.txt.
    for (const QString& other : m_alsoListed)
        if (QDir::cleanPath(name) == QDir::cleanPath(other))
            return other;
    return QDir(m_folder).filePath(QFileInfo(name).fileName());
}

QList<WorkFolderFiles::Entry> WorkFolderFiles::entries() const
{
    QList<Entry> list;
    for (const QFileInfo& info :
         QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        list.append({info.fileName(), info.size(), info.lastModified(), info.filePath()});
    for (const QString& other : m_alsoListed)
        if (const QFileInfo info(other); info.isFile())
            list.append({info.fileName(), info.size(), info.lastModified(), info.filePath()});
    // Newest first; files of the same time go by name ignoring case, and stable_sort keeps names
    // equal but for case in listing order.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

QString WorkFolderFiles::preview(const QString& name) const
{
    const QString path = pathOf(name);
    QFile file(path);
    if (!file.exists())
        throw FileError(FileError::FileNotFound, QStringLiteral("File not found"), path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::PermissionDenied, QStringLiteral("Permission denied"), path);
    const QByteArray bytes = file.read(previewLimit);
    // Only the bytes read are checked, so a NUL past the first megabyte does not stop the preview.
    if (bytes.contains('\0'))
        return QStringLiteral("(This file is not a text file.)");
    QString text = TextFile::decode(bytes);
    // Compared with the whole file's size: a 1,500,000-byte file shows its first 1,048,576 bytes
    // and then the note.
    if (file.size() > previewLimit)
        text += QStringLiteral("\n(Only the first megabyte of this file is shown.)");
    return text;
}

QString WorkFolderFiles::deleteQuestion(const QString& name)
{
    return QStringLiteral("Delete the file %1 from the working folder? This cannot be undone.").arg(name);
}

std::optional<QString> WorkFolderFiles::kept(const QString& name)
{
    const QString journal = Journal::legacyFileName();
    // Only the last component is compared, ignoring case, so the journal is refused whatever
    // folder the name points into.
    const QString file = QFileInfo(name).fileName();
    // SQLite's companions of the file: a rollback journal, or the log and index of WAL mode.
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (file.compare(journal + suffix, Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1 cannot be deleted here: it is Paywick's record of the payments it has "
                                  "posted, which keeps a payment from being posted twice.")
                .arg(file);
    return std::nullopt;
}

void WorkFolderFiles::remove(const QString& name) const
{
    const QString path = pathOf(name);
    QFile file(path);
    if (!file.exists())
        throw FileError(FileError::FileNotFound, QStringLiteral("File not found"), path);
    // Checked again here so a caller that skips the window's check still cannot delete the
    // journal.
    if (const std::optional<QString> reason = kept(name))
        throw FileError(FileError::PermissionDenied, *reason, path);
    if (!file.remove())
        throw FileError(FileError::PermissionDenied, QStringLiteral("Permission denied"), path);
}

QString WorkFolderFiles::sizeText(qint64 bytes)
{
    // Examples: 1000 gives "1000 bytes"; 1025 rounds up to "2 KB"; 1048576 gives "1.0 MB", always
    // with one decimal.
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}
