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

// The outer frame of a client whose inner top-left corner lies at the given root point.
Rect outerFrame(Point clientInside, Size clientSize, double borderWidth,
                const FrameExtents& extents);

// The request that makes a window manager put the outer frame at the given root rectangle. The
// manager places the frame so that the reference point of the window's gravity (an X gravity
// value, north-west when the client set none) stays where the request puts it.
ClientRequest requestForFrame(const Rect& frame, const FrameExtents& extents, double borderWidth,
                              std::uint32_t gravity);

} // namespace orvane::x11
