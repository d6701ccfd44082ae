#pragma once

#include "ui/window_guard.h"
#include "work_folder_files.h"

#include <QWidget>

#include <functional>

class Dialogs;
class Platform;
class QPlainTextEdit;
class QTreeWidget;

/// The window of frmViewFiles: the working folder's files, the selected one shown read-only, and
/// buttons to open it or the folder with the desktop, or to delete it after a question whose Enter
/// answers No. Files of other folders that belong to the program (the card batch) are listed too.
class ViewFilesWindow : public QWidget {
    Q_OBJECT
public:
    ViewFilesWindow(const QString& workFolder, const QStringList& alsoListed, Dialogs& dialogs,
                    Platform& platform, QWidget* owner = nullptr);

    /// Lists the files again.
    void reload();
    QString selectedName() const;
    /// The whole path of the selected file; empty when none is.
    QString selectedPath() const;

private:
    void showSelected();
    void deleteSelected();

    WorkFolderFiles m_files;
    Dialogs& m_dialogs;
    Platform& m_platform;
    WindowGuard m_guard;
    QTreeWidget* m_list = nullptr;
    QPlainTextEdit* m_content = nullptr;
};
