// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The plain rules behind the Settings window's controls: which tab a stored value opens, what
// the recent-app count shows and where its slider stands, the General tab's title and which web
// addresses the Help menu may open. No widgets here, so that tables of values test them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::app {

// Stored under "selectedSettingsTab" as its raw value.
enum class SettingsTab : int { general = 0, shortcut = 1 };

// The tab of a raw value: 0 and 1 only.
std::optional<SettingsTab> settingsTabFromRawValue(double rawValue);
// The tab that a stored value opens: General when nothing usable is stored.
SettingsTab storedSettingsTab(std::optional<double> stored);

inline constexpr double defaultRecentAppNumber = 7;
inline constexpr int minimumRecentAppNumber = 5;
inline constexpr int maximumRecentAppNumber = 12;

// The count as a whole number, the fraction dropped toward zero; nothing for a value that is
// not finite or lies outside the range of a 64-bit whole number.
std::optional<std::int64_t> wholeRecentAppNumber(double value);
// Where the slider stands for the count in use: at the count, or at the nearest end of 5..12.
int recentAppSliderPosition(std::int64_t count);
// "Remember recent %lld apps" with the number in place; the template is a translatable text.
std::string rememberRecentAppsText(std::string_view format, std::int64_t count);

// The program's version: what the application was told it is, nothing when that is empty.
std::optional<std::string> appVersionString();
// "Orvane " and the version, or the fallback when there is none.
std::string generalTitle(const std::optional<std::string>& version,
                         std::string_view unknownVersion = "Unknown Version");

// Only https and local file addresses leave Orvane for the desktop's handler: any other scheme
// (a program's own, javascript:, http) or a text that is no address does nothing.
bool opensAsWebPage(std::string_view address);

} // namespace orvane::app
