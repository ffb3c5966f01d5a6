// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/edid.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace orvane::x11 {
namespace {

constexpr std::size_t blockSize = 128;
constexpr std::uint8_t header[] = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
// The four 18-byte descriptors of the base block.
constexpr std::size_t descriptors[] = {54, 72, 90, 108};
constexpr std::size_t descriptorText = 5;
constexpr std::size_t descriptorLength = 18;
constexpr std::uint8_t productName = 0xfc;

bool valid(const std::vector<std::uint8_t>& edid) {
    if (edid.size() < blockSize || !std::equal(std::begin(header), std::end(header), edid.begin()))
        return false;
    const unsigned sum = std::accumulate(edid.begin(), edid.begin() + blockSize, 0u);
    return sum % 256 == 0;
}

// The descriptor's text: up to 13 bytes, ended by a line feed and padded with spaces. Bytes
// outside printable ASCII make it no name.
std::optional<std::string> text(const std::vector<std::uint8_t>& edid, std::size_t at) {
    std::string name;
    for (std::size_t i = at + descriptorText; i < at + descriptorLength && edid[i] != '\n'; ++i) {
        if (edid[i] < 0x20 || edid[i] > 0x7e)
            return std::nullopt;
        name += char(edid[i]);
    }
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty())
        return std::nullopt;
    return name;
}

} // namespace

std::optional<std::string> edidMonitorName(const std::vector<std::uint8_t>& edid) {
    if (!valid(edid))
        return std::nullopt;
    for (const std::size_t at : descriptors) {
        // A display descriptor, not a timing: its pixel clock and the byte after it are zero.
        if (edid[at] != 0 || edid[at + 1] != 0 || edid[at + 2] != 0 || edid[at + 3] != productName)
            continue;
        return text(edid, at);
    }
    return std::nullopt;
}

std::vector<std::string> displayNames(const std::vector<NamedOutput>& outputs) {
    std::map<std::string, int> uses;
    for (const NamedOutput& output : outputs)
        ++uses[output.monitor.value_or(output.connector)];
    std::vector<std::string> names;
    for (const NamedOutput& output : outputs) {
        const std::string name = output.monitor.value_or(output.connector);
        names.push_back(uses[name] > 1 && output.monitor ? name + " (" + output.connector + ")"
                                                         : name);
    }
    return names;
}

} // namespace orvane::x11
