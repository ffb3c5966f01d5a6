// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/input_sources.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvane {

// One text input source as read at one moment. Two readings of the same source compare equal
// (same id, same mode) whatever else changed in between, so either can key a map.
struct InputSource {
    std::string id;
    std::optional<std::string> modeID;
    bool isASCIICapable = false;
    bool isEnableCapable = false;
    bool isSelectCapable = false;
    bool isEnabled = false;
    bool isSelected = false;
    std::optional<std::string> localizedName;
    // How the input-source service finds the source's layout data again.
    std::string source;

    // A source that reports no id gets a fresh random UUID, so it never equals another reading.
    static InputSource from(const platform::InputSourceProperties& properties);

    friend bool operator==(const InputSource& a, const InputSource& b) {
        return a.id == b.id && a.modeID == b.modeID;
    }
};

} // namespace orvane

template <> struct std::hash<orvane::InputSource> {
    std::size_t operator()(const orvane::InputSource& source) const noexcept {
        const std::size_t id = std::hash<std::string>{}(source.id);
        const std::size_t mode = source.modeID ? std::hash<std::string>{}(*source.modeID) + 1 : 0;
        return id ^ (mode + 0x9e3779b97f4a7c15ull + (id << 6) + (id >> 2));
    }
};
