// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/frame_geometry.h"

#include <algorithm>
#include <cmath>
#include <xcb/xproto.h>

namespace orvane::x11 {
namespace {

// X coordinates are 16-bit on the wire; sizes are at least one pixel.
std::int32_t coordinate(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::round(value), -32768.0, 32767.0));
}

std::uint32_t dimension(double value) {
    if (!std::isfinite(value))
        return 1;
    return static_cast<std::uint32_t>(std::clamp(std::round(value), 1.0, 32767.0));
}

// How far across the decorations the reference point of a gravity lies: 0 at the left (top)
// edge, 0.5 in the middle, 1 at the right (bottom) edge.
struct Share {
    double x;
    double y;
};

Share referenceShare(std::uint32_t gravity) {
    switch (gravity) {
    case XCB_GRAVITY_NORTH:
        return {0.5, 0};
    case XCB_GRAVITY_NORTH_EAST:
        return {1, 0};
    case XCB_GRAVITY_WEST:
        return {0, 0.5};
    case XCB_GRAVITY_CENTER:
        return {0.5, 0.5};
    case XCB_GRAVITY_EAST:
        return {1, 0.5};
    case XCB_GRAVITY_SOUTH_WEST:
        return {0, 1};
    case XCB_GRAVITY_SOUTH:
        return {0.5, 1};
    case XCB_GRAVITY_SOUTH_EAST:
        return {1, 1};
    default:
        return {0, 0};
    }
}

// The decorations and the border on both sides, across and down.
Size sidesOf(const FrameExtents& extents, double borderWidth) {
    return {extents.left + extents.right + 2 * borderWidth,
            extents.top + extents.bottom + 2 * borderWidth};
}

// Not every manager holds a client's own request to its minimum and maximum size (icewm and
// fluxbox do not), so the request keeps to them itself.
Size insideTaken(Size inside, const SizeSteps& steps) {
    const auto taken = [](double size, double base, double increment, double least, double most) {
        return std::max(std::min(nearestStep(size, base, increment), most), least);
    };
    return {taken(inside.width, steps.baseWidth, steps.widthIncrement, steps.minimum.width,
                  steps.maximum.width),
            taken(inside.height, steps.baseHeight, steps.heightIncrement, steps.minimum.height,
                  steps.maximum.height)};
}

} // namespace

Rect outerFrame(Point clientInside, Size clientSize, double borderWidth,
                const FrameExtents& extents) {
    return {
        {clientInside.x - borderWidth - extents.left, clientInside.y - borderWidth - extents.top},
        {clientSize.width + 2 * borderWidth + extents.left + extents.right,
         clientSize.height + 2 * borderWidth + extents.top + extents.bottom}};
}

double nearestStep(double size, double base, double increment) {
    if (!(increment > 1) || !(size > base))
        return size;
    return base + std::round((size - base) / increment) * increment;
}

Size outerSizeTaken(Size outer, const FrameExtents& extents, double borderWidth,
                    const SizeSteps& steps) {
    const Size sides = sidesOf(extents, borderWidth);
    const Size inside =
        insideTaken({outer.width - sides.width, outer.height - sides.height}, steps);
    return {inside.width + sides.width, inside.height + sides.height};
}

ClientRequest requestForFrame(const Rect& frame, const FrameExtents& extents, double borderWidth,
                              std::uint32_t gravity, const SizeSteps& steps) {
    const Size sides = sidesOf(extents, borderWidth);
    const Size inside =
        insideTaken({frame.width() - sides.width, frame.height() - sides.height}, steps);
    double x = frame.minX();
    double y = frame.minY();
    if (gravity == XCB_GRAVITY_STATIC) {
        // The client's inside stays where it is asked to be; the decorations go around it.
        x += extents.left;
        y += extents.top;
    } else {
        const Share share = referenceShare(gravity);
        x += share.x * (extents.left + extents.right);
        y += share.y * (extents.top + extents.bottom);
    }
    return {coordinate(x), coordinate(y), dimension(inside.width), dimension(inside.height)};
}

} // namespace orvane::x11
