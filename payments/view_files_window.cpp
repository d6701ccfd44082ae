/*
 * Builds the file viewer window over a WorkFolderFiles model: a file list above a read-only
 * preview, and buttons to open the file or folder, delete or refresh. The model's calls that can
 * throw, preview and remove, run inside m_guard.run, as do the button actions. A change of current
 * item drives the preview, and reload selects the top file, so listing also shows that file. Each
 * item keeps the file's whole path, which the model accepts as well as a bare name.
 */
#include "view_files_window.h"

#include "base/dialogs.h"
#include "tools/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

ViewFilesWindow::ViewFilesWindow(const QString& workFolder, const QStringList& alsoListed, Dialogs& dialogs,
                                 Platform& platform, QWidget* owner)
    : QWidget(owner, Qt::Window), m_files(workFolder, alsoListed), m_dialogs(dialogs), m_platform(platform),
      m_guard(dialogs)
{
    setObjectName(QStringLiteral("frmViewFiles"));
    setWindowTitle(QStringLiteral("View Files in Directory"));

    auto* layout = new QVBoxLayout(this);
    auto* folder = new QLabel(QDir::toNativeSeparators(workFolder), this);
    folder->setObjectName(QStringLiteral("labFolder"));
    // Selectable so the folder path can be copied.
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(folder);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_list = new QTreeWidget(splitter);
    m_list->setObjectName(QStringLiteral("lstFiles"));
    m_list->setHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Date"), QStringLiteral("Folder")});
    m_list->setRootIsDecorated(false);
    // Sorting stays off so the list keeps the model's order: newest first, then by name.
    m_list->setSortingEnabled(false);
    // The name column takes the spare width; the other columns are sized to their contents in
    // reload().
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_content = new QPlainTextEdit(splitter);
    m_content->setObjectName(QStringLiteral("txtFileContents"));
    m_content->setReadOnly(true);
    // Unwrapped lines in a fixed-width font show each line of the file on one screen line, its
    // columns as written.
    m_content->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_content->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Extra height goes mainly to the preview.
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* open = add("cmdOpenFile", QStringLiteral("&Open File"));
    QPushButton* openFolder = add("cmdOpenFolder", QStringLiteral("Open &Folder"));
    QPushButton* remove = add("cmdDeleteFile", QStringLiteral("&Delete File"));
    QPushButton* refresh = add("cmdRefresh", QStringLiteral("&Refresh"));
    buttons->addStretch();
    QPushButton* exit = add("cmdExit", QStringLiteral("&Exit"));
    layout->addLayout(buttons);

    // Every change of current item, including the one reload makes, refreshes the preview.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(open, &QPushButton::clicked, this, [this] {
        m_guard.run([this] {
            // An empty path means no file is current, and the button does nothing.
            if (!selectedPath().isEmpty())
                m_platform.openWithDefaultAction(selectedPath());
        });
    });
    connect(openFolder, &QPushButton::clicked, this,
            [this] { m_guard.run([this] { m_platform.openWithDefaultAction(m_files.folder()); }); });
    connect(remove, &QPushButton::clicked, this, [this] { m_guard.run([this] { deleteSelected(); }); });
    connect(refresh, &QPushButton::clicked, this, [this] { m_guard.run([this] { reload(); }); });
    // Closing does not go through the guard.
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // Example: on an available area of 1280 by 720 the window stays 760 by 560 and is placed 260
    // right and 80 down from the area's corner; a smaller area clamps the size first.
    resize(760, 560);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    m_guard.run([this] { reload(); });
    // The user starts by choosing a file.
    setFocusProxy(m_list);
}

QString ViewFilesWindow::selectedName() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // The bare name shown in the list, used for the kept check and the delete question; empty when
    // no item is current.
    return item ? item->text(0) : QString();
}

QString ViewFilesWindow::selectedPath() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // The whole path stored by reload; empty when nothing is current, which every caller treats as
    // nothing to do.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void ViewFilesWindow::reload()
{
    m_list->clear();
    const QLocale locale;
    for (const WorkFolderFiles::Entry& entry : m_files.entries()) {
        // The Folder column tells the working folder's files from the also-listed ones.
        const QString folder = QDir::toNativeSeparators(QFileInfo(entry.path).absolutePath());
        auto* item =
            new QTreeWidgetItem(m_list, {entry.name, WorkFolderFiles::sizeText(entry.size),
                                         locale.toString(entry.modified, QLocale::ShortFormat), folder});
        // The whole path is kept so preview and delete reach the right file even when two listed
        // files share a name.
        item->setData(0, Qt::UserRole, entry.path);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Column 0 is left out because it stretches.
    for (int column = 1; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    // Selecting the first file fills the preview through showSelected; with no file there may be
    // no change of current item to clear it, so it is cleared here.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    else
        m_content->clear();
}

void ViewFilesWindow::showSelected()
{
    // Cleared first so a failed read leaves the pane empty instead of showing the previous file.
    m_content->clear();
    const QString path = selectedPath();
    // Guarded because preview throws FileError when the file has vanished or cannot be opened.
    if (!path.isEmpty())
        m_guard.run([&] { m_content->setPlainText(m_files.preview(path)); });
}

void ViewFilesWindow::deleteSelected()
{
    const QString name = selectedName();
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    // The journal's files are refused before the question, so the user is never asked about a file
    // remove would refuse anyway.
    if (const std::optional<QString> reason = WorkFolderFiles::kept(name)) {
        m_dialogs.message(*reason, QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return;
    }
    // Only an explicit Yes deletes; No is the default answer.
    if (m_dialogs.ask(WorkFolderFiles::deleteQuestion(name), QStringLiteral("Paywick"),
                      Dialogs::Buttons::YesNoDefaultNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    // The list shows what is left, whether or not the file could be deleted.
    m_guard.run([&] { m_files.remove(path); });
    reload();
}
