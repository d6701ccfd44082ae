/*
 * Reports installed printers and opens a file or address with the desktop's default handler; an
 * existing path is opened as a local file and anything else is parsed as a URL.
 */
#include "qt_platform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QUrl>

QStringList QtPlatform::printers() const
{
    return QPrinterInfo::availablePrinterNames();
}

bool QtPlatform::openWithDefaultAction(const QString& fileOrAddress)
{
    const QUrl url =
        QFileInfo::exists(fileOrAddress) ? QUrl::fromLocalFile(fileOrAddress) : QUrl(fileOrAddress);
    return QDesktopServices::openUrl(url);
}
