// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hot_key_moves.h"

#include "benchmark_main.h"
#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "measurement.h"
#include "processes.h"
#include "program_data.h"

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace orvane::bench {
namespace {

using namespace std::chrono_literals;

// Bounds storing the keys, Orvane's start and the xlogo's listing, framing and activation.
constexpr auto startLimit = 20s;
constexpr auto landingLimit = 10s;
// Between the untimed key presses and the timed release, so that Orvane has handled the press
// and the window manager the previous move: a person holds a shortcut at least this long.
constexpr auto hold = 30ms;

using testing::commandKey;
using testing::downArrow;
using testing::leftArrow;
using testing::optionKey;
using testing::rightArrow;

// Each entry yields one "Hotkey Register Status" line in Orvane's log, which waitUntilReady
// counts. Down is not stored here, which leaves Super+Alt+Down free for GrabbedKeyFloor to grab.
constexpr testing::StoredKeys storedKeys[] = {
    {OrvaneShortcut::moveWindowToNextDisplay, rightArrow},
    {OrvaneShortcut::moveWindowToPreviousDisplay, leftArrow},
};

// Gives the milliseconds from `start` to the probe's first configure that matches `expected`. It
// throws a Failure naming `what` when none arrives within `limit`.
double landedAfter(ProbeClient& probe, const ExpectedFrame& expected, Clock::time_point start,
                   const std::string& what,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(landingLimit)) {
    const auto landed = probe.waitForConfigure(expected, limit);
    if (!landed)
        throw Failure(what + " did not land");
    return std::chrono::duration<double, std::milli>(*landed - start).count();
}

// The modifier bit that the key sets, from the server's modifier mapping; 0 when it sets none.
std::uint16_t modifierMask(xcb_connection_t* connection, xcb_keycode_t key) {
    // The reply is freed with std::free when the pointer goes away; a failed request gives 0.
    const std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    if (!mapping)
        return 0;
    // The mapping holds 8 rows, one per modifier from Shift to Mod5, each `keycodes_per_modifier`
    // long. A key found in row 3 therefore gives 1 << 3, which is 8.
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (codes[modifier * perModifier + i] == key)
                return static_cast<std::uint16_t>(1u << modifier);
    return 0;
}

// Discards every queued event, so that a stale event is not taken for the one about to be timed.
void dropEvents(xcb_connection_t* connection) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);
}

} // namespace

OrvaneProgram::OrvaneProgram(Clients& clients, const std::filesystem::path& home)
    : log_(home / "orvane.log") {
    // The keys are stored before the program starts.
    if (const auto problem = testing::storeShortcutKeys(home, storedKeys, startLimit))
        throw Failure(*problem);
    // The program is started through `clients`, so it is ended together with the other clients.
    const auto started = clients.start(testing::programCommand(ORVANE_PROGRAM, home, log_));
    if (!started)
        throw Failure("cannot start " + std::string(ORVANE_PROGRAM));
    pid_ = *started;
}

// Rereads the log every 10 ms. It returns once exactly as many complete status lines as stored
// keys have appeared, all with status "0". Any other status, or the process stopping, throws with
// the log's text.
void OrvaneProgram::waitUntilReady() const {
    constexpr std::string_view status = "Hotkey Register Status: ";
    const auto deadline = Clock::now() + startLimit;
    while (Clock::now() < deadline) {
        const std::string text = testing::readFile(log_);
        std::size_t registered = 0;
        // Searching again from `at + 1` finds the next status line rather than the same one.
        for (auto at = text.find(status); at != std::string::npos; at = text.find(status, at + 1)) {
            const auto end = text.find('\n', at);
            if (end == std::string::npos)
                break; // still being written
            if (text.substr(at + status.size(), end - at - status.size()) != "0")
                throw Failure("Orvane could not register a shortcut:\n" + text);
            ++registered;
        }
        if (registered == std::size(storedKeys))
            return;
        if (!testing::processRuns(pid_))
            throw Failure("Orvane stopped:\n" + text);
        std::this_thread::sleep_for(10ms);
    }
    throw Failure("Orvane did not register its shortcuts in time:\n" + testing::readFile(log_));
}

std::string OrvaneProgram::log() const {
    return testing::readFile(log_);
}

WindowID startFrontWindow(Clients& clients, x11::Desktop& desktop, ProbeClient& probe) {
    constexpr int height = 300;
    const auto pid = clients.start({"xlogo", "-geometry", "400x300+100+100"});
    if (!pid)
        throw Failure("cannot start xlogo");
    const auto windows = waitForWindows(desktop, *pid, 1, startLimit);
    if (!windows)
        throw Failure("the window manager did not list the xlogo window");
    const WindowID window = windows->front();
    const auto deadline = Clock::now() + startLimit;
    // The frame must grow taller than the 300-pixel client before the window counts as framed,
    // which shows that the window manager has added its decorations.
    for (;;) {
        const auto frame = probe.read({window}).front();
        if (frame && frame->frame.height() > height)
            break;
        if (Clock::now() > deadline)
            throw Failure("the window manager did not frame the xlogo window");
        std::this_thread::sleep_for(10ms);
    }
    // The xlogo becomes the active window and is watched for configure events, which every later
    // timing relies on.
    if (!probe.activate(window, startLimit))
        throw Failure("the window manager did not activate the xlogo window");
    probe.watch(window);
    return window;
}

const char* name(DisplayDirection direction) {
    return direction == DisplayDirection::next ? "next" : "previous";
}

HotKeyBench::HotKeyBench(const std::string& homePrefix)
    : display(displayToMeasureOn()), bench(display), desktop(bench.desktop), probe(display),
      keyboard(display), manager(requireMultiDisplayDesktop(desktop)), home(homePrefix),
      program(clients, home.path()),
      window((program.waitUntilReady(), startFrontWindow(clients, desktop, probe))) {}

// Builds both the move of the window's current frame to the neighbouring display and the way back.
// The frame is mapped between the two displays' bounds, and a configure request with north-west
// gravity is made for the moved frame and for the original one.
Move planMove(ProbeClient& probe, WindowID window, DisplayDirection direction) {
    const auto frame = probe.read({window}).front();
    if (!frame)
        throw Failure("the xlogo window went away");
    const auto source = getWindowDisplayID(window);
    // A window that is on no display has no neighbour either, so both cases end in the same
    // Failure.
    const auto target = !source                               ? std::nullopt
                        : direction == DisplayDirection::next ? getNextDisplayID(*source)
                                                              : getPreviousDisplayID(*source);
    if (!target)
        throw Failure(std::string("the window has no ") + name(direction) + " display");
    auto& displays = platform::current().displays;
    const auto moved =
        mapFrameBetweenDisplays(frame->frame, displays.bounds(*source), displays.bounds(*target));
    if (!moved)
        throw Failure("a display has no size");
    const auto request = [&](const Rect& to) {
        return x11::requestForFrame(to, frame->extents, frame->borderWidth, XCB_GRAVITY_NORTH_WEST);
    };
    return {direction, *frame, {window, *moved}, request(*moved), request(frame->frame)};
}

OrvaneHotKeys::OrvaneHotKeys(testing::XTestKeyboard& keyboard, const OrvaneProgram& program)
    : keyboard_(keyboard), program_(program), command_(keyboard.key(commandKey)),
      option_(keyboard.key(optionKey)), next_(keyboard.key(rightArrow)),
      previous_(keyboard.key(leftArrow)) {}

// Presses Command, Option and the arrow, then lets go of the two modifiers untimed. After `hold`
// and with stale events dropped, only the arrow's release is timed, up to the moved frame landing.
double OrvaneHotKeys::time(ProbeClient& probe, const Move& move, std::chrono::milliseconds limit) {
    const xcb_keycode_t arrow = move.direction == DisplayDirection::next ? next_ : previous_;
    keyboard_.press(command_);
    keyboard_.press(option_);
    keyboard_.press(arrow);
    keyboard_.release(command_);
    keyboard_.release(option_);
    std::this_thread::sleep_for(hold);
    probe.dropEvents();
    const auto start = Clock::now();
    keyboard_.sendRelease(arrow);
    try {
        return landedAfter(probe, move.after, start, "the hot key's move", limit);
    } catch (const Failure& failure) {
        // A failed landing carries Orvane's log in its message.
        throw Failure(std::string(failure.what()) + "; Orvane's log:\n" + program_.log());
    }
}

// The same landing timed for the probe's own configure request, with no key involved.
double timeConfigureRequest(ProbeClient& probe, const Move& move) {
    probe.dropEvents();
    const auto start = Clock::now();
    probe.configure(move.after.window, move.request);
    return landedAfter(probe, move.after, start, "the configure request");
}

// Opens a connection of its own and grabs Down with the Command and Option modifier bits on the
// root window. A grab error means another client already holds that combination.
GrabbedKeyFloor::GrabbedKeyFloor(const char* displayName, testing::XTestKeyboard& keyboard)
    : keyboard_(keyboard), connection_(xcb_connect(displayName, nullptr)),
      command_(keyboard.key(commandKey)), option_(keyboard.key(optionKey)),
      key_(keyboard.key(downArrow)) {
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw Failure("the grabbing client cannot open the X display");
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // When neither key is in the modifier mapping the mask is 0, and the grab then takes Down with
    // no modifiers.
    const auto modifiers = static_cast<std::uint16_t>(modifierMask(connection_, command_) |
                                                      modifierMask(connection_, option_));
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 1, root, modifiers, key_,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
        std::free(error);
        xcb_disconnect(connection_);
        throw Failure("another client holds Super+Alt+Down, which the grabbing client needs");
    }
}

GrabbedKeyFloor::~GrabbedKeyFloor() {
    xcb_disconnect(connection_);
}

// Returns true at the first release of the grabbed key that reaches this connection, discarding
// every other event. It waits up to 100 ms on the socket between checks and gives false after
// `landingLimit`.
bool GrabbedKeyFloor::waitForRelease() {
    const auto deadline = Clock::now() + landingLimit;
    pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (Clock::now() < deadline && !xcb_connection_has_error(connection_)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const bool released =
                (event->response_type & 0x7f) == XCB_KEY_RELEASE &&
                reinterpret_cast<const xcb_key_release_event_t*>(event)->detail == key_;
            std::free(event);
            if (released)
                return true;
        }
        poll(&socket, 1, 100);
    }
    return false;
}

// Uses the same untimed press pattern as OrvaneHotKeys::time. The timing runs from the key's
// release through its delivery to this client and the configure request that the client sends, up
// to the frame landing.
double GrabbedKeyFloor::time(ProbeClient& probe, const Move& move) {
    keyboard_.press(command_);
    keyboard_.press(option_);
    keyboard_.press(key_);
    keyboard_.release(command_);
    keyboard_.release(option_);
    std::this_thread::sleep_for(hold);
    // Both connections drop their queued events, so the release and configure that follow are the
    // first ones seen.
    dropEvents(connection_);
    probe.dropEvents();
    const auto start = Clock::now();
    keyboard_.sendRelease(key_);
    if (!waitForRelease())
        throw Failure("the grabbed key's release did not reach the grabbing client");
    sendConfigure(connection_, move.after.window, move.request);
    return landedAfter(probe, move.after, start, "the grabbed key's request");
}

// Sends the request that restores the window's original frame and waits for it to land; the time
// it took is not kept.
void putBack(ProbeClient& probe, const Move& move) {
    probe.dropEvents();
    const auto start = Clock::now();
    probe.configure(move.after.window, move.back);
    landedAfter(probe, {move.after.window, move.before.frame}, start, "the way back");
}

// Each round starts from a different way. With two ways, round 1 runs way 1 and then way 0. The
// window is put back before every turn but the first, so it must start at `move.before`. Each time
// is stored under its way's index, not its turn.
std::vector<double> timeInTurns(ProbeClient& probe, const Move& move, int round,
                                const std::vector<TimedWay>& ways) {
    std::vector<double> times(ways.size());
    for (std::size_t turn = 0; turn < ways.size(); ++turn) {
        const std::size_t way = (std::size_t(round) + turn) % ways.size();
        if (turn > 0)
            putBack(probe, move);
        times[way] = ways[way](move);
    }
    return times;
}

} // namespace orvane::bench
