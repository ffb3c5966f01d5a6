// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/updates/version.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace orvane::app {
namespace {

// Splits the text at each dot and reads each part as a number, so "1.02" gives {1, 2}, while "",
// "1." and "1..2" fail because from_chars finds no digit in an empty part.
std::optional<std::vector<std::uint64_t>> versionParts(std::string_view text) {
    std::vector<std::uint64_t> parts;
    while (true) {
        const std::string_view part = text.substr(0, text.find('.'));
        std::uint64_t value = 0;
        const char* end = part.data() + part.size();
        // from_chars takes no sign and no space, and reports an empty part or an overflow.
        const auto [stop, error] = std::from_chars(part.data(), end, value);
        if (error != std::errc() || stop != end)
            return std::nullopt;
        parts.push_back(value);
        // When no dot was found, the part is the whole remaining text, so it was the last one.
        if (part.size() == text.size())
            return parts;
        text.remove_prefix(part.size() + 1);
    }
}

} // namespace

std::optional<std::strong_ordering> compareVersions(std::string_view left, std::string_view right) {
    auto leftParts = versionParts(left);
    auto rightParts = versionParts(right);
    if (!leftParts || !rightParts)
        return std::nullopt;
    const std::size_t size = std::max(leftParts->size(), rightParts->size());
    leftParts->resize(size, 0);
    rightParts->resize(size, 0);
    // The vectors compare part by part and the first difference decides: {1, 3} padded to {1, 3,
    // 0} against {1, 2, 9} is greater at the second part.
    return *leftParts <=> *rightParts;
}

} // namespace orvane::app
