// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The orvane program as a user runs it: shortcuts stored in its database, typed on the keyboard
// (through XTEST), move real windows on the test desktop.

#include "core/window_moves.h"
#include "other_client.h"
#include "program_data.h"
#include "test_desktop.h"

#include <filesystem>

namespace orvane::testing {

using namespace std::chrono_literals;

// Command+Option (Super+Alt) with an arrow for the moves the tests make: window managers keep
// Control+Alt with the arrows for themselves (icewm switches workspaces with them).
constexpr StoredKeys storedKeys[] = {
    {OrvaneShortcut::moveWindowToNextDisplay, rightArrow},
    {OrvaneShortcut::moveWindowToPreviousDisplay, leftArrow},
    {OrvaneShortcut::moveAppWindowsToNextDisplay, rightArrow, true},
    {OrvaneShortcut::moveRecentAppsToNextDisplay, downArrow},
};

class OrvaneProgram : public X11DesktopTest {
protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        data = std::filesystem::temp_directory_path() /
               ("orvane-program-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(data);
        ASSERT_EQ(storeShortcutKeys(data, storedKeys, 10s), std::nullopt);
        other = std::make_unique<OtherClient>();
    }
    void TearDown() override {
        other.reset();
        X11DesktopTest::TearDown();
        std::filesystem::remove_all(data);
    }

    // Starts Orvane, with the environment changes given (as env takes them), and waits until it
    // has registered its shortcuts.
    pid_t startOrvane(const std::vector<std::string>& environment = {}) {
        // A log left by an earlier start would count until the new one replaced it.
        std::filesystem::remove(data / "orvane.log");
        std::vector<std::string> command{"env"};
        command.insert(command.end(), environment.begin(), environment.end());
        const auto program = programCommand(ORVANE_PROGRAM, data, data / "orvane.log");
        command.insert(command.end(), program.begin(), program.end());
        const pid_t pid = startClient(command);
        const bool registered =
            eventually([&] { return registrations() == std::size(storedKeys); }, 20s);
        EXPECT_TRUE(registered) << log();
        return pid;
    }
    std::size_t registrations() { return linesOfLog("Hotkey Register Status"); }
    std::size_t linesOfLog(const std::string& part) {
        const std::string text = log();
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    std::string log() { return readFile(data / "orvane.log"); }

    // A window that was just listed may still be placed by the manager, which would undo an
    // early move: the frame is written until it stays.
    bool place(WindowID window, const Rect& frame) {
        return waitUntil([&] {
            desktop().writeFrame(window, frame.origin, frame.size);
            return waitForFrame(window, frame, 500ms);
        });
    }
    // Orvane acts on the window that the manager reports active, so the keys wait for that.
    void activate(WindowID window) {
        const std::string id = std::to_string(window);
        run({"xdotool", "windowactivate", "--sync", id});
        EXPECT_TRUE(waitUntil([&] { return activeWindow() == id + "\n"; }))
            << "window " << id << " did not become active";
    }
    void type(std::uint16_t key, bool shift = false) {
        if (shift)
            other->typeWith({commandKey, optionKey, shiftKey}, key);
        else
            other->typeWith({commandKey, optionKey}, key);
    }
    DisplayID displayOfCentre(WindowID window) {
        const auto frame = frameOf(window);
        if (!frame)
            return 0;
        return getDisplayID(
                   {frame->minX() + frame->width() / 2, frame->minY() + frame->height() / 2})
            .value_or(0);
    }
    // Where the move formula puts the window on the display after (or before) its own.
    Rect expectedOnNeighbour(WindowID window, bool next) {
        const Rect frame = frameOf(window).value_or(Rect{});
        const DisplayID from = displayOfCentre(window);
        const DisplayID to =
            (next ? getNextDisplayID(from) : getPreviousDisplayID(from)).value_or(0);
        return mapFrameBetweenDisplays(frame, desktop().bounds(from), desktop().bounds(to))
            .value_or(Rect{});
    }

    std::filesystem::path data;
    std::unique_ptr<OtherClient> other;
};

} // namespace orvane::testing
