// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Outer window frames (decorations included) and the client geometry that a window manager
// turns into them. Plain values; the X requests live in the desktop.

#include "platform/geometry.h"

#include <cstdint>

namespace orvane::x11 {

// The decorations around a client window, as _NET_FRAME_EXTENTS gives them.
struct FrameExtents {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// What a client window's ConfigureWindow request asks for: its border's top-left corner in root
// coordinates and its inner size.
struct ClientRequest {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};

// The sizes a client window takes (WM_NORMAL_HINTS): its base size plus whole increments, as a
// terminal takes whole rows and columns, within its minimum and maximum size. Increments of 1
// allow every size.
struct SizeSteps {
    double baseWidth = 0;
    double baseHeight = 0;
    double widthIncrement = 1;
    double heightIncrement = 1;
    Size minimum{0, 0};
    Size maximum{32767, 32767};
};

// The size of the step nearest to the given one; a size below the base is left to the window
// manager. The manager floors a size between two steps, so that a window asked for a size just
// short of its own would lose a row or column on every move.
double nearestStep(double size, double base, double increment);

// The outer frame of a client whose inner top-left corner lies at the given root point.
Rect outerFrame(Point clientInside, Size clientSize, double borderWidth,
                const FrameExtents& extents);

// The outer size that a window manager gives a window asked for the given outer size: its inside
// at the nearest step, within the minimum and maximum size.
Size outerSizeTaken(Size outer, const FrameExtents& extents, double borderWidth,
                    const SizeSteps& steps);

// The request that makes a window manager put the outer frame at the given root rectangle. The
// manager places the frame so that the reference point of the window's gravity (an X gravity
// value, north-west when the client set none) stays where the request puts it. The size inside
// goes to the nearest of the client's steps, within its minimum and maximum size.
ClientRequest requestForFrame(const Rect& frame, const FrameExtents& extents, double borderWidth,
                              std::uint32_t gravity, const SizeSteps& steps = {});

} // namespace orvane::x11
