// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plain rules of the Settings window and launch at login, as tables of values: the tab of a
// stored value, the recent-app count's slider, the Help menu's addresses, the autostart
// folder and the Exec key of the autostart entry, and the entry written and removed.

#include "app/launch_at_login.h"
#include "app/settings_values.h"
#include "app/web_pages.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace orvane::app {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// This is 2^63, the first double past the largest int64. std::nextafter(twoTo63, 0) is the largest
// double below it, 9223372036854774784, which still fits.
constexpr double twoTo63 = 9223372036854775808.0;

TEST(SettingsTabTest, OnlyZeroAndOneAreTabsAndEverythingElseOpensGeneral) {
    // settingsTabFromRawValue accepts only an exact 0 or 1. storedSettingsTab falls back to
    // general for every other value, a missing one included.
    const struct {
        std::optional<double> stored;
        std::optional<SettingsTab> tab;
        SettingsTab opens;
    } cases[] = {
        {0, SettingsTab::general, SettingsTab::general},
        {1, SettingsTab::shortcut, SettingsTab::shortcut},
        {5, std::nullopt, SettingsTab::general},
        {-1, std::nullopt, SettingsTab::general},
        {0.5, std::nullopt, SettingsTab::general},
        {NAN, std::nullopt, SettingsTab::general},
        {std::nullopt, std::nullopt, SettingsTab::general},
    };
    for (const auto& c : cases) {
        // The raw conversion takes only a number, so a missing stored value is checked through
        // storedSettingsTab alone.
        if (c.stored) {
            EXPECT_EQ(settingsTabFromRawValue(*c.stored), c.tab) << *c.stored;
        }
        // The -99 only labels a missing value in failure output.
        EXPECT_EQ(storedSettingsTab(c.stored), c.opens) << c.stored.value_or(-99);
    }
}

// The slider clamps to 5..12. A count of 3 stands at 5 and 13 stands at 12. The int64 extremes
// must clamp the same way, with no overflow on the way.
TEST(RecentAppNumberTest, TheSliderStandsAtTheCountInUseOrItsNearestEnd) {
    const struct {
        std::int64_t count;
        int slider;
    } cases[] = {{7, 7},
                 {5, 5},
                 {12, 12},
                 {3, 5},
                 {13, 12},
                 {99999, 12},
                 {-7, 5},
                 {std::numeric_limits<std::int64_t>::min(), 5},
                 {std::numeric_limits<std::int64_t>::max(), 12}};
    for (const auto& c : cases)
        EXPECT_EQ(recentAppSliderPosition(c.count), c.slider) << c.count;
}

// A value that has no whole number is ignored, never converted into nonsense.
TEST(RecentAppNumberTest, OnlyFiniteValuesWithinTheIntegerRangeConvert) {
    EXPECT_EQ(wholeRecentAppNumber(10), 10);
    // Conversion truncates toward zero: 7.9 gives 7 and -7.9 gives -7.
    EXPECT_EQ(wholeRecentAppNumber(7.9), 7);
    EXPECT_EQ(wholeRecentAppNumber(-7.9), -7);
    EXPECT_EQ(wholeRecentAppNumber(std::nextafter(twoTo63, 0)), 9223372036854774784);
    // None of these has an int64 value. -2^63 itself would fit, so the case steps one double
    // further down, toward -1e300.
    for (const double value :
         {double(NAN), infinity, -infinity, twoTo63, std::nextafter(-twoTo63, -1e300)})
        EXPECT_EQ(wholeRecentAppNumber(value), std::nullopt) << value;
}

TEST(RecentAppNumberTest, TheTextPutsTheNumberInPlaceOfItsPlaceholder) {
    // The placeholder is %lld. The second case shows that a translation may move it to the front.
    EXPECT_EQ(rememberRecentAppsText("Remember recent %lld apps", 7), "Remember recent 7 apps");
    EXPECT_EQ(rememberRecentAppsText("%lld zuletzt benutzte Apps", 12), "12 zuletzt benutzte Apps");
}

TEST(GeneralTitleTest, IsOrvaneWithTheVersionOrUnknownVersion) {
    EXPECT_EQ(generalTitle("2.1"), "Orvane 2.1");
    // When there is no version the title still reads as a whole phrase.
    EXPECT_EQ(generalTitle(std::nullopt), "Orvane Unknown Version");
    QCoreApplication::setApplicationVersion("0.1.0");
    EXPECT_EQ(appVersionString(), "0.1.0");
    // An empty application version counts as no version.
    QCoreApplication::setApplicationVersion("");
    EXPECT_EQ(appVersionString(), std::nullopt);
}

TEST(OpenWebPageTest, OnlyHttpsAndLocalFileAddressesAreOpened) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://orvane.example/", true},
        {"https://orvane.example/docs/open-source-licenses", true},
        {"file:///usr/share/doc/orvane/index.html", true},
        {"file:///usr/share/doc/orvane/open-source%20licenses.html", true},
        {"http://orvane.example/", false},
        {"ftp://orvane.example/", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@orvane.example", false},
        {"file://otherhost/share/index.html", false},
        {"https://", false},
        {"https:///path", false},
        {"/usr/share/doc/orvane/index.html", false},
        {"", false},
        {"not an address", false},
        {"https://orvane.example/a b", false},
        {"smb://server/share", false},
    };
    // For each address, the test records what openWebPage hands to the opener. Only https with a
    // host and file without a host may reach it. http, other schemes, a file URL with a host,
    // https with no host, a bare path, an unencoded space and text that is no address must all be
    // refused.
    for (const auto& c : cases) {
        std::vector<QUrl> opened;
        openWebPage(c.address, [&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.address;
        if (!opened.empty()) {
            // The fully encoded form must match the input exactly, so "%20" stays encoded and
            // nothing is rewritten on the way to the opener.
            EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded).toStdString(), c.address);
        }
    }
}

TEST(AutostartFolderTest, FollowsXdgConfigHomeWhenItIsAbsoluteElseHome) {
    // XDG_CONFIG_HOME counts only when it is absolute. A null, empty or relative value falls back
    // to HOME plus .config. Without a usable HOME there is no folder at all.
    EXPECT_EQ(autostartFolder("/x/config", "/home/someone"), "/x/config/autostart");
    EXPECT_EQ(autostartFolder(nullptr, "/home/someone"), "/home/someone/.config/autostart");
    EXPECT_EQ(autostartFolder("relative/config", "/home/someone"),
              "/home/someone/.config/autostart");
    EXPECT_EQ(autostartFolder("", "/home/someone"), "/home/someone/.config/autostart");
    EXPECT_EQ(autostartFolder(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(autostartFolder(nullptr, ""), std::nullopt);
}

// The session manager splits the Exec key into arguments: a path with a space or another
// reserved character must reach it as one argument, and a '%' must not become a field code.
TEST(AutostartEntryTest, TheExecKeyQuotesAndEscapesThePath) {
    // The expected texts are C++ literals. "\\\\" in a literal is two backslashes in the entry,
    // one level for the key's string escaping and one for the quoting of arguments. That doubling
    // comes before $, a double quote, a backslash and a backtick. Spaces, an apostrophe and ';'
    // only need the double quotes. A tab is written as the escape \t inside the quotes. '%'
    // becomes '%%' and needs no quotes.
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/orvane", "/usr/bin/orvane"},
        {"/opt/Orvane Apps/orvane", "\"/opt/Orvane Apps/orvane\""},
        {"/home/jo's/orvane", "\"/home/jo's/orvane\""},
        {"/opt/$HOME/orvane", "\"/opt/\\\\$HOME/orvane\""},
        {"/opt/a\"b/orvane", "\"/opt/a\\\\\"b/orvane\""},
        {"/opt/a\\b/orvane", "\"/opt/a\\\\\\\\b/orvane\""},
        {"/opt/`x`/orvane", "\"/opt/\\\\`x\\\\`/orvane\""},
        {"/opt/100%/orvane", "/opt/100%%/orvane"},
        {"/opt/a;b/orvane", "\"/opt/a;b/orvane\""},
        {"/opt/tab\there/orvane", "\"/opt/tab\\there/orvane\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopEntryExec(c.program), c.exec) << c.program;
}

// Each test gets a fresh temporary home. The autostart folder under it does not exist until
// registerApp or the test itself creates it.
class LaunchAtLoginTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    std::filesystem::path folder() const { return home.path().toStdString() + "/config/autostart"; }
    std::filesystem::path entry() const { return folder() / "orvane.desktop"; }
    // A missing file reads as an empty string.
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    QTemporaryDir home;
};

TEST_F(LaunchAtLoginTest, RegisteringWritesTheEntryWithItsFolderAndUnregisteringRemovesIt) {
    const LaunchAtLogin login(folder(), "/opt/Orvane Apps/bin/orvane");
    EXPECT_EQ(login.entryPath(), entry());
    // The folder did not exist yet, so registering has to create it as well as the entry.
    EXPECT_EQ(login.registerApp(), std::nullopt);
    const std::string text = read(entry());
    // rfind at position 0 checks that the file begins with the group header.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    // TryExec names the program unquoted: once it is removed the session skips the entry.
    for (const char* line :
         {"\nType=Application\n", "\nName=Orvane\n", "\nExec=\"/opt/Orvane Apps/bin/orvane\"\n",
          "\nTryExec=/opt/Orvane Apps/bin/orvane\n", "\nIcon=orvane\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Registering again replaces the entry, with nothing left beside it.
    EXPECT_EQ(login.registerApp(), std::nullopt);
    // After a second registration the folder must hold the entry alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);

    EXPECT_EQ(login.unregisterApp(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_EQ(login.unregisterApp(), std::nullopt) << "nothing to remove is no failure";
}

TEST_F(LaunchAtLoginTest, FailuresGiveTheirReasonAndLeaveNoEntry) {
    const LaunchAtLogin login(folder(), "/usr/bin/orvane");
    std::filesystem::create_directories(folder().parent_path());
    // A plain file stands at the folder's path, so creating the folder fails. The reason must
    // start with the folder's path and ": ".
    std::ofstream(folder()) << "a file where the folder should be";
    const auto notWritten = login.registerApp();
    ASSERT_TRUE(notWritten.has_value());
    EXPECT_EQ(notWritten->rfind(folder().string() + ": ", 0), 0u) << *notWritten;

    std::filesystem::remove(folder());
    // A non-empty directory stands at the entry's path, so removing the entry fails, and the
    // reason starts with the entry's path.
    std::filesystem::create_directories(entry() / "something");
    const auto notRemoved = login.unregisterApp();
    ASSERT_TRUE(notRemoved.has_value());
    EXPECT_EQ(notRemoved->rfind(entry().string() + ": ", 0), 0u) << *notRemoved;
    EXPECT_TRUE(login.registerApp().has_value()) << "a folder in the entry's place stays";

    // With no autostart folder known, both calls report a failure rather than succeeding without
    // effect.
    const LaunchAtLogin nowhere(std::nullopt, "/usr/bin/orvane");
    EXPECT_TRUE(nowhere.registerApp().has_value());
    EXPECT_TRUE(nowhere.unregisterApp().has_value());
}

// Every entry Orvane writes reads back as starting it, whatever its path holds.
TEST_F(LaunchAtLoginTest, AnEntryWrittenForTheProgramIsReadAsStartingIt) {
    // Each path from the Exec table makes a full round trip. Before registering it reads as
    // unregistered, after registering as registered. For the same entry, another program's path
    // must read as unregistered.
    for (const char* program :
         {"/usr/bin/orvane", "/opt/Orvane Apps/orvane", "/home/jo's/orvane", "/opt/$HOME/orvane",
          "/opt/a\"b/orvane", "/opt/a\\b/orvane", "/opt/`x`/orvane", "/opt/100%/orvane",
          "/opt/a;b/orvane", "/opt/tab\there/orvane"}) {
        const LaunchAtLogin login(folder(), program);
        EXPECT_FALSE(login.isRegistered()) << program;
        ASSERT_EQ(login.registerApp(), std::nullopt) << program;
        EXPECT_TRUE(login.isRegistered()) << program;
        EXPECT_FALSE(LaunchAtLogin(folder(), "/usr/bin/other").isRegistered()) << program;
        ASSERT_EQ(login.unregisterApp(), std::nullopt);
    }
}

// Mend: the toggle showed the stored choice although no entry started Orvane. Only an entry that
// the session starts and that starts this program counts.
TEST_F(LaunchAtLoginTest, OnlyAnEntryThatStartsThisProgramCountsAsRegistered) {
    // A real executable and a symlink to it are created, because the case with "-link" counts as
    // registered: an Exec path that leads to the same program counts.
    std::filesystem::create_directories(folder());
    const std::filesystem::path program = home.path().toStdString() + "/bin/orvane";
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(program, home.path().toStdString() + "/bin/orvane-link");
    const std::string head = "[Desktop Entry]\nType=Application\nName=Orvane\n";
    const struct {
        std::string text;
        bool registered;
    } cases[] = {
        {head + "Exec=" + program.string() + "\n", true},
        {head + "Exec = " + program.string() + " --quiet\n", true},
        {head + "Exec=\"" + program.string() + "\"\n", true},
        {head + "Exec=" + program.string() + "-link\n", true},
        {head + "Exec=/usr/bin/something-else\n", false},
        {head + "Exec=" + program.string() + "\nHidden=true\n", false},
        {head + "Exec=" + program.string() + "\nX-GNOME-Autostart-enabled=false\n", false},
        {head + "Exec=" + program.string() + "\nHidden=false\n", true},
        {head, false},
        {"[Other Group]\nExec=" + program.string() + "\n", false},
        {head + "Exec[de]=" + program.string() + "\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same entry file before it is checked.
        std::ofstream(entry()) << c.text;
        EXPECT_EQ(LaunchAtLogin(folder(), program).isRegistered(), c.registered) << c.text;
    }
    std::filesystem::remove(entry());
    // A directory in the entry's place must read as not registered.
    std::filesystem::create_directories(entry() / "inside");
    EXPECT_FALSE(LaunchAtLogin(folder(), program).isRegistered()) << "a folder starts nothing";
    EXPECT_FALSE(LaunchAtLogin(std::nullopt, program).isRegistered());
}

TEST_F(LaunchAtLoginTest, ABareNameCountsWhenPathFindsThisProgram) {
    std::filesystem::create_directories(folder());
    const std::filesystem::path bin = home.path().toStdString() + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "orvane") << "#!/bin/sh\n";
    std::filesystem::permissions(bin / "orvane", std::filesystem::perms::owner_all);
    std::ofstream(entry()) << "[Desktop Entry]\nType=Application\nExec=orvane\n";
    const QByteArray path = qgetenv("PATH");
    // PATH is prepended so that the bare name "orvane" resolves to this program first. The second
    // check shows that a different program path does not match the same bare name.
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);
    EXPECT_TRUE(LaunchAtLogin(folder(), bin / "orvane").isRegistered());
    EXPECT_FALSE(LaunchAtLogin(folder(), "/usr/bin/orvane").isRegistered());
    // PATH is restored so that later tests see the original search path.
    qputenv("PATH", path);
}

} // namespace
} // namespace orvane::app
