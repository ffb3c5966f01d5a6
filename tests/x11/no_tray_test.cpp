// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Orvane on a desktop where no tray runs yet (a window manager without a panel, or a session
// whose panel starts later): it says so, shows its Settings window so that it can be reached,
// and shows its icon once a tray starts. Started as Qt applications are started, with Qt's own
// options.

#include "tray_program.h"

#include <cstdlib>

namespace orvane::testing {
namespace {

class NoTray : public TrayProgram {
protected:
    // The Settings window's id once it is shown, or nothing.
    std::string settingsShown() {
        std::string shown;
        eventually([&] {
            shown = run(
                {"sh", "-c", "xdotool search --onlyvisible --name '^Orvane Settings$' || true"});
            return !shown.empty();
        });
        return shown;
    }
    // trayer, as the test desktop starts it, now.
    void startTray() {
        startClient({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                     "--height", "24"});
    }
};

// Once, Orvane ran unseen here: no window, no icon, no line on standard error or in the log.
TEST_F(NoTray, OrvaneSaysWhatIsMissingShowsItsSettingsAndItsIconOnceATrayStarts) {
    startOrvane();
    EXPECT_TRUE(eventually([&] { return linesOfLog("orvane: warning: no tray runs") == 1; }))
        << log();
    const std::string warning = log();
    EXPECT_NE(warning.find("XEmbed tray"), std::string::npos) << warning;
    EXPECT_NE(warning.find("StatusNotifierItem host"), std::string::npos) << warning;
    EXPECT_FALSE(settingsShown().empty()) << "no Settings window\n" << log();
    EXPECT_FALSE(trayIcon().has_value());

    startTray();
    EXPECT_TRUE(eventually([&] { return trayIcon().has_value(); }))
        << "no icon in the tray that started after Orvane\n"
        << log();
    ASSERT_TRUE(openMenu());
    keys({"Escape"});
    EXPECT_TRUE(menuClosed());
    EXPECT_EQ(linesOfLog("no tray runs"), 1u);
}

// With a tray there from the start, no warning and no window.
TEST_F(NoTray, WithATrayFromTheStartNothingIsSaidOrShown) {
    startTray();
    std::string trayer;
    ASSERT_TRUE(eventually([&] {
        trayer = run({"sh", "-c", "xdotool search --class '^trayer$' || true"});
        return !trayer.empty();
    }));
    startOrvane();
    EXPECT_TRUE(eventually([&] { return trayIcon().has_value(); })) << log();
    EXPECT_EQ(linesOfLog("no tray runs"), 0u) << log();
    EXPECT_TRUE(run({"sh", "-c", "xdotool search --onlyvisible --name '^Orvane Settings$' || true"})
                    .empty());
}

// "-style Fusion" was read as the letters s, t, y, l and e and refused. Qt takes its options, and
// Orvane's own connection goes to the display that -display names, as Qt's does.
TEST_F(NoTray, QtsOwnOptionsAreTakenAndTheDisplayOptionIsOrvanes) {
    const std::string display = std::getenv("DISPLAY");
    startClient({"env", "-u", "DISPLAY", "XDG_DATA_HOME=" + data.string(),
                 "XDG_CONFIG_HOME=" + data.string(), "ORVANE_LOG=stderr", "sh", "-c",
                 "exec \"$0\" -style Fusion -reverse -display \"$2\" 2>\"$1\"", ORVANE_PROGRAM,
                 (data / "orvane.log").string(), display});
    EXPECT_TRUE(eventually([&] { return registrations() == std::size(storedKeys); }, 20s)) << log();
    EXPECT_FALSE(settingsShown().empty()) << log();
    EXPECT_EQ(log().find("Unknown option"), std::string::npos) << log();
}

} // namespace
} // namespace orvane::testing
