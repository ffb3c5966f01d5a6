// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Orvane's tray icon and menu on the test desktop's XEmbed tray (trayer), driven as a user
// drives them: a click on the icon, then the arrow keys, Return and the menu's own keys (Ctrl+,
// and Ctrl+Q) in the open menu.

#include "tray_program.h"

#include <map>
#include <sys/wait.h>

namespace orvane::testing {
namespace {

class Tray : public TrayProgram {
protected:
    std::string xrandr() { return run({"xrandr", "--current"}); }
    bool primaryIs(const std::string& line) { return xrandr().find(line) != std::string::npos; }

    // Orvane as the test's own child, whose exit status the test reads.
    pid_t startOwnOrvane() {
        const pid_t pid = startProgram(programCommand(ORVANE_PROGRAM, data, data / "orvane.log"));
        EXPECT_GT(pid, 0);
        EXPECT_TRUE(eventually([&] { return registrations() == std::size(storedKeys); })) << log();
        return pid;
    }
    // Waits for Orvane to end by itself, with status 0; ends it when it goes on running.
    void expectExitWithStatusZero(pid_t pid) {
        int status = -1;
        const bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        EXPECT_TRUE(ended) << "Orvane goes on running\n" << log();
        if (!ended)
            return endProgram(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log();
    }
    // The managed windows from the bottom to the top, as the window manager stacks them.
    std::vector<WindowID> stacking() {
        const std::string text = run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
        std::vector<WindowID> windows;
        for (auto at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
            windows.push_back(std::stoul(text.substr(at), nullptr, 16));
        return windows;
    }
    bool stackedAbove(WindowID upper, WindowID lower) {
        const auto windows = stacking();
        const auto up = std::find(windows.begin(), windows.end(), upper);
        const auto low = std::find(windows.begin(), windows.end(), lower);
        return up != windows.end() && low != windows.end() && up > low;
    }
    bool isActive(WindowID window) { return activeWindow() == std::to_string(window) + "\n"; }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
               b.minY() < a.maxY();
    }
};

// Qt opens a tray icon's context menu at the pointer, which on a panel at the foot of the
// screen puts the menu over the icon; Orvane's opens beside it, after either button.
TEST_F(Tray, ALeftOrRightClickOpensTheMenuBesideTheIconNotOverIt) {
    startOrvane();
    for (const int button : {1, 3}) {
        ASSERT_TRUE(openMenu(button)) << "button " << button;
        const Rect icon = trayIcon()->area;
        if (button == 1)
            screenshot(menusArea(), "tray-menu.png");
        for (const FoundWindow& menu : openMenus())
            EXPECT_FALSE(overlap(menu.area, icon))
                << "button " << button << ": the menu at " << menu.area.minX() << ","
                << menu.area.minY() << " covers the icon at " << icon.minX() << "," << icon.minY();
        keys({"Escape"});
        ASSERT_TRUE(menuClosed());
    }
}

// The mark fills the square slot that the tray gives it, not a strip of it.
TEST_F(Tray, TheIconFillsItsSlot) {
    startOrvane();
    std::optional<FoundWindow> icon;
    ASSERT_TRUE(eventually([&] { return (icon = trayIcon()).has_value(); })) << log();
    // Painted once embedded and shown.
    QImage picture;
    QRect drawn;
    const auto markArea = [&] {
        picture = grab(icon->area);
        const QRgb background = picture.pixel(0, 0);
        drawn = {};
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != background)
                    drawn |= QRect(x, y, 1, 1);
        return drawn.width() >= picture.width() * 8 / 10 &&
               drawn.height() >= picture.height() * 8 / 10;
    };
    EXPECT_TRUE(eventually(markArea))
        << "the slot is " << picture.width() << "x" << picture.height() << ", the mark "
        << drawn.width() << "x" << drawn.height();
    // The panel to the icon's left and a little of the screen above it; trayer sits in the
    // screen's bottom right corner.
    const Rect panel{{icon->area.minX() - 40, icon->area.minY() - 4},
                     {icon->area.width() + 40, icon->area.height() + 4}};
    save(grab(panel).scaled(int(panel.width()) * 4, int(panel.height()) * 4),
         "tray-icon-trayer.png");
}

// At twice the size the icon takes the drawing made for its slot's pixels, with no blurred
// edge, and the menu opens beside it, whole.
TEST_F(Tray, AtScaleTwoTheIconIsSharpAndTheMenuOpensWhole) {
    startOrvane({"QT_SCALE_FACTOR=2"});
    ASSERT_TRUE(openMenu());
    const Rect icon = trayIcon()->area;
    const QImage picture = grab(icon);
    std::map<QRgb, int> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++colours[picture.pixel(x, y)];
    // The panel's colour and the mark's: an edge off the pixel grid would add blends of both.
    std::vector<int> counts;
    for (const auto& [colour, count] : colours)
        counts.push_back(count);
    std::sort(counts.rbegin(), counts.rend());
    const int blended = picture.width() * picture.height() - counts[0] - counts[1];
    EXPECT_LE(blended, picture.width()) << colours.size() << " colours";
    ASSERT_EQ(openMenus().size(), 1u);
    const Rect menu = openMenus().front().area;
    EXPECT_LE(menu.maxY(), icon.minY());
    EXPECT_GE(menu.minY(), 0);
    keys({"Down", "Down", "Down", "Down", "Right"}); // Main Display, with its symbol
    EXPECT_TRUE(eventually([&] { return openMenus().size() == 2; })) << "no submenu";
    screenshot(menusArea(), "tray-menu-scale2.png");
}

// A click soon after the one before reaches the icon as a double click: it opens the menu too.
TEST_F(Tray, AClickRightAfterClosingTheMenuOpensItAgain) {
    startOrvane();
    ASSERT_TRUE(openMenu());
    const Point centre = centreOf(trayIcon()->area);
    keys({"Escape"});
    ASSERT_TRUE(menuClosed());
    run({"xdotool", "mousemove", std::to_string(int(centre.x)), std::to_string(int(centre.y)),
         "click", "1"});
    EXPECT_TRUE(eventually([&] { return !openMenus().empty(); }));
}

TEST_F(Tray, FrontWindowNextDisplayChosenWithTheKeyboardMovesTheWindow) {
    startOrvane();
    const auto logo = startLogo(100, 100, 400, 300);
    activate(logo.window);
    const Rect onNext = expectedOnNeighbour(logo.window, true);
    ASSERT_TRUE(openMenu());
    keys({"Down", "Right", "Return"}); // Front Window > Next Display
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
    EXPECT_EQ(displayOfCentre(logo.window), displayNamed("DUMMY1"));
}

TEST_F(Tray, OpenAppInASecondDisplayOpensNewWindowsThere) {
    startOrvane();
    ASSERT_TRUE(openMenu());
    // Open App In > (Main Display, DUMMY0,) DUMMY1
    keys({"Down", "Down", "Down", "Right", "Down", "Down", "Return"});
    ASSERT_TRUE(menuClosed());
    const auto logo = startLogo(200, 200);
    EXPECT_TRUE(eventually([&] { return displayOfCentre(logo.window) == displayNamed("DUMMY1"); }))
        << log();
}

TEST_F(Tray, MainDisplayOnTheRightmostOutputMakesItPrimaryAndPacksTheRow) {
    startOrvane();
    ASSERT_TRUE(openMenu());
    // Main Display > (DUMMY0, DUMMY1,) DUMMY2
    keys({"Down", "Down", "Down", "Down", "Right", "Down", "Down", "Return"});
    EXPECT_TRUE(eventually([&] { return primaryIs("DUMMY2 connected primary 1280x1024+0+0"); }))
        << xrandr() << log();
    EXPECT_NE(xrandr().find("DUMMY1 connected 2560x1440+1280+0"), std::string::npos);
    EXPECT_NE(xrandr().find("DUMMY0 connected 1920x1080+3840+0"), std::string::npos);

    // Moves still land on the displays as they now stand.
    const auto logo = startLogo(4000, 200);
    activate(logo.window);
    const Rect onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
}

TEST_F(Tray, MirrorDisplayMirrorsAnOutputAndStopMirroringUndoesIt) {
    startOrvane();
    ASSERT_TRUE(openMenu());
    // Mirror Display > (DUMMY0 inert, DUMMY1,) DUMMY2 > (To DUMMY0,) To DUMMY1
    keys({"Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Right", "Down"});
    screenshot(menusArea(), "tray-mirror-display.png");
    keys({"Return"});
    // DUMMY2 lacks DUMMY1's 2560x1440: both show 1024x768, the largest size they share.
    EXPECT_TRUE(eventually([&] {
        const std::string outputs = xrandr();
        return outputs.find("DUMMY1 connected 1024x768+1920+0") != std::string::npos &&
               outputs.find("DUMMY2 connected 1024x768+1920+0") != std::string::npos;
    })) << xrandr()
        << log();

    const auto logo = startLogo(100, 100, 400, 300);
    activate(logo.window);
    Rect onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
    EXPECT_EQ(displayOfCentre(logo.window), displayNamed("DUMMY1"));

    ASSERT_TRUE(menuClosed());
    ASSERT_TRUE(openMenu());
    // Mirror Display > (DUMMY0 inert, DUMMY1,) the mirror copy > Stop Mirroring
    keys({"Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Right", "Return"});
    EXPECT_TRUE(eventually([&] {
        const std::string outputs = xrandr();
        return outputs.find("DUMMY1 connected 2560x1440+1920+0") != std::string::npos &&
               outputs.find("DUMMY2 connected 1280x1024+4480+0") != std::string::npos;
    })) << xrandr()
        << log();

    onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
    EXPECT_EQ(displayOfCentre(logo.window), displayNamed("DUMMY2"));
}

TEST_F(Tray, SettingsComesToTheFrontWithATaskbarEntryAndClosingItKeepsOrvaneRunning) {
    const pid_t orvane = startOrvane();
    // Listed by the window manager (the taskbar's source) and active.
    ASSERT_NE(openSettings(), 0u) << log();
    EXPECT_NE(run({"wmctrl", "-l"}).find("Orvane Settings"), std::string::npos);

    run({"wmctrl", "-c", "Orvane Settings"});
    EXPECT_TRUE(eventually([&] {
        return run({"wmctrl", "-l"}).find("Orvane Settings") == std::string::npos;
    }));
    EXPECT_TRUE(processRuns(orvane));
    ASSERT_TRUE(openMenu());
    keys({"Up", "Up", "Return"});
    EXPECT_TRUE(eventually([&] {
        return run({"wmctrl", "-l"}).find("Orvane Settings") != std::string::npos;
    })) << log();
}

// Settings chosen again while another window covers it: the window comes over the other one and
// takes the keyboard.
TEST_F(Tray, SettingsChosenWhileAnotherWindowCoversItComesToTheFrontAndIsActive) {
    startOrvane();
    const WindowID settings = openSettings();
    ASSERT_NE(settings, 0u) << log();
    const auto frame = frameOf(settings);
    ASSERT_TRUE(frame);
    const auto cover = startLogo(200, 200);
    ASSERT_NE(cover.window, 0u);
    ASSERT_TRUE(place(cover.window, {{frame->minX() - 40, frame->minY() - 40},
                                     {frame->width() + 80, frame->height() + 80}}));
    activate(cover.window);
    ASSERT_TRUE(eventually([&] { return stackedAbove(cover.window, settings); }))
        << "the other window does not cover Settings";

    ASSERT_TRUE(openMenu());
    keys({"Up", "Up", "Return"}); // Settings, the row above Quit
    EXPECT_TRUE(eventually([&] { return stackedAbove(settings, cover.window); }))
        << "Settings stays under the other window\n"
        << log();
    EXPECT_TRUE(eventually([&] { return isActive(settings); }))
        << "Settings is not the active window\n"
        << log();
}

// The keys shown beside "Settings" and "Quit" work while the menu is open.
TEST_F(Tray, ControlCommaInTheOpenMenuOpensSettings) {
    startOrvane();
    ASSERT_TRUE(openMenu());
    keys({"ctrl+comma"});
    EXPECT_TRUE(menuClosed());
    std::string found;
    EXPECT_TRUE(eventually([&] {
        found = run({"sh", "-c", "xdotool search --name '^Orvane Settings$' || true"});
        return !found.empty() && isActive(std::stoul(found));
    })) << "no active Settings window\n"
        << log();
}

TEST_F(Tray, ControlQInTheOpenMenuEndsOrvaneWithStatusZero) {
    const pid_t pid = startOwnOrvane();
    ASSERT_TRUE(openMenu());
    keys({"ctrl+q"});
    expectExitWithStatusZero(pid);
}

// With a submenu open the keyboard is the submenu's; the menu's keys still work.
TEST_F(Tray, ControlQWithASubmenuOpenEndsOrvaneWithStatusZero) {
    const pid_t pid = startOwnOrvane();
    ASSERT_TRUE(openMenu());
    keys({"Down", "Right"}); // Front Window's submenu
    ASSERT_TRUE(eventually([&] { return openMenus().size() == 2; })) << "the submenu did not open";
    keys({"ctrl+q"});
    expectExitWithStatusZero(pid);
}

// As in other applications' windows.
TEST_F(Tray, ControlQInTheSettingsWindowEndsOrvaneWithStatusZero) {
    const pid_t pid = startOwnOrvane();
    ASSERT_NE(openSettings(), 0u) << log();
    keys({"ctrl+q"});
    expectExitWithStatusZero(pid);
}

// The display lists are read again when Orvane's own menu shows, so a display switched off
// while the menu was closed is gone from the submenus once it opens.
TEST_F(Tray, TheOpenMenuShowsTheDisplaysAsTheyAreNow) {
    startOrvane();
    const auto mainDisplaySubmenuHeight = [&] {
        EXPECT_TRUE(openMenu());
        keys({"Down", "Down", "Down", "Down", "Right"});
        double height = 0;
        EXPECT_TRUE(eventually([&] {
            const auto menus = openMenus();
            // The submenu is the shorter of the two.
            if (menus.size() == 2)
                height = std::min(menus[0].area.height(), menus[1].area.height());
            return menus.size() == 2;
        })) << "the submenu did not open";
        keys({"Escape", "Escape"});
        EXPECT_TRUE(menuClosed());
        return height;
    };
    const double threeDisplays = mainDisplaySubmenuHeight();
    run({"xrandr", "--output", "DUMMY2", "--off"});
    EXPECT_LT(mainDisplaySubmenuHeight(), threeDisplays);
}

TEST_F(Tray, QuitEndsTheProcessWithStatusZeroAndLeavesTheStoreIntact) {
    const pid_t pid = startProgram(programCommand(ORVANE_PROGRAM, data, data / "orvane.log"));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(eventually([&] { return registrations() == std::size(storedKeys); })) << log();
    ASSERT_TRUE(openMenu());
    keys({"Up", "Return"}); // the last row: Quit
    int status = -1;
    EXPECT_TRUE(eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; })) << log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log();

    const std::string db = (data / storeRelativePath).string();
    EXPECT_EQ(run({"sqlite3", db, "PRAGMA integrity_check"}), "ok\n");
    EXPECT_EQ(run({"sqlite3", db, "SELECT count(*) FROM AppShortcut WHERE keyCode != 1000"}),
              std::to_string(std::size(storedKeys)) + "\n");
}

} // namespace
} // namespace orvane::testing
