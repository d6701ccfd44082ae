/*
 * Tests VirtualTerminal's address check and its open() flow. open() reads the address from the
 * program folder's preferences, asks for it through the dialogs on first use, keeps it, and hands
 * it to the platform to open. ScriptedDialogs supplies the typed reply and records every box,
 * while FakePlatform records each opened address and can be told to fail. ProgramPreferences is
 * read and written directly on the same folder, both to see what open() kept and to plant an
 * address by hand.
 */
#include "base/program_preferences.h"
#include "tests/support/test_support.h"
#include "tools/fake_platform.h"
#include "tools/virtual_terminal.h"
#include "ui/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualTerminalTest, OnlySecureAddressesWithAHostAreTaken)
{
    // Each case pairs an address with whether isSecureAddress accepts it: surrounding spaces and
    // an upper-case scheme are allowed, while a missing host, plain http, no scheme and other
    // schemes are refused.
    const struct {
        const char* address;
        bool secure;
    } cases[] = {
        {"https://vt.corvane.example/login", true},
        {"  https://vt.corvane.example  ", true},
        {"http://vt.corvane.example", false},
        {"HTTPS://vt.corvane.example", true},
        {"https://", false},
        {"vt.corvane.example", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualTerminal::isSecureAddress(QString::fromLatin1(c.address)), c.secure) << c.address;
}

TEST(VirtualTerminalTest, FirstClickAsksAndKeepsTheAddressLaterClicksOpenIt)
{
    TempFolder work;
    ScriptedDialogs dialogs;
    FakePlatform platform;
    // The reply has spaces at both ends; the address kept below has them trimmed.
    dialogs.reply(QStringLiteral(" https://vt.corvane.example/ "));
    EXPECT_TRUE(VirtualTerminal::open(work.path(), dialogs, platform));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(dialogs.boxes()[0].text, u"Web address of your Corvane Virtual Terminal:");
    EXPECT_EQ(ProgramPreferences(work.path()).value(VirtualTerminal::preferenceKey()),
              u"https://vt.corvane.example/");

    // The second call finds the stored address, asks nothing and opens it again, so the address is
    // opened twice in all.
    EXPECT_TRUE(VirtualTerminal::open(work.path(), dialogs, platform));
    EXPECT_EQ(dialogs.boxes().size(), 1) << "nothing asked the second time";
    EXPECT_EQ(platform.opened, QStringList({"https://vt.corvane.example/", "https://vt.corvane.example/"}));
}

TEST(VirtualTerminalTest, CancelOrAnAddressThatIsNotHttpsOpensAndKeepsNothing)
{
    TempFolder work;
    ScriptedDialogs dialogs;
    FakePlatform platform;
    // The cancelled input and the http reply both return false, and only one message is expected
    // after both calls, so the message comes from the refused http address.
    dialogs.reply(std::nullopt);
    EXPECT_FALSE(VirtualTerminal::open(work.path(), dialogs, platform));
    dialogs.reply(QStringLiteral("http://vt.corvane.example"));
    EXPECT_FALSE(VirtualTerminal::open(work.path(), dialogs, platform));
    EXPECT_TRUE(platform.opened.isEmpty());
    EXPECT_TRUE(ProgramPreferences(work.path()).value(VirtualTerminal::preferenceKey()).isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(
        dialogs.messages()[0].text.startsWith(QStringLiteral("The address of the virtual terminal must be a "
                                                             "secure web address")));

    // An address edited by hand in the preferences file is checked too.
    ProgramPreferences(work.path())
        .setValue(VirtualTerminal::preferenceKey(), QStringLiteral("ftp://x.example"));
    // A stored address is checked again before use, so the planted ftp address opens nothing.
    EXPECT_FALSE(VirtualTerminal::open(work.path(), dialogs, platform));
    EXPECT_TRUE(platform.opened.isEmpty());
}

} // namespace

namespace {

TEST(VirtualTerminalTest, NoBrowserIsSaidWithTheAddressToOpenByHand)
{
    TempFolder work;
    ScriptedDialogs dialogs;
    FakePlatform platform;
    // The platform reports that opening failed, so open() returns false and shows the address in
    // its message for the user to enter by hand.
    platform.openSucceeds = false;
    ProgramPreferences(work.path())
        .setValue(VirtualTerminal::preferenceKey(), QStringLiteral("https://vt.corvane.example/"));
    EXPECT_FALSE(VirtualTerminal::open(work.path(), dialogs, platform));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text,
              u"No web browser could be opened for the virtual terminal. Open "
              u"this address in your browser yourself: https://vt.corvane.example/");
}

} // namespace
