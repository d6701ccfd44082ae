#include "tests/support/test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int status;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PWCRV_CLI), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {-1, {}, QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(CommandLine, WritesASampleInstallation)
{
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("install"));
    const CliRun run = runCli({QStringLiteral("sample-installation"), target, QStringLiteral("--tenants"),
                               QStringLiteral("25"), QStringLiteral("--seed"), QStringLiteral("4")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Sample installation written to ")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("tenants=25")));
    SqlProbe probe(target + QStringLiteral("/rmdatafl.mdb"));
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Tenants")), u"25");

    const CliRun again = runCli({QStringLiteral("sample-installation"), target});
    EXPECT_EQ(again.status, 1) << "a folder with a ledger file is never overwritten";
    EXPECT_TRUE(again.err.contains(QStringLiteral("already there")));
}

TEST(CommandLine, BadUsageExitsWithTwo)
{
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("no-such-command")},
        {QStringLiteral("--bogus"), QStringLiteral("sample-installation"), QStringLiteral("x")},
        {QStringLiteral("--yes"), QStringLiteral("--answers"), QStringLiteral("Y"),
         QStringLiteral("settings")},
        {QStringLiteral("--answers"), QStringLiteral("Y,Q"), QStringLiteral("settings")},
        {QStringLiteral("--folder")},
        {QStringLiteral("sample-installation")},
        {QStringLiteral("sample-installation"), QStringLiteral("x"), QStringLiteral("--tenants"),
         QStringLiteral("many")},
        {QStringLiteral("sample-installation"), QStringLiteral("x"), QStringLiteral("--tenants"),
         QStringLiteral("0")},
    };
    for (const QStringList& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: pwcrv-cli"))) << args.join(u' ').toStdString();
    }
}

} // namespace
