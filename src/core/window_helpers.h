// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading other applications' windows and the display arrangement. Every call asks the desktop
// afresh; nothing is cached. A helper that cannot produce its result gives nothing and, where
// the failure is worth knowing, writes one line to the "App" channel. Main thread only.

#include "platform/platform.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

using Window = WindowID;
using DisplayNeighbour = std::function<std::optional<DisplayID>(std::optional<DisplayID>)>;

std::optional<std::vector<Window>> getAppWindows(Pid pid);
std::optional<std::vector<Window>> getFrontmostAppWindows();
// The first window of the frontmost application's list, not necessarily the focused one.
std::optional<Window> getFrontmostWindow();

std::optional<Size> sizeOf(Window window);
std::optional<Point> originOf(Window window);
// The size, then the position; nothing when either is missing, with a line saying which.
std::optional<Rect> frameOf(Window window);
Point centreOf(const Rect& frame);

// The display holding the window's centre.
std::optional<DisplayID> getWindowDisplayID(Window window);
std::optional<DisplayID> getFrontmostWindowDisplayID();

std::optional<DisplayID> getScreenDisplayID(const Screen& screen);
// The display whose screen holds the point (display space); the main display when none does.
std::optional<DisplayID> getDisplayID(Point point);

std::vector<DisplayID> getOnlineDisplays();
std::vector<DisplayID> getActiveDisplays();

std::optional<std::string> getScreenName(DisplayID display);
// The screen's name, else the name of the display's monitor (a mirror copy has no screen but
// keeps its monitor's name); nothing when neither is known.
std::optional<std::string> knownDisplayName(DisplayID display);
// The known name, else "Display <id> <width>×<height>"; never empty.
std::string getDisplayName(DisplayID display);

// Neighbours in the active display list, wrapping around; nothing for an absent or unknown id.
std::optional<DisplayID> getNextDisplayID(std::optional<DisplayID> display);
std::optional<DisplayID> getPreviousDisplayID(std::optional<DisplayID> display);

// A screen frame (screen space, y up) in the display space (y down), given the height of the
// primary screen.
Rect screenFrameInDisplaySpace(const Rect& frame, double primaryHeight);

} // namespace orvane
