// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// The user's settings ("launchATLogin", "recentAppNumber", "selectedSettingsTab").
class UserDefaults {
public:
    // Why a write was not stored: the settings file and the reason.
    using WriteFailure = std::optional<std::string>;

    virtual ~UserDefaults() = default;
    // Nothing when the key is not stored or does not hold a number.
    virtual std::optional<double> number(std::string_view key) = 0;
    // Each write is stored at once. One that cannot be leaves the setting as it was stored
    // before, which is what the next start reads, and says why.
    virtual WriteFailure setNumber(std::string_view key, double value) = 0;
    // Nothing when the key is not stored or does not hold true or false.
    virtual std::optional<bool> flag(std::string_view key) = 0;
    virtual WriteFailure setFlag(std::string_view key, bool value) = 0;
};

} // namespace orvane::platform
