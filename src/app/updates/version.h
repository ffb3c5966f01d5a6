// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <compare>
#include <optional>
#include <string_view>

namespace orvane::app {

// Orders two release versions: whole numbers separated by dots ("1.2.10" comes after "1.2.9").
// A missing part counts as 0, so "1.2" equals "1.2.0". Nothing when either text is not such a
// version (empty, a sign, a letter, an empty part, a part too large for 64 bits).
std::optional<std::strong_ordering> compareVersions(std::string_view left, std::string_view right);

} // namespace orvane::app
