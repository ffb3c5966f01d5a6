// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/display_modes.h"

#include <algorithm>

namespace orvane::x11 {

std::optional<std::uint32_t> mirrorMode(const std::vector<ModeSize>& outputModes, Size master) {
    std::optional<ModeSize> best;
    for (const ModeSize& mode : outputModes) {
        if (mode.width > master.width || mode.height > master.height)
            continue;
        if (mode.width == master.width && mode.height == master.height)
            return mode.id;
        const auto area = [](const ModeSize& m) { return std::uint32_t(m.width) * m.height; };
        if (!best || area(mode) > area(*best))
            best = mode;
    }
    if (!best)
        return std::nullopt;
    return best->id;
}

std::optional<ModeSize> ownMode(const std::vector<ModeSize>& outputModes,
                                std::size_t preferredCount) {
    if (outputModes.empty())
        return std::nullopt;
    if (preferredCount > 0)
        return outputModes.front();
    return *std::max_element(
        outputModes.begin(), outputModes.end(), [](const ModeSize& a, const ModeSize& b) {
            return std::uint32_t(a.width) * a.height < std::uint32_t(b.width) * b.height;
        });
}

std::optional<Size> screenSizeFor(const std::vector<Rect>& areas, Size smallest, Size largest) {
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
        if (now == current.end() || now->second.mode == 0)
            continue;
        const Rect& area = now->second.area;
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
