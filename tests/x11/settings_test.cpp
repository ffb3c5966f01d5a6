// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Settings window of the running program on the test desktop: opened from the tray menu,
// driven with the keyboard, its tab remembered across a restart, launch at login written where
// the session looks for it, with screenshots of both tabs.

#include "tray_program.h"

#include <algorithm>

namespace orvane::testing {
namespace {

class Settings : public TrayProgram {
protected:
    // The window with its frame once its picture stops changing.
    QImage picture(WindowID window) {
        QImage last;
        EXPECT_TRUE(eventually([&] {
            const auto frame = frameOf(window);
            if (!frame)
                return false;
            QImage now = grab(*frame);
            const bool settled = !now.isNull() && now == last;
            last = std::move(now);
            return settled;
        })) << "the window kept changing";
        return last;
    }
    void quit(pid_t orvane) {
        ASSERT_TRUE(openMenu());
        keys({"Up", "Return"}); // the last row: Quit
        EXPECT_TRUE(eventually([&] { return !processRuns(orvane); })) << log();
    }
    // Starts orvane again, as the applications menu would while it runs; gives its exit status.
    int startAgain() {
        const Finished second = runProgram({"env", "XDG_DATA_HOME=" + data.string(),
                                            "XDG_CONFIG_HOME=" + data.string(), ORVANE_PROGRAM});
        EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
        return second.status;
    }
    // The Settings window once it is mapped and the window manager shows it active.
    WindowID activeSettings() {
        std::string shown;
        const bool active = eventually([&] {
            // Nothing found yet is no failure: the window may still be on its way.
            shown = run(
                {"sh", "-c", "xdotool search --onlyvisible --name '^Orvane Settings$' || true"});
            return !shown.empty() && activeWindow() == shown;
        });
        EXPECT_TRUE(active) << "shown: " << shown << log();
        return active ? std::stoul(shown) : 0;
    }
    bool settingsHidden() {
        return eventually([&] {
            return run({"sh", "-c",
                        "xdotool search --onlyvisible --name '^Orvane Settings$' || true"})
                .empty();
        });
    }
    std::string settingsFile() { return readFile(data / "Orvane" / "Orvane.conf"); }
    bool settingsHold(const std::string& line) {
        return eventually([&] { return settingsFile().find(line + "\n") != std::string::npos; });
    }
};

// How many pixels differ where both pictures have them, from their top left corners: the window
// fits its content, so the same tab may come back in another size once its rows have changed.
qsizetype difference(const QImage& one, const QImage& other) {
    const QSize both = one.size().boundedTo(other.size());
    qsizetype count = 0;
    for (int y = 0; y < both.height(); ++y)
        for (int x = 0; x < both.width(); ++x)
            count += one.pixel(x, y) != other.pixel(x, y);
    return count;
}

TEST_F(Settings, OpensFromTheTrayOnTheStoredTabWhichTheKeyboardChangesAndARestartKeeps) {
    const pid_t first = startOrvane();
    const WindowID window = openSettings();
    ASSERT_NE(window, 0u);
    const QImage general = picture(window);
    save(general, "settings-general.png");

    // From the tab bar, which has the focus, to "Launch at Login", which Space turns on.
    keys({"Tab", "space"});
    const auto entry = data / "autostart" / "orvane.desktop";
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(entry); })) << log();
    EXPECT_NE(readFile(entry).find(std::string("\nExec=") + ORVANE_PROGRAM + "\n"),
              std::string::npos)
        << readFile(entry);
    EXPECT_TRUE(settingsHold("launchATLogin=true")) << settingsFile();

    keys({"ctrl+Tab"});
    EXPECT_TRUE(settingsHold("selectedSettingsTab=1")) << settingsFile();
    const QImage shortcuts = picture(window);
    save(shortcuts, "settings-shortcuts.png");
    ASSERT_GT(difference(general, shortcuts), 0);

    quit(first);
    startOrvane();
    const WindowID again = openSettings();
    ASSERT_NE(again, 0u);
    const QImage reopened = picture(again);
    EXPECT_LT(difference(reopened, shortcuts), difference(reopened, general))
        << "the window did not reopen on Shortcuts";
    EXPECT_TRUE(std::filesystem::exists(entry));

    // The menu bar's menus open with Alt and their underlined letters.
    keys({"alt+h"});
    EXPECT_TRUE(eventually([&] { return openMenus().size() == 1; })) << "Help did not open";
    keys({"Escape"});
    EXPECT_TRUE(menuClosed());
}

// Started again from the applications menu, Orvane shows the running one's Settings window: in
// front of the window that was active, and again once the window was closed.
TEST_F(Settings, ASecondStartBringsTheRunningOrvanesSettingsWindowToTheFront) {
    startOrvane();
    const auto logo = startLogo(200, 200);
    activate(logo.window);

    EXPECT_EQ(startAgain(), 0);
    const WindowID window = activeSettings();
    ASSERT_NE(window, 0u);

    activate(logo.window);
    EXPECT_EQ(startAgain(), 0);
    EXPECT_EQ(activeSettings(), window);

    run({"wmctrl", "-i", "-c", std::to_string(window)});
    ASSERT_TRUE(settingsHidden()) << "the window did not close";
    EXPECT_EQ(startAgain(), 0);
    EXPECT_EQ(activeSettings(), window);
}

} // namespace
} // namespace orvane::testing
