#pragma once

#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

/// A sample installation whose report is kept aside, so that every posting (and its tidying, which
/// deletes the report it read) can read it again.
struct SampleBooks {
    TempFolder folder;
    SampleBooks()
    {
        writeSample(folder.path(), 40, 11);
        QDir().mkpath(folder.file(QStringLiteral("kept")));
        QFile::copy(folder.file(QStringLiteral("Corvane/export.csv")),
                    folder.file(QStringLiteral("kept/export.csv")));
    }
    /// A fresh copy of the kept report.
    QString report() const
    {
        const QString copy = folder.file(QStringLiteral("reports/export.csv"));
        QDir().mkpath(folder.file(QStringLiteral("reports")));
        QFile::remove(copy);
        QFile::copy(folder.file(QStringLiteral("kept/export.csv")), copy);
        return copy;
    }
    QStringList args(const QStringList& command) const
    {
        return QStringList{QStringLiteral("--folder"), folder.path()} + command;
    }
    CliRun cli(const QStringList& command) const { return runCli(args(command)); }
    QString sql(const QString& query) const
    {
        return SqlProbe(folder.file(QStringLiteral("rmdatafl.mdb"))).value(query);
    }
};
