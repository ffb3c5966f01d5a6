// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/window_helpers.h"

#include "support/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

platform::Platform& desktop() {
    return platform::current();
}

// Steps through the active list as read now, wrapping around. With [A, B, C], forward from C gives
// A and backward from A gives C; with one display, both directions give that display itself.
std::optional<DisplayID> neighbour(std::optional<DisplayID> display, bool forward) {
    const std::vector<DisplayID> active = desktop().displays.activeDisplays();
    if (!display || active.empty())
        return std::nullopt;
    const auto found = std::find(active.begin(), active.end(), *display);
    if (found == active.end())
        return std::nullopt;
    const std::size_t count = active.size();
    const std::size_t index = static_cast<std::size_t>(found - active.begin());
    // Adding count before subtracting keeps the unsigned index from wrapping below zero: backward
    // from index 0 of 3 is (0 + 3 - 1) % 3 = 2.
    return active[forward ? (index + 1) % count : (index + count - 1) % count];
}

// A dimension that a signed 64-bit integer can hold after truncation toward zero.
std::optional<long long> wholeDimension(double value) {
    // As a double this literal rounds up to 2^63, so >= rejects exactly the values a long long
    // cannot hold, while -2^63 itself is still accepted.
    constexpr double limit = 9223372036854775807.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    // Truncates toward zero, so 1919.7 gives 1919 and -0.5 gives 0.
    return static_cast<long long>(value);
}

} // namespace

std::optional<std::vector<Window>> getAppWindows(Pid pid) {
    // Nothing means the list could not be read, and that is logged; an empty list is passed on as
    // it is, without a log line.
    auto windows = desktop().windows.windows(pid);
    if (!windows)
        log::appLogger().info("Cannot list the windows of process %d", pid);
    return windows;
}

std::optional<std::vector<Window>> getFrontmostAppWindows() {
    const auto front = desktop().applications.activeApplication();
    if (!front) {
        log::appLogger().info("No application is active");
        return std::nullopt;
    }
    // Only the active application's process id is used to list its windows.
    return getAppWindows(front->pid);
}

std::optional<Window> getFrontmostWindow() {
    const auto windows = getFrontmostAppWindows();
    if (!windows) {
        log::appLogger().info("Cannot getFrontmostAppWindows");
        return std::nullopt;
    }
    // An empty list is logged separately from a failed read, so the log tells the two cases apart.
    if (windows->empty()) {
        log::appLogger().info("Get front window failed");
        return std::nullopt;
    }
    return windows->front();
}

std::optional<Size> sizeOf(Window window) {
    return desktop().windows.size(window);
}
std::optional<Point> originOf(Window window) {
    return desktop().windows.position(window);
}

std::optional<Rect> frameOf(Window window) {
    const auto size = sizeOf(window);
    if (!size) {
        log::appLogger().info("Cannot read the window's size");
        return std::nullopt;
    }
    const auto origin = originOf(window);
    if (!origin) {
        log::appLogger().info("Cannot read the window's position");
        return std::nullopt;
    }
    return Rect{*origin, *size};
}

Point centreOf(const Rect& frame) {
    // A frame at (100, 50) of size 800×600 has its centre at (500, 350).
    return {frame.minX() + frame.width() * 0.5, frame.minY() + frame.height() * 0.5};
}

std::optional<DisplayID> getWindowDisplayID(Window window) {
    const auto frame = frameOf(window);
    if (!frame)
        return std::nullopt;
    // A window straddling two displays counts for the one its centre lies on; a centre outside
    // every screen falls back to the main display.
    return getDisplayID(centreOf(*frame));
}

std::optional<DisplayID> getFrontmostWindowDisplayID() {
    const auto window = getFrontmostWindow();
    if (!window) {
        log::appLogger().info("Cannot getFrontmostWindow");
        return std::nullopt;
    }
    return getWindowDisplayID(*window);
}

std::optional<DisplayID> getScreenDisplayID(const Screen& screen) {
    return screen.displayNumber;
}

Rect screenFrameInDisplaySpace(const Rect& frame, double primaryHeight) {
    // With a primary height of 1080, a screen at y = 1080 with height 900 (above the primary) maps
    // to y = 1080 - 1080 - 900 = -900.
    return {{frame.minX(), primaryHeight - frame.minY() - frame.height()}, frame.size};
}

std::optional<DisplayID> getDisplayID(Point point) {
    const std::vector<Screen> screens = desktop().displays.screens();
    if (!screens.empty()) {
        // The first screen in the list is taken as the primary, and its height anchors the flip
        // for every screen.
        const double primaryHeight = screens.front().frame.height();
        for (const Screen& screen : screens)
            if (screenFrameInDisplaySpace(screen.frame, primaryHeight).contains(point))
                return getScreenDisplayID(screen);
    }
    return desktop().displays.mainDisplay();
}

std::vector<DisplayID> getOnlineDisplays() {
    return desktop().displays.onlineDisplays();
}
std::vector<DisplayID> getActiveDisplays() {
    return desktop().displays.activeDisplays();
}

std::optional<std::string> getScreenName(DisplayID display) {
    for (const Screen& screen : desktop().displays.screens())
        if (screen.displayNumber == display)
            return screen.localizedName;
    return std::nullopt;
}

std::optional<std::string> knownDisplayName(DisplayID display) {
    // An empty screen name counts as unknown, so the lookup falls through to the monitor's name.
    if (auto name = getScreenName(display); name && !name->empty())
        return name;
    if (auto name = desktop().displays.displayName(display); !name.empty())
        return name;
    return std::nullopt;
}

std::string getDisplayName(DisplayID display) {
    if (auto name = knownDisplayName(display))
        return *name;
    // This gives a label such as "Display 3 2560×1440". When either bound is not finite or is out
    // of range, the dimensions are left off and the label is just "Display 3".
    std::string label = "Display " + std::to_string(display);
    const Rect bounds = desktop().displays.bounds(display);
    const auto width = wholeDimension(bounds.width());
    const auto height = wholeDimension(bounds.height());
    if (width && height)
        label += " " + std::to_string(*width) + "\u00D7" + std::to_string(*height);
    return label;
}

std::optional<DisplayID> getNextDisplayID(std::optional<DisplayID> display) {
    return neighbour(display, true);
}

std::optional<DisplayID> getPreviousDisplayID(std::optional<DisplayID> display) {
    return neighbour(display, false);
}

} // namespace orvane
