// Orvane's tray icon and menu on the test desktop's XEmbed tray (trayer), driven as a user
// drives them: a click on the icon, then the arrow keys, Return and the menu's own keys (Ctrl+,
// and Ctrl+Q) in the open menu.

#include "tray_program.h"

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
        const bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s);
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
    bool isActive(WindowID window) {
        return run({"xdotool", "getactivewindow"}) == std::to_string(window) + "\n";
    }
};

TEST_F(Tray, TheIconDocksAndALeftOrRightClickOpensTheMenu) {
    startOrvane();
    ASSERT_TRUE(openMenu(1));
    screenshot(menusArea(), "tray-menu.png");
    keys({"Escape"});
    ASSERT_TRUE(menuClosed());
    EXPECT_TRUE(openMenu(3));
    keys({"Escape"});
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
    EXPECT_TRUE(eventually([&] { return !openMenus().empty(); }, 5s));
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
    EXPECT_TRUE(eventually([&] {
        return xrandr().find("DUMMY2 connected 1280x1024+1920+0") != std::string::npos;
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
        return xrandr().find("DUMMY2 connected 1280x1024+4480+0") != std::string::npos;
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
    EXPECT_TRUE(eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s)) << log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log();

    const std::string db = (data / storeRelativePath).string();
    EXPECT_EQ(run({"sqlite3", db, "PRAGMA integrity_check"}), "ok\n");
    EXPECT_EQ(run({"sqlite3", db, "SELECT count(*) FROM AppShortcut WHERE keyCode != 1000"}),
              std::to_string(std::size(storedKeys)) + "\n");
}

} // namespace
} // namespace orvane::testing
