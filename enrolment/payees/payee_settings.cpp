/*
 * Resolves the exchange files' bare names against the working folder.
 */
#include "payee_settings.h"

#include <QDir>

QString PayeeSettings::workPath(const QString& name) const
{
    return QDir(workFolder).filePath(name);
}
