// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The names of monitors, from the EDID block that an output carries (its "EDID" property), as
// plain values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::x11 {

// The monitor's own name: the text of the display product name descriptor (tag 0xFC) of the
// EDID's base block. Nothing for a block that is short, lacks the EDID header or fails its
// checksum, and for one without a name.
std::optional<std::string> edidMonitorName(const std::vector<std::uint8_t>& edid);

struct NamedOutput {
    std::string connector;
    std::optional<std::string> monitor;
};

// The name a user knows each output by: its monitor's, else its connector's; when two outputs
// would carry the same name, the connector follows it in brackets ("DELL U2720Q (HDMI-1)").
std::vector<std::string> displayNames(const std::vector<NamedOutput>& outputs);

} // namespace orvane::x11
