#pragma once

#include "tests/support/test_support.h"
#include "ui/scripted_dialogs.h"

#include <QDir>
#include <QProcess>

#include <ostream>

// Readable failures: texts and file bytes printed as text, line ends shown.
inline void PrintTo(const QString& text, std::ostream* os)
{
    QString shown = text;
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    *os << '"' << shown.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    PrintTo(QString::fromLatin1(bytes), os);
}
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << "{";
    for (const QString& text : texts) {
        *os << "\n  ";
        PrintTo(text, os);
    }
    *os << " }";
}

/// A program folder for the enrolment tests: a ledger file of the host schema holding the given
/// rows, and the working folder "Corvane" beside it, as a sample installation lays them out.
struct EnrolmentFolder {
    explicit EnrolmentFolder(const QString& rowsSql)
    {
        QDir(folder.path()).mkpath(QStringLiteral("Corvane"));
        path = writeLedger(folder.path(), rowsSql);
    }

    QString programFolder() const { return folder.path(); }
    QString workFolder() const { return folder.file(QStringLiteral("Corvane")); }
    QString workFile(const QString& name) const { return QDir(workFolder()).filePath(name); }

    TempFolder folder;
    QString path; ///< the ledger file
};

/// Every box shown, in order, as "[title] text".
inline QStringList boxTexts(const ScriptedDialogs& dialogs)
{
    QStringList texts;
    for (const ScriptedDialogs::Box& box : dialogs.boxes())
        texts.append(QStringLiteral("[") + box.title + QStringLiteral("] ") + box.text);
    return texts;
}

