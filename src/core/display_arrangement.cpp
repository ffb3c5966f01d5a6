// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/display_arrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

enum class Axis { horizontal, vertical };

Axis across(Axis axis) {
    return axis == Axis::horizontal ? Axis::vertical : Axis::horizontal;
}
double start(const Rect& r, Axis axis) {
    return axis == Axis::horizontal ? r.minX() : r.minY();
}
double end(const Rect& r, Axis axis) {
    return axis == Axis::horizontal ? r.maxX() : r.maxY();
}
double length(const Rect& r, Axis axis) {
    return end(r, axis) - start(r, axis);
}
double centre(const Rect& r, Axis axis) {
    return start(r, axis) + length(r, axis) / 2;
}
void setStart(Rect& r, Axis axis, double value) {
    (axis == Axis::horizontal ? r.origin.x : r.origin.y) = value;
}
// Negative for a gap between the two spans.
double overlap(const Rect& a, const Rect& b, Axis axis) {
    return std::min(end(a, axis), end(b, axis)) - std::max(start(a, axis), start(b, axis));
}

bool overlaps(const Rect& a, const Rect& b) {
    return overlap(a, b, Axis::horizontal) > 0 && overlap(a, b, Axis::vertical) > 0;
}

bool touches(const Rect& a, const Rect& b) {
    const auto meet = [&](Axis axis) {
        return (end(a, axis) == start(b, axis) || end(b, axis) == start(a, axis)) &&
               overlap(a, b, across(axis)) > 0;
    };
    return meet(Axis::horizontal) || meet(Axis::vertical);
}

// How far apart two areas stand; an area that meets the other only at a corner stands a little
// further than one that shares an edge with it or overlaps it.
double distance(const Rect& a, const Rect& b) {
    if (touches(a, b) || overlaps(a, b))
        return 0;
    const double dx = std::max(0.0, -overlap(a, b, Axis::horizontal));
    const double dy = std::max(0.0, -overlap(a, b, Axis::vertical));
    return std::hypot(dx, dy) + 0.5;
}

// The axis along which `d` stands beside `n`: the one on which their centres lie further apart
// for their sizes.
Axis direction(const Rect& d, const Rect& n) {
    const auto apart = [&](Axis axis) {
        return std::abs(centre(d, axis) - centre(n, axis)) / (length(d, axis) + length(n, axis));
    };
    return apart(Axis::horizontal) >= apart(Axis::vertical) ? Axis::horizontal : Axis::vertical;
}

bool finite(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() > 0 && r.height() > 0;
}

bool fitsCoordinate(double value) {
    return std::isfinite(value) && value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

bool usable(const Arrangement& displays) {
    return std::all_of(displays.begin(), displays.end(),
                       [](const PlacedDisplay& d) { return finite(d.bounds); });
}

const PlacedDisplay* find(const Arrangement& displays, DisplayID id) {
    const auto found = std::find_if(displays.begin(), displays.end(),
                                    [id](const PlacedDisplay& d) { return d.display == id; });
    return found == displays.end() ? nullptr : &*found;
}

// The displays in order along the axis when they make a line there: each stands mostly beyond
// the one before it and shares some of its span across the axis.
std::optional<Arrangement> asLine(Arrangement displays, Axis axis) {
    std::stable_sort(displays.begin(), displays.end(),
                     [axis](const PlacedDisplay& a, const PlacedDisplay& b) {
                         return centre(a.bounds, axis) < centre(b.bounds, axis);
                     });
    for (std::size_t i = 1; i < displays.size(); ++i) {
        const Rect& a = displays[i - 1].bounds;
        const Rect& b = displays[i].bounds;
        if (overlap(a, b, axis) > std::min(length(a, axis), length(b, axis)) / 2 ||
            overlap(a, b, across(axis)) <= 0)
            return std::nullopt;
    }
    return displays;
}

// The line edge to edge from where its first display starts. Each display keeps its place
// across the axis while it shares a stretch of edge with the one before it, else lines up with
// that one's start.
Arrangement packLine(const Arrangement& line, Axis axis) {
    Arrangement packed;
    double at = line.empty() ? 0 : start(line.front().bounds, axis);
    for (const PlacedDisplay& display : line) {
        Rect area = display.bounds;
        setStart(area, axis, at);
        if (!packed.empty() && overlap(area, packed.back().bounds, across(axis)) <= 0)
            setStart(area, across(axis), start(packed.back().bounds, across(axis)));
        at += length(area, axis);
        packed.push_back({display.display, area});
    }
    return packed;
}

// Where `d` goes beside its neighbour `n`, which now stands at `placed`: on the side of it where
// it stood, edge to edge, at the same offset across; lined up with the nearer edge when that
// offset would leave them meeting at a corner or not at all.
Rect attach(const Rect& d, const Rect& n, const Rect& placed, Axis axis) {
    Rect area{{placed.minX() + d.minX() - n.minX(), placed.minY() + d.minY() - n.minY()}, d.size};
    const bool forward = centre(d, axis) >= centre(n, axis);
    setStart(area, axis, forward ? end(placed, axis) : start(placed, axis) - length(area, axis));
    const Axis side = across(axis);
    if (overlap(area, placed, side) <= 0)
        setStart(area, side,
                 centre(d, side) >= centre(n, side) ? end(placed, side) - length(area, side)
                                                    : start(placed, side));
    return area;
}

// The displays closed up around the anchor, which stays where it is. The others are placed one
// by one, the nearest to those already placed first, each beside the nearest placed display in
// the direction it stood from it; one that would overlap a placed display moves on in that
// direction until it is past it (then it shares that display's edge). So each shares an edge
// with one placed before it, none overlaps, and together they are one piece.
Arrangement closeUp(const Arrangement& intended, DisplayID anchor) {
    const PlacedDisplay* first = find(intended, anchor);
    if (!first)
        return {};
    Arrangement placed{*first};
    std::vector<const PlacedDisplay*> originals{first};
    std::vector<bool> done(intended.size(), false);
    done[std::size_t(first - intended.data())] = true;
    while (placed.size() < intended.size()) {
        std::size_t next = 0, neighbour = 0;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < intended.size(); ++i)
            for (std::size_t p = 0; !done[i] && p < originals.size(); ++p)
                if (const double d = distance(intended[i].bounds, originals[p]->bounds);
                    d < nearest) {
                    nearest = d;
                    next = i;
                    neighbour = p;
                }
        const Rect& d = intended[next].bounds;
        const Rect& n = originals[neighbour]->bounds;
        const Axis axis = direction(d, n);
        const bool forward = centre(d, axis) >= centre(n, axis);
        Rect area = attach(d, n, placed[neighbour].bounds, axis);
        for (bool moved = true; moved;) {
            moved = false;
            for (const PlacedDisplay& other : placed)
                if (overlaps(area, other.bounds)) {
                    setStart(area, axis,
                             forward ? end(other.bounds, axis)
                                     : start(other.bounds, axis) - length(area, axis));
                    moved = true;
                }
        }
        placed.push_back({intended[next].display, area});
        originals.push_back(&intended[next]);
        done[next] = true;
    }
    return placed;
}

// The placements with the anchor at the origin; empty when a coordinate would not fit.
std::vector<DisplayPlacement> placementsFrom(const Arrangement& arrangement, DisplayID anchor) {
    const PlacedDisplay* main = find(arrangement, anchor);
    if (!main)
        return {};
    const Point origin = main->bounds.origin;
    std::vector<DisplayPlacement> placements;
    for (const PlacedDisplay& display : arrangement) {
        const double x = display.bounds.minX() - origin.x;
        const double y = display.bounds.minY() - origin.y;
        if (!fitsCoordinate(x) || !fitsCoordinate(y) ||
            !fitsCoordinate(x + display.bounds.width()) ||
            !fitsCoordinate(y + display.bounds.height()))
            return {};
        placements.push_back({display.display, {std::trunc(x), std::trunc(y)}});
    }
    return placements;
}

Arrangement without(const Arrangement& displays, DisplayID id) {
    Arrangement rest;
    std::copy_if(displays.begin(), displays.end(), std::back_inserter(rest),
                 [id](const PlacedDisplay& d) { return d.display != id; });
    return rest;
}

// The same displays, standing the same way to one another.
bool sameShape(const Arrangement& a, const Arrangement& b) {
    if (a.size() != b.size() || a.empty())
        return a.size() == b.size();
    const PlacedDisplay* reference = find(b, a.front().display);
    if (!reference)
        return false;
    const Point shift{reference->bounds.minX() - a.front().bounds.minX(),
                      reference->bounds.minY() - a.front().bounds.minY()};
    return std::all_of(a.begin(), a.end(), [&](const PlacedDisplay& d) {
        const PlacedDisplay* other = find(b, d.display);
        return other && other->bounds.size == d.bounds.size &&
               other->bounds.minX() == d.bounds.minX() + shift.x &&
               other->bounds.minY() == d.bounds.minY() + shift.y;
    });
}

// In a line, the returning display goes back after the display it followed there.
std::optional<Arrangement> backInLine(const Arrangement& current, const PlacedDisplay& returning,
                                      const Arrangement& before) {
    for (const Axis axis : {Axis::horizontal, Axis::vertical}) {
        const auto line = asLine(current, axis);
        const auto earlier = asLine(before, axis);
        if (!line || !earlier)
            continue;
        auto at = line->begin();
        for (const PlacedDisplay& d : *earlier) {
            if (d.display == returning.display)
                break;
            const auto found = std::find_if(line->begin(), line->end(),
                                            [&](const auto& l) { return l.display == d.display; });
            if (found != line->end())
                at = found + 1;
        }
        Arrangement inserted = *line;
        inserted.insert(inserted.begin() + (at - line->begin()), returning);
        return packLine(inserted, axis);
    }
    return std::nullopt;
}

// The returning display's earlier place, seen from the anchor, when it is free and beside
// another display.
std::optional<Rect> earlierPlace(const Arrangement& current, DisplayID returning, Size size,
                                 DisplayID anchor, const Arrangement& before) {
    const PlacedDisplay* was = find(before, returning);
    const PlacedDisplay* anchorWas = find(before, anchor);
    const PlacedDisplay* anchorIs = find(current, anchor);
    if (!was || !anchorWas || !anchorIs)
        return std::nullopt;
    const Rect place{{anchorIs->bounds.minX() + was->bounds.minX() - anchorWas->bounds.minX(),
                      anchorIs->bounds.minY() + was->bounds.minY() - anchorWas->bounds.minY()},
                     size};
    const auto taken = [&](const PlacedDisplay& d) { return overlaps(place, d.bounds); };
    const auto beside = [&](const PlacedDisplay& d) { return touches(place, d.bounds); };
    if (std::any_of(current.begin(), current.end(), taken) ||
        std::none_of(current.begin(), current.end(), beside))
        return std::nullopt;
    return place;
}

Rect endOfRow(const Arrangement& current, Size size) {
    const auto rightmost =
        std::max_element(current.begin(), current.end(), [](const auto& a, const auto& b) {
            return a.bounds.maxX() < b.bounds.maxX();
        });
    return {{rightmost->bounds.maxX(), rightmost->bounds.minY()}, size};
}

} // namespace

bool isWhole(const Arrangement& displays) {
    if (displays.empty())
        return false;
    for (std::size_t i = 0; i < displays.size(); ++i)
        for (std::size_t j = i + 1; j < displays.size(); ++j)
            if (overlaps(displays[i].bounds, displays[j].bounds))
                return false;
    std::vector<bool> reached(displays.size(), false);
    std::vector<std::size_t> waiting{0};
    reached[0] = true;
    while (!waiting.empty()) {
        const std::size_t at = waiting.back();
        waiting.pop_back();
        for (std::size_t j = 0; j < displays.size(); ++j)
            if (!reached[j] && touches(displays[at].bounds, displays[j].bounds)) {
                reached[j] = true;
                waiting.push_back(j);
            }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

std::vector<DisplayPlacement> mainDisplayArrangement(const Arrangement& displays, DisplayID main,
                                                     DisplayID chosen) {
    if (!find(displays, main) || !find(displays, chosen) || !usable(displays))
        return {};
    for (const Axis axis : {Axis::horizontal, Axis::vertical}) {
        auto line = asLine(displays, axis);
        if (!line)
            continue;
        const auto at = [&line](DisplayID id) {
            return std::find_if(line->begin(), line->end(),
                                [id](const PlacedDisplay& d) { return d.display == id; });
        };
        // The chosen display takes the old main display's slot in the line.
        std::iter_swap(at(main), at(chosen));
        return placementsFrom(packLine(*line, axis), chosen);
    }
    Arrangement exchanged = displays;
    for (PlacedDisplay& display : exchanged)
        if (display.display == main)
            display.bounds.origin = find(displays, chosen)->bounds.origin;
        else if (display.display == chosen)
            display.bounds.origin = find(displays, main)->bounds.origin;
    return placementsFrom(closeUp(exchanged, chosen), chosen);
}

std::vector<DisplayPlacement> arrangementWithout(const Arrangement& displays, DisplayID leaving,
                                                 DisplayID anchor) {
    if (anchor == leaving || !usable(displays))
        return {};
    return placementsFrom(closeUp(without(displays, leaving), anchor), anchor);
}

std::vector<DisplayPlacement> arrangementWith(const Arrangement& displays, DisplayID returning,
                                              Size size, DisplayID anchor,
                                              const std::optional<MirroredFrom>& mirroredFrom) {
    const Arrangement current = without(displays, returning);
    if (!find(current, anchor) || !usable(current) || !finite({{}, size}))
        return {};
    if (mirroredFrom) {
        const Arrangement& before = mirroredFrom->before;
        const PlacedDisplay* was = find(before, returning);
        if (was && was->bounds.size == size && usable(before)) {
            if (sameShape(current, mirroredFrom->after) && before.size() == current.size() + 1 &&
                find(before, anchor))
                return placementsFrom(closeUp(before, anchor), anchor);
            if (const auto line = backInLine(current, {returning, {{}, size}}, before))
                return placementsFrom(closeUp(*line, anchor), anchor);
        }
        if (const auto place = earlierPlace(current, returning, size, anchor, before)) {
            Arrangement placed = current;
            placed.push_back({returning, *place});
            return placementsFrom(closeUp(placed, anchor), anchor);
        }
    }
    Arrangement placed = current;
    placed.push_back({returning, endOfRow(current, size)});
    return placementsFrom(closeUp(placed, anchor), anchor);
}

Arrangement placedAreas(const Arrangement& displays, const std::vector<DisplayPlacement>& moves) {
    Arrangement areas;
    for (const DisplayPlacement& move : moves)
        if (const PlacedDisplay* display = find(displays, move.display))
            areas.push_back({move.display, {move.origin, display->bounds.size}});
    return areas;
}

} // namespace orvane
