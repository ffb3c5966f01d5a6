// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the hot-key benchmarks share: the orvane program on a store of its own that holds
// Super+Alt+Right for the next display and Super+Alt+Left for the previous one (window managers
// keep Control+Alt with the arrows for themselves), a front window, the move that the keys make,
// and the ways of timing it: the keys typed through XTEST; the same frame asked for by one
// configure request from a client, the least any client can do; and that request sent by a
// client of its own when a key combination that it grabbed is let go, the least any hot-key
// program can do.

#include "bench_platform.h"
#include "clients.h"
#include "core/orvane_state.h"
#include "errors_only_log.h"
#include "probe_client.h"
#include "temporary_folder.h"
#include "x11/desktop.h"
#include "xtest_keyboard.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvane::bench {

// The orvane program on the benchmark's store, its log in a file beside it.
class OrvaneProgram {
public:
    OrvaneProgram(Clients& clients, const std::filesystem::path& home);
    // Waits until Orvane has registered every stored shortcut, as its log says.
    void waitUntilReady() const;
    std::string log() const;
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path log_;
    pid_t pid_ = 0;
};

// Starts an xlogo on the main display, waits until the window manager shows it framed, and makes
// it the front window.
WindowID startFrontWindow(Clients& clients, x11::Desktop& desktop, ProbeClient& probe);

// What every hot-key benchmark stands on, made in this order: the desktop it measures, the probe
// client and the XTEST keyboard, and Orvane started on a store of its own (in a temporary folder
// named after the prefix) and ready, with a front window.
struct HotKeyBench {
    explicit HotKeyBench(const std::string& homePrefix);

    const char* display;
    ErrorsOnlyLog quiet;
    BenchPlatform bench;
    x11::Desktop& desktop;
    ProbeClient probe;
    testing::XTestKeyboard keyboard;
    const std::string manager;
    TemporaryFolder home;
    Clients clients;
    const OrvaneProgram program;
    const WindowID window;
};

// One move of the window: where it is, where it should land, and the client requests that put
// it there and back.
struct Move {
    DisplayDirection direction = DisplayDirection::next;
    WindowFrame before;
    ExpectedFrame after;
    x11::ClientRequest request;
    x11::ClientRequest back;
};

const char* name(DisplayDirection direction);

// The same move as Orvane's: from the display that holds the window's centre to the one next to
// it, keeping its place and size relative to the display.
Move planMove(ProbeClient& probe, WindowID window, DisplayDirection direction);

// Orvane's move by its hot key: Super, Alt and the arrow down, Super and Alt up (as a person
// lets go), a moment's hold, all untimed; the clock starts right before the arrow's release is
// sent and stops when the frame's ConfigureNotify shows it landed.
class OrvaneHotKeys {
public:
    OrvaneHotKeys(testing::XTestKeyboard& keyboard, const OrvaneProgram& program);
    // The landing is waited for that long at most: longer while Orvane has other work.
    double time(ProbeClient& probe, const Move& move,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    testing::XTestKeyboard& keyboard_;
    const OrvaneProgram& program_;
    xcb_keycode_t command_, option_, next_, previous_;
};

// The same frame asked for by one configure request from the probe client, with nothing read
// before: the window manager's and the server's share, the floor of any tool.
double timeConfigureRequest(ProbeClient& probe, const Move& move);

// The floor of a hot-key program: a client of its own that grabs Super+Alt+Down on the root and
// sends one configure request for the move's frame as soon as the grabbed key's release reaches
// it. The keys are typed as Orvane's are, and the clock starts at the release too, so it pays
// what every hot-key program pays beside the request: the release's way to the grabbing client,
// waking it, and the end of the grab (the window manager hands the focus back to the window that
// had it before it takes the request).
class GrabbedKeyFloor {
public:
    // Connects to the named display and grabs the combination; throws Failure when another
    // client holds it.
    GrabbedKeyFloor(const char* displayName, testing::XTestKeyboard& keyboard);
    ~GrabbedKeyFloor();
    GrabbedKeyFloor(const GrabbedKeyFloor&) = delete;
    GrabbedKeyFloor& operator=(const GrabbedKeyFloor&) = delete;

    double time(ProbeClient& probe, const Move& move);

private:
    // Waits until the release of the grabbed key reaches this client; false when time is up.
    bool waitForRelease();

    testing::XTestKeyboard& keyboard_;
    xcb_connection_t* connection_ = nullptr;
    xcb_keycode_t command_, option_, key_;
};

// Puts the window back where the move started, untimed, so that the next tool makes the same
// move.
void putBack(ProbeClient& probe, const Move& move);

// One way of making a move, timed.
using TimedWay = std::function<double(const Move&)>;
// Makes the move once each way, the window put back in between (not after the last), the first
// way turning with the round so that each goes first as often as the others; the times in the
// order of the ways.
std::vector<double> timeInTurns(ProbeClient& probe, const Move& move, int round,
                                const std::vector<TimedWay>& ways);

} // namespace orvane::bench
