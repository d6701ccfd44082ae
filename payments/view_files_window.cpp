#include "view_files_window.h"

#include "base/dialogs.h"
#include "tools/platform.h"

#include <QDir>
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

ViewFilesWindow::ViewFilesWindow(const QString& workFolder, Dialogs& dialogs, Platform& platform,
                                 ErrorReporter reportError, QWidget* owner)
    : QWidget(owner, Qt::Window), m_files(workFolder), m_dialogs(dialogs), m_platform(platform),
      m_reportError(std::move(reportError))
{
    setObjectName(QStringLiteral("frmViewFiles"));
    setWindowTitle(QStringLiteral("View Files in Directory"));

    auto* layout = new QVBoxLayout(this);
    auto* folder = new QLabel(QDir::toNativeSeparators(workFolder), this);
    folder->setObjectName(QStringLiteral("labFolder"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(folder);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_list = new QTreeWidget(splitter);
    m_list->setObjectName(QStringLiteral("lstFiles"));
    m_list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Date")});
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_content = new QPlainTextEdit(splitter);
    m_content->setObjectName(QStringLiteral("txtFileContents"));
    m_content->setReadOnly(true);
    m_content->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_content->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(open, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty())
            m_platform.openWithDefaultAction(m_files.pathOf(selectedName()));
    });
    connect(openFolder, &QPushButton::clicked, this,
            [this] { m_platform.openWithDefaultAction(m_files.folder()); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(refresh, &QPushButton::clicked, this, [this] { reload(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    resize(760, 560);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    reload();
}

QString ViewFilesWindow::selectedName() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? item->text(0) : QString();
}

void ViewFilesWindow::reload()
{
    m_list->clear();
    const QLocale locale;
    for (const WorkFolderFiles::Entry& entry : m_files.entries()) {
        auto* item = new QTreeWidgetItem(m_list, {entry.name, WorkFolderFiles::sizeText(entry.size),
                                                  locale.toString(entry.modified, QLocale::ShortFormat)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_list->resizeColumnToContents(1);
    m_list->resizeColumnToContents(2);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    else
        m_content->clear();
}

void ViewFilesWindow::showSelected()
{
    const QString name = selectedName();
    if (name.isEmpty()) {
        m_content->clear();
        return;
    }
    try {
        m_content->setPlainText(m_files.preview(name));
    } catch (const std::exception& error) {
        m_content->clear();
        m_reportError(error);
    }
}

void ViewFilesWindow::deleteSelected()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (const std::optional<QString> reason = WorkFolderFiles::kept(name)) {
        m_dialogs.message(*reason, QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return;
    }
    if (m_dialogs.ask(WorkFolderFiles::deleteQuestion(name), QStringLiteral("Paywick"),
                      Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    try {
        m_files.remove(name);
    } catch (const std::exception& error) {
        m_reportError(error);
    }
    reload();
}
