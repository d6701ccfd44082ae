#pragma once

#include "work_folder_files.h"

#include <QWidget>

#include <functional>

class Dialogs;
class Platform;
class QPlainTextEdit;
class QTreeWidget;

/// The window of frmViewFiles: the working folder's files, the selected one shown read-only, and
/// buttons to open it or the folder with the desktop, or to delete it after a question.
class ViewFilesWindow : public QWidget {
    Q_OBJECT
public:
    using ErrorReporter = std::function<void(const std::exception&)>;

    ViewFilesWindow(const QString& workFolder, Dialogs& dialogs, Platform& platform,
                    ErrorReporter reportError, QWidget* owner = nullptr);

    /// Lists the files again.
    void reload();
    QString selectedName() const;

private:
    void showSelected();
    void deleteSelected();

    WorkFolderFiles m_files;
    Dialogs& m_dialogs;
    Platform& m_platform;
    ErrorReporter m_reportError;
    QTreeWidget* m_list = nullptr;
    QPlainTextEdit* m_content = nullptr;
};
