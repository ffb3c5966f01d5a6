// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The virtual desktop that the X11 tests run on: scripts/test-desktop starts Xorg with three
// outputs (1920x1080, 2560x1440 and 1280x1024, left to right, the first primary), a window
// manager and a tray host, once per test process (CTest runs each test in a process of its own,
// so tests never share a desktop there and may run side by side). Every test gets its own
// connection, ends the clients it started and leaves the outputs as it found them. When Xorg
// cannot start the tests are skipped, unless ORVANE_REQUIRE_X11=1 asks for a failure instead.

#include "desktop_choice.h"
#include "log_capture.h"
#include "processes.h"
#include "sim/sim_platform.h"
#include "x11/desktop.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

// A desktop started by scripts/test-desktop; stopped when the value goes away.
class VirtualDesktop {
public:
    // Starts a desktop with the given options and sizes; check running() and problem().
    explicit VirtualDesktop(const std::vector<std::string>& arguments);
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    // The desktop's folder, whose home/ holds the settings of its window manager and panel.
    const std::string& folder() const { return folder_; }
    const std::string& problem() const { return problem_; }
    // What the desktop's clients need besides DISPLAY: the session bus of a desktop that has
    // one, and the icon folders its panel reads.
    const std::vector<std::pair<std::string, std::string>>& environment() const {
        return environment_;
    }

private:
    std::string display_;
    std::string folder_;
    std::string problem_;
    std::vector<std::pair<std::string, std::string>> environment_;
};

// Skips the test when the desktop did not start, or fails it when ORVANE_REQUIRE_X11=1; the
// caller returns when the test is then skipped or failed.
void requireDesktop(const VirtualDesktop* desktop);

// "WxH+X+Y", for messages.
std::string describe(const Rect& frame);

// Polls until the condition holds or the time is up; the window manager and the X server work
// asynchronously, so effects seen by another client arrive a little later.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    x11::Desktop& desktop() { return *desktop_; }
    // Installs the X11 desktop with these hot keys and notifications in place of the in-memory
    // ones; SetUp installs it with the in-memory ones.
    void installPlatform(platform::HotKeys& hotKeys, platform::Notifications& notifications);
    // What the application's event loop does until the condition holds: the X events, then the
    // work of the main queue and of the background.
    bool handleEventsUntil(const std::function<bool()>& condition);
    // For what another process (the window manager, a client, Orvane) does in its own time:
    // handles the desktop's events until the condition holds or the time is up, sleeping until
    // the next event arrives, or briefly for what no event of this connection tells.
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));
    // For what the test's own connections did: returns once the server has taken every request
    // sent so far on the other connection (when one is given) and on the desktop's, the events
    // they caused here are handled, and what handling them sent is taken too. No wait is needed
    // after it: the server answers a client only after the requests it sent before.
    void sync(xcb_connection_t* other = nullptr);

    // Runs an X client in the desktop until the test ends.
    pid_t startClient(const std::vector<std::string>& argv);
    // Ends a client now, as a user closing it would.
    void endClient(pid_t pid);
    // Sends the client the signal and waits up to the limit for it to end; tells how it ended.
    std::string endClientWith(pid_t pid, int signal, std::chrono::milliseconds limit);
    // Waits until the process has the given number of managed windows; gives them.
    std::vector<WindowID> waitForWindows(pid_t pid, std::size_t count = 1);
    // Starts an xlogo of the given size (inside its decorations) at the given place and waits
    // until the window manager has framed and shown its window.
    struct Logo {
        pid_t pid = -1;
        WindowID window = 0;
    };
    Logo startLogo(int x, int y, int width = 300, int height = 200);
    // Waits until the window manager has framed the window and shows it: the window is viewable
    // and its decorations are told. Its size tells nothing: an application launched while
    // Orvane runs is moved to the main display, and scaled, as soon as the manager lists it.
    bool waitUntilShown(WindowID window);
    // Waits until the window's outer frame equals the given one within one pixel.
    bool waitForFrame(WindowID window, const Rect& expected,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::optional<Rect> frameOf(WindowID window);
    // Whether the window manager lists the state (e.g. "_NET_WM_STATE_FULLSCREEN") in the
    // window's _NET_WM_STATE.
    bool hasState(WindowID window, const std::string& state);
    // Runs a tool to its end in the desktop; fails the test when it fails.
    std::string run(const std::vector<std::string>& argv);
    // The window that the manager reports active, as xdotool prints it; nothing while the
    // manager has not told one yet, which is no failure for a test that waits for one.
    std::string activeWindow();
    // The display number of the output with that RandR name.
    DisplayID displayNamed(const std::string& name);

    LogCapture logs;
    // The services that the X11 desktop does not provide come from the in-memory desktop.
    sim::SimPlatform sim;
    sim::ManualQueue& queue = sim.queue;

private:
    void restoreArrangement();
    // Sleeps until an event arrives on the desktop's connection, for the time given at most.
    void awaitEvent(std::chrono::milliseconds limit);

    std::unique_ptr<x11::Desktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::vector<pid_t> clients_;
};

} // namespace orvane::testing
