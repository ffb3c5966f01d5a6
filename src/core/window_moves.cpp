// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/window_moves.h"

#include "support/log.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

bool usable(const Rect& bounds) {
    return std::isfinite(bounds.minX()) && std::isfinite(bounds.minY()) &&
           std::isfinite(bounds.width()) && std::isfinite(bounds.height()) && bounds.width() > 0 &&
           bounds.height() > 0;
}

// Size first, then position, as the display lookup reads them; nothing when either is missing.
std::optional<Rect> readFrame(Window window) {
    const auto size = sizeOf(window);
    if (!size)
        return std::nullopt;
    const auto origin = originOf(window);
    if (!origin)
        return std::nullopt;
    return Rect{*origin, *size};
}

double placeAlong(double start, double length, double areaStart, double areaLength) {
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// The mapped frame, no larger than the area, written where the window lies wholly in the area
// with the size it really takes.
void placeFrame(Window window, const Rect& frame, const Rect& source, const Rect& target) {
    const auto mapped = mapFrameBetweenDisplays(frame, source, target);
    if (!mapped)
        return;
    const Size wanted{std::min(mapped->width(), target.width()),
                      std::min(mapped->height(), target.height())};
    const Size taken = platform::current().windows.sizeTaken(window, wanted);
    setWindowFrame(window, placeInArea(mapped->origin, taken, target).origin, wanted);
}

// The frame is the one the source display was found from, so the window is read once a move.
// Frames map between the displays' work areas, so that a window keeps clear of the panels. A
// maximised or fullscreen window leaves its state while its own frame is mapped, so that the
// window manager keeps that one for when it leaves the state again.
void moveFrameBetweenDisplays(Window window, const Rect& frame, DisplayID source,
                              DisplayID target) {
    auto& displays = platform::current().displays;
    const Rect from = displays.workArea(source);
    const Rect to = displays.workArea(target);
    if (!usable(from) || !usable(to)) {
        log::appLogger().error("moveWindowBetweenDisplays - display %d or %d has no usable bounds",
                               source, target);
        return;
    }
    auto& windows = platform::current().windows;
    const auto own = windows.leaveSizingStates(window);
    placeFrame(window, own.value_or(frame), from, to);
    if (own)
        windows.retakeSizingStates(window);
}

} // namespace

Rect placeInArea(Point origin, Size size, const Rect& area) {
    return {{placeAlong(origin.x, size.width, area.minX(), area.width()),
             placeAlong(origin.y, size.height, area.minY(), area.height())},
            size};
}

void setWindowFrame(Window window, Point origin, Size size) {
    platform::current().windows.writeFrame(window, origin, size);
}

std::optional<Rect> mapFrameBetweenDisplays(const Rect& frame, const Rect& source,
                                            const Rect& target) {
    if (!usable(source) || !usable(target))
        return std::nullopt;
    const Point centre = centreOf(frame);
    const double rx = target.width() / source.width();
    const double ry = target.height() / source.height();
    const double ncx = target.minX() + rx * std::abs(centre.x - source.minX());
    const double ncy = target.minY() + ry * std::abs(centre.y - source.minY());
    const double nw = frame.width() * rx;
    const double nh = frame.height() * ry;
    return Rect{{ncx - nw * 0.5, ncy - nh * 0.5}, {nw, nh}};
}

void moveWindowBetweenDisplays(Window window, DisplayID source, DisplayID target) {
    const auto frame = readFrame(window);
    if (!frame) {
        log::appLogger().info("moveWindowBetweenDisplays - cannot read the window's frame");
        return;
    }
    moveFrameBetweenDisplays(window, *frame, source, target);
}

void moveWindowToDisplay(Window window, DisplayID target) {
    const auto frame = readFrame(window);
    if (!frame) {
        log::appLogger().info("moveWindowToDisplay - cannot read the window's frame");
        return;
    }
    const auto source = getDisplayID(centreOf(*frame));
    if (!source) {
        log::appLogger().info("moveWindowToDisplay - the window's centre is on no display");
        return;
    }
    moveFrameBetweenDisplays(window, *frame, *source, target);
}

void moveWindowToAdjacentDisplay(Window window, const DisplayNeighbour& neighbour,
                                 std::string_view failureText) {
    const auto frame = frameOf(window);
    const auto current = frame ? getDisplayID(centreOf(*frame)) : std::nullopt;
    if (!current) {
        log::appLogger().error(
            "moveWindowToNextDisplay - Cannot get current display id for window");
        return;
    }
    const auto target = neighbour(current);
    if (!target) {
        log::appLogger().error(failureText);
        return;
    }
    moveFrameBetweenDisplays(window, *frame, *current, *target);
}

void moveWindowToNextDisplay(Window window) {
    moveWindowToAdjacentDisplay(window, getNextDisplayID,
                                "moveWindowToNextDisplay - cannot get next display id");
}

void moveWindowToPreviousDisplay(Window window) {
    moveWindowToAdjacentDisplay(window, getPreviousDisplayID,
                                "moveWindowToNextDisplay - cannot get previous display id");
}

} // namespace orvane
