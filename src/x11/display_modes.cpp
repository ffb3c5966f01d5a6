// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/display_modes.h"

#include <algorithm>
#include <cmath>

namespace orvane::x11 {

namespace {

// Plain functions that choose RandR modes, screen sizes and CRTC change orders from lists of
// ModeSize, Rect and CrtcState values, with no shared state. sharedMirrorSize picks a size that a
// mirror and its master share, and modeOfSize then turns that size into one of an output's modes.
// crtcSteps splits a target arrangement into CRTCs to disable first and CRTCs to set, given the
// final screen size that screenSizeFor gives. area widens width to 32 bits before multiplying, so
// 65535 by 65535 cannot overflow int.
std::uint32_t area(const ModeSize& mode) {
    return std::uint32_t(mode.width) * mode.height;
}

bool hasSize(const std::vector<ModeSize>& modes, Size size) {
    return std::any_of(modes.begin(), modes.end(),
                       [size](const ModeSize& m) { return m.size() == size; });
}

} // namespace

bool ModeSize::sameAs(const ModeSize& other) const {
    // Rates come from the same timings through the same sum, but a hundredth of a frame a
    // second is below what any display setting tells apart.
    return width == other.width && height == other.height && std::abs(rate - other.rate) < 0.01;
}

std::optional<Size> sharedMirrorSize(const std::vector<ModeSize>& displayModes,
                                     const std::vector<ModeSize>& masterModes, Size master) {
    // Keeping the master's current size means the master's mode need not change at all.
    if (hasSize(displayModes, master))
        return master;
    std::optional<ModeSize> largest;
    for (const ModeSize& mode : displayModes)
        if (hasSize(masterModes, mode.size()) && (!largest || area(mode) > area(*largest)))
            largest = mode;
    if (!largest)
        return std::nullopt;
    return largest->size();
}

std::optional<ModeSize> modeOfSize(const std::vector<ModeSize>& outputModes, Size size,
                                   double rate) {
    std::optional<ModeSize> first;
    for (const ModeSize& mode : outputModes) {
        if (mode.size() != size)
            continue;
        // The probe carries the mode's own size, so only the rate decides the match.
        if (mode.sameAs({0, mode.width, mode.height, rate}))
            return mode;
        if (!first)
            first = mode;
    }
    return first;
}

std::optional<ModeSize> ownMode(const std::vector<ModeSize>& outputModes,
                                std::size_t preferredCount, const std::optional<ModeSize>& before) {
    if (outputModes.empty())
        return std::nullopt;
    // Matched by size and rate, not id, so a mode listed again under another number still counts
    // as kept.
    if (before) {
        const auto kept = std::find_if(outputModes.begin(), outputModes.end(),
                                       [&](const ModeSize& m) { return m.sameAs(*before); });
        if (kept != outputModes.end())
            return *kept;
    }
    if (preferredCount > 0)
        return outputModes.front();
    // The list is known to be non-empty here; ties go to the first listed.
    return *std::max_element(
        outputModes.begin(), outputModes.end(),
        [](const ModeSize& a, const ModeSize& b) { return area(a) < area(b); });
}

std::optional<Size> screenSizeFor(const std::vector<Rect>& areas, Size smallest, Size largest) {
    // Starting from the smallest size makes it a floor: areas ending at 1920×1080 with a smallest
    // size of 320×200 give 1920×1080.
    Size size = smallest;
    for (const Rect& area : areas) {
        size.width = std::max(size.width, area.maxX());
        size.height = std::max(size.height, area.maxY());
    }
    if (size.width > largest.width || size.height > largest.height)
        return std::nullopt;
    return size;
}

CrtcSteps crtcSteps(const std::map<std::uint32_t, CrtcState>& current,
                    const std::vector<CrtcState>& target, Size finalSize) {
    CrtcSteps steps;
    for (const CrtcState& wanted : target) {
        const auto now = current.find(wanted.id);
        if (now != current.end() && now->second == wanted)
            continue;
        steps.set.push_back(wanted);
        // A CRTC unknown now or already off occupies no area, so it needs no turning off.
        if (now == current.end() || now->second.mode == 0)
            continue;
        const Rect& area = now->second.area;
        // For example, a CRTC at 1920..3840 against a final width of 1920 must go off before the
        // screen shrinks.
        if (area.maxX() > finalSize.width || area.maxY() > finalSize.height) {
            CrtcState off = now->second;
            off.mode = 0;
            off.outputs.clear();
            steps.turnOff.push_back(off);
        }
    }
    return steps;
}

} // namespace orvane::x11
