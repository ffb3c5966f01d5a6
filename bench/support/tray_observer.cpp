// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tray_observer.h"

#include "benchmark_main.h"
#include "processes.h"

#include <cstdlib>
#include <poll.h>
#include <thread>
#include <xcb/xtest.h>

namespace orvane::bench {
namespace {

using namespace std::chrono_literals;

xcb_window_t windowOf(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
    default:
        return XCB_NONE;
    }
}

bool mapped(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool shown = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return shown;
}

// The id of the shown window with exactly that title, as xdotool prints it; empty for none.
std::string shownWindowTitled(const std::string& title) {
    return testing::runProgram({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"})
        .output;
}

bool eventually(const std::function<bool()>& condition, Clock::duration limit,
                Clock::duration every = 20ms) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

} // namespace

TrayObserver::TrayObserver() : keyboard_(displayToMeasureOn()), c_(keyboard_.connection()) {
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, keyboard_.root(), XCB_CW_EVENT_MASK, &mask);
    keyboard_.sync();
}

std::optional<testing::FoundWindow> TrayObserver::trayIcon(std::string_view instance) {
    return testing::findTrayIcon(c_, keyboard_.root(), instance);
}

std::optional<double> TrayObserver::timeIconAppearing(std::string_view instance,
                                                      const std::function<bool()>& start,
                                                      Clock::duration limit) {
    drain();
    embedded_.clear();
    const auto started = Clock::now();
    if (!start())
        throw Failure("cannot start the program of the windows \"" + std::string(instance) + "\"");
    const auto deadline = started + limit;
    do {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const auto seen = Clock::now();
            const bool candidate = iconMapped(*event, instance);
            std::free(event);
            // The host may show the window that holds the icon a moment after it mapped the
            // icon; a window of the program mapped in a frame never shows in the tray.
            if (candidate && eventually([&] { return trayIcon(instance).has_value(); }, 1s, 2ms))
                return std::chrono::duration<double, std::milli>(seen - started).count();
        }
    } while (waitForEvent(deadline));
    return std::nullopt;
}

// The tray's host reparents the icon's window into its own and maps it there. The reparent is
// seen on the root; the map only on the window itself, which is watched from then on, and the
// map that came before the watch is read once.
bool TrayObserver::iconMapped(const xcb_generic_event_t& event, std::string_view instance) {
    switch (event.response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
        const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (reparent.event != keyboard_.root() || reparent.parent == keyboard_.root())
            return false;
        embedded_.insert(reparent.window);
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, reparent.window, XCB_CW_EVENT_MASK, &mask);
        return mapped(c_, reparent.window) && testing::isWindowOf(c_, reparent.window, instance);
    }
    case XCB_MAP_NOTIFY: {
        const xcb_window_t window = windowOf(event);
        return embedded_.contains(window) && testing::isWindowOf(c_, window, instance);
    }
    default:
        return false;
    }
}

void TrayObserver::moveTo(Point at) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, keyboard_.root(),
                        std::int16_t(at.x), std::int16_t(at.y), 0);
    keyboard_.sync();
}

double TrayObserver::timeClick(Point at, std::string_view instance) {
    moveTo(at);
    drain();
    const auto start = Clock::now();
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
    const bool opened = waitFor(XCB_MAP_NOTIFY, instance, 5s);
    const double elapsed = millisecondsSince(start);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    keyboard_.sync();
    if (!opened)
        throw Failure("the menu of \"" + std::string(instance) + "\" did not open");
    return elapsed;
}

// The menu takes the keyboard a moment after it is mapped; until then Escape goes to the front
// window, so it is typed again until the menu closes.
void TrayObserver::closeMenu() {
    for (int attempt = 0; attempt < 25; ++attempt) {
        testing::runProgram({"xdotool", "key", "Escape"});
        if (waitFor(XCB_UNMAP_NOTIFY, {}, 200ms))
            return;
    }
    throw Failure("a menu did not close");
}

void TrayObserver::typeInMenu(Point icon, std::string_view instance,
                              const std::vector<std::string>& keys) {
    moveTo({icon.x, icon.y - 40});
    timeClick(icon, instance);
    if (!eventually([&] { return testing::keyboardHeldByAnotherClient(c_, keyboard_.root()); }, 5s))
        throw Failure("the menu of \"" + std::string(instance) + "\" did not take the keyboard");
    std::vector<std::string> command{"xdotool", "key", "--delay", "60"};
    command.insert(command.end(), keys.begin(), keys.end());
    testing::runProgram(command);
}

void TrayObserver::useSettings(Point icon, std::string_view instance, const std::string& title) {
    typeInMenu(icon, instance, {"Up", "Up", "Return"});
    std::string window;
    if (!eventually([&] { return !(window = shownWindowTitled(title)).empty(); }, 10s))
        throw Failure("no window \"" + title + "\" showed");
    // Asked of the window manager, which hands the window the close button's request.
    testing::runProgram({"wmctrl", "-i", "-c", window.substr(0, window.find('\n'))});
    if (!eventually([&] { return shownWindowTitled(title).empty(); }, 10s))
        throw Failure("the window \"" + title + "\" did not close");
}

void TrayObserver::drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
        std::free(event);
}

// Waits for the map of one of the program's windows straight under the root, or for the unmap of
// the one last mapped (Qt may destroy a closed menu's window before its class can be read).
bool TrayObserver::waitFor(std::uint8_t type, std::string_view instance, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    do {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const std::uint8_t kind = event->response_type & 0x7f;
            const xcb_window_t window = windowOf(*event);
            std::free(event);
            if (kind != type)
                continue;
            if (type == XCB_UNMAP_NOTIFY && window == menu_)
                return true;
            if (type == XCB_MAP_NOTIFY && testing::isWindowOf(c_, window, instance)) {
                menu_ = window;
                return true;
            }
        }
    } while (waitForEvent(deadline));
    return false;
}

// Sleeps until the connection has something to read or the deadline; false once it has passed.
bool TrayObserver::waitForEvent(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return false;
    pollfd socket{xcb_get_file_descriptor(c_), POLLIN, 0};
    poll(&socket, 1, int(left.count()));
    return true;
}

} // namespace orvane::bench
