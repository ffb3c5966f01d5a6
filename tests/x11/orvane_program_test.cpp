// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The orvane program as a user runs it: shortcuts stored in its database, typed on the keyboard
// (through XTEST), move real windows on a desktop of three displays.

#include "orvane_program.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>

namespace orvane::testing {
namespace {

TEST_F(OrvaneProgram, TheFrontWindowGoesToTheNextAndBackToThePreviousDisplay) {
    startOrvane();
    const auto logo = startLogo(100, 100, 400, 300);
    activate(logo.window);
    const Rect start = *frameOf(logo.window);

    const Rect onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
    EXPECT_EQ(displayOfCentre(logo.window), displayNamed("DUMMY1"));

    type(leftArrow);
    EXPECT_TRUE(waitForFrame(logo.window, start)) << log();
}

// Windows that leave the main display belong to applications that run before Orvane starts:
// an application launched while Orvane runs has its windows pulled to the main display.
TEST_F(OrvaneProgram, TheFrontApplicationsWindowsEachGoToTheNextDisplay) {
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "--declare-pid", "normal", "normal"});
    const auto windows = waitForWindows(client, 2);
    ASSERT_EQ(windows.size(), 2u);
    const auto far = Rect{{2200, 300}, {300, 200}};
    ASSERT_TRUE(place(windows[1], far));
    startOrvane();
    activate(windows[0]);
    const Rect firstExpected = expectedOnNeighbour(windows[0], true);
    const Rect secondExpected = expectedOnNeighbour(windows[1], true);

    type(rightArrow, true);
    EXPECT_TRUE(waitForFrame(windows[0], firstExpected)) << log();
    EXPECT_TRUE(waitForFrame(windows[1], secondExpected)) << log();
    EXPECT_EQ(displayOfCentre(windows[1]), displayNamed("DUMMY2"));
}

TEST_F(OrvaneProgram, TheRecentApplicationsGoToTheDisplayNextToTheFrontWindow) {
    const auto onSecond = startLogo(2100, 200);
    const auto onFirst = startLogo(200, 200);
    startOrvane();
    activate(onSecond.window);
    activate(onFirst.window);
    const Rect stays = *frameOf(onSecond.window);
    const Rect moves = expectedOnNeighbour(onFirst.window, true);

    type(downArrow);
    EXPECT_TRUE(waitForFrame(onFirst.window, moves)) << log();
    EXPECT_TRUE(waitForFrame(onSecond.window, stays));
}

// Only the window the application opens later moves its windows.
TEST_F(OrvaneProgram, ANewWindowPullsItsApplicationToTheMainDisplay) {
    const pid_t client = startClient({ORVANE_WINDOW_CLIENT, "--declare-pid", "normal"});
    const auto windows = waitForWindows(client, 1);
    ASSERT_EQ(windows.size(), 1u);
    const auto away = Rect{{2200, 300}, {300, 200}};
    ASSERT_TRUE(place(windows[0], away));
    startOrvane();
    const Rect expected = mapFrameBetweenDisplays(away, desktop().bounds(displayNamed("DUMMY1")),
                                                  desktop().bounds(desktop().mainDisplay()))
                              .value_or(Rect{});

    kill(client, SIGUSR1);
    EXPECT_TRUE(waitForFrame(windows[0], expected)) << log();
}

TEST_F(OrvaneProgram, AnApplicationLaunchedWhileItRunsOpensOnTheMainDisplay) {
    startOrvane();
    const auto logo = startLogo(2100, 200);
    EXPECT_TRUE(waitUntil([&] { return displayOfCentre(logo.window) == desktop().mainDisplay(); }))
        << log();
}

TEST_F(OrvaneProgram, AKeyHeldByAnotherClientIsReportedAndTheOtherShortcutsWork) {
    ASSERT_TRUE(other->grabEveryLockVariant(leftArrow, xCommandOption));
    startOrvane();
    EXPECT_NE(log().find("Hotkey Register Status: -10"), std::string::npos) << log();

    const auto logo = startLogo(100, 100);
    activate(logo.window);
    const Rect onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
}

// What a person on Linux reads in the log of a start, a refused grab, moves and a window that
// opened: Linux's names (the version, the data folder, the X11 request that failed), never the
// keys and calls of another platform ("CFBundleVersion", "appSupportDir",
// "AXUIElementCopyAttributeValue failed" stood there once). The refusal's reason stands in words
// on the line of its status, whose number tools read.
TEST_F(OrvaneProgram, TheLogSpeaksLinux) {
    ASSERT_TRUE(other->grabEveryLockVariant(leftArrow, xCommandOption));
    startOrvane({"ORVANE_DEBUG=1"});
    const auto logo = startLogo(2100, 200);
    EXPECT_TRUE(waitUntil([&] { return displayOfCentre(logo.window) == desktop().mainDisplay(); }))
        << log();
    activate(logo.window);
    const Rect onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
    endClient(logo.pid);

    const std::string text = log();
    EXPECT_NE(text.find("Hotkey Register Status: -10 (another program holds this combination)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Orvane version "), std::string::npos) << text;
    EXPECT_NE(text.find("Data folder: " + data.string()), std::string::npos) << text;
    const std::regex foreign(R"(\bCF[A-Z]\w*|\bNS[A-Z][a-z]\w*|\bk?AX[A-Z]\w*|\bA[SX]Observer|)"
                             R"(\bCG[A-Z]\w*|Carbon|OSStatus|EventHotKey|appSupportDir|)"
                             R"([Uu]ser ?[Dd]efaults|SMAppService|Application Support|\bnil\b|)"
                             R"(unwrap|[Bb]undle|\bDock\b|Quartz|SwiftData)");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), foreign);
         match != std::sregex_iterator(); ++match)
        ADD_FAILURE() << "another platform's name in the log: " << match->str() << "\n" << text;
}

TEST_F(OrvaneProgram, ShortcutsFireWithNumLockOn) {
    startOrvane();
    other->tap(numLockKey);
    const auto logo = startLogo(100, 100);
    activate(logo.window);
    const Rect onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
    other->tap(numLockKey);
}

TEST_F(OrvaneProgram, AVanishingWindowAndADisplaySwitchedOffDoNotStopIt) {
    const pid_t orvane = startOrvane();
    const auto doomed = startLogo(100, 100);
    activate(doomed.window);
    type(rightArrow);
    endClient(doomed.pid);
    run({"xrandr", "--output", "DUMMY2", "--off"});
    type(rightArrow);

    const auto logo = startLogo(300, 300);
    activate(logo.window);
    const Rect onNext = expectedOnNeighbour(logo.window, true);
    type(rightArrow);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
    EXPECT_TRUE(processRuns(orvane));
}

// Mend: a second start printed "already running" on standard error and exited 1, which a start
// from the applications menu shows as nothing happening. It now hands over to the running
// Orvane (which brings its Settings window to the front) and says so in one line.
TEST_F(OrvaneProgram, ASecondInstanceOnTheSameDisplayHandsOverAndStops) {
    const pid_t first = startOrvane();
    const Finished second = runProgram({"env", "XDG_DATA_HOME=" + data.string(),
                                        "XDG_CONFIG_HOME=" + data.string(), ORVANE_PROGRAM});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
    EXPECT_NE(second.output.find("Orvane is already running on display"), std::string::npos)
        << second.output;
    EXPECT_TRUE(processRuns(first));
}

struct SessionEnd {
    int signal;
    const char* name;
};

void PrintTo(const SessionEnd& end, std::ostream* out) {
    *out << end.name;
}

// As long as a session waits for its programs before it kills them: a program built with
// AddressSanitizer searches its whole heap for leaks as it exits, and on a busy machine even a
// plain build can take seconds to write its store and close its windows.
constexpr auto exitLimit = 20s;

class OrvaneProgramEnds : public OrvaneProgram, public ::testing::WithParamInterface<SessionEnd> {};

// Mend: a desktop session ends its programs with SIGTERM, and Orvane was killed by it (status
// 143; SIGINT 130) in the middle of whatever it was doing.
TEST_P(OrvaneProgramEnds, InOrderWithStatusZeroAndItsStoreIntact) {
    const pid_t orvane = startOrvane();
    EXPECT_EQ(endClientWith(orvane, GetParam().signal, exitLimit), "exit status 0") << log();

    SQLite::Database store(data / storeRelativePath, SQLite::OPEN_READONLY);
    EXPECT_EQ(store.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_TRUE(other->grabEveryLockVariant(rightArrow, xCommandOption));
}

INSTANTIATE_TEST_SUITE_P(BySignal, OrvaneProgramEnds,
                         ::testing::Values(SessionEnd{SIGTERM, "SIGTERM"},
                                           SessionEnd{SIGINT, "SIGINT"},
                                           SessionEnd{SIGHUP, "SIGHUP"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Orvane runs through XWayland there: it says once what it can still do, then goes on and
// registers its shortcuts as on X11.
TEST_F(OrvaneProgram, OnAWaylandSessionItSaysOnceWhatItCanDoThereAndGoesOn) {
    const std::vector<std::string> waylandSessions[] = {
        {"XDG_SESSION_TYPE=wayland"},
        {"XDG_SESSION_TYPE=x11", "WAYLAND_DISPLAY=wayland-0"},
    };
    const std::string notice = "Orvane moves the windows of X11 desktops, and this session is "
                               "Wayland";
    for (const auto& session : waylandSessions) {
        const pid_t orvane = startOrvane(session);
        EXPECT_EQ(linesOfLog("orvane: " + notice), 1u) << log();
        EXPECT_EQ(linesOfLog("[Orvane:App] info: " + notice), 1u) << log();
        EXPECT_TRUE(processRuns(orvane));
        endClient(orvane);
    }

    startOrvane({"-u", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE=x11"});
    EXPECT_EQ(linesOfLog(notice), 0u) << log();
}

TEST(OrvaneProgramWithoutX, SaysThatNoDisplayCouldBeOpened) {
    int number = 60000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const Finished finished = runProgram({"env", "DISPLAY=:" + std::to_string(number), "sh", "-c",
                                          "exec \"$0\" 2>&1", ORVANE_PROGRAM});
    EXPECT_EQ(finished.status, 1);
    EXPECT_NE(finished.output.find("orvane: cannot open the X display"), std::string::npos)
        << finished.output;
}

} // namespace
} // namespace orvane::testing
