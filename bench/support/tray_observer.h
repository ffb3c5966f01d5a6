// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A second client on a desktop with an XEmbed tray that drives tray programs as a person does
// (clicks through XTEST, keys typed, a window's close button) and sees their windows appear: the
// icon in the tray, the menu, the settings window. A program is told by its windows' class
// instance name ("orvane" for Orvane).

#include "measurement.h"
#include "tray_host.h"
#include "xtest_keyboard.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::bench {

class TrayObserver {
public:
    // Connects to the display to measure on; throws Failure.
    TrayObserver();

    std::optional<testing::FoundWindow> trayIcon(std::string_view instance);

    // Runs `start`, which starts the program and tells whether it could, and waits until the tray
    // has mapped the program's icon; gives the milliseconds from right before `start`, or nothing
    // when the limit passed first. The map is seen as the event comes, nothing is polled.
    std::optional<double> timeIconAppearing(std::string_view instance,
                                            const std::function<bool()>& start,
                                            Clock::duration limit);

    void moveTo(Point at);
    // Clicks at the point and waits until one of the program's windows is mapped; gives the
    // milliseconds from the press. Throws Failure when none is.
    double timeClick(Point at, std::string_view instance);
    void closeMenu();

    // Opens the program's menu with a click on its icon and, once the menu has the keyboard, types
    // the keys in it. Throws Failure when the menu does not open.
    void typeInMenu(Point icon, std::string_view instance, const std::vector<std::string>& keys);
    // Opens the program's menu with a click on its icon, chooses "Settings" with the keys (the
    // row above the last), waits until the window of that title shows and closes it as its
    // close button does. Throws Failure when a step does not happen.
    void useSettings(Point icon, std::string_view instance, const std::string& title);

private:
    void drain();
    bool waitFor(std::uint8_t type, std::string_view instance, Clock::duration limit);
    bool iconMapped(const xcb_generic_event_t& event, std::string_view instance);
    bool waitForEvent(Clock::time_point deadline);

    testing::XTestKeyboard keyboard_;
    xcb_connection_t* c_;
    xcb_window_t menu_ = XCB_NONE;
    // The windows reparented away from the root while an icon is awaited: into a tray or a frame.
    std::set<xcb_window_t> embedded_;
};

} // namespace orvane::bench
