// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/settings_values.h"

#include <QCoreApplication>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace orvane::app {

// Only exact 0 and 1 name a tab; 0.5, 2, -1 and NaN, which equals nothing, give nothing.
std::optional<SettingsTab> settingsTabFromRawValue(double rawValue) {
    if (rawValue == 0)
        return SettingsTab::general;
    if (rawValue == 1)
        return SettingsTab::shortcut;
    return std::nullopt;
}

// A missing value and one naming no tab both open General, e.g. a stored 2.
SettingsTab storedSettingsTab(std::optional<double> stored) {
    if (!stored)
        return SettingsTab::general;
    return settingsTabFromRawValue(*stored).value_or(SettingsTab::general);
}

std::optional<std::int64_t> wholeRecentAppNumber(double value) {
    // 2^63 is exact as a double; every double in [-2^63, 2^63) truncates into the range.
    constexpr double limit = 9223372036854775808.0;
    // NaN and infinities fail isfinite, and the bounds keep the cast defined; inside them 7.9
    // gives 7 and -2.5 gives -2.
    if (!std::isfinite(value) || value < -limit || value >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// The clamp runs in 64 bits before narrowing to int, so 40 gives 12 and a huge count cannot
// overflow.
int recentAppSliderPosition(std::int64_t count) {
    return int(std::clamp<std::int64_t>(count, minimumRecentAppNumber, maximumRecentAppNumber));
}

std::string rememberRecentAppsText(std::string_view format, std::int64_t count) {
    std::string text(format);
    const std::string placeholder = "%lld";
    // Only the first "%lld" is replaced; a format without it comes back unchanged, e.g. with 9 the
    // text reads "Remember recent 9 apps".
    if (const auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), std::to_string(count));
    return text;
}

std::optional<std::string> appVersionString() {
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        return std::nullopt;
    return version.toStdString();
}

std::string generalTitle(const std::optional<std::string>& version,
                         std::string_view unknownVersion) {
    return "Orvane " + version.value_or(std::string(unknownVersion));
}

bool opensAsWebPage(std::string_view address) {
    const QUrl url(QString::fromUtf8(address.data(), qsizetype(address.size())), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    if (url.scheme() == "https")
        return !url.host().isEmpty();
    return url.scheme() == "file" && url.host().isEmpty() && !url.path().isEmpty();
}

} // namespace orvane::app
