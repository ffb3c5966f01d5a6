// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>

namespace orvane {

// The user's folder for application data: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share. Nothing when neither can be found.
std::optional<std::filesystem::path> applicationSupportDirectory();

// Where the shortcut store lives under the application-support folder.
inline const std::filesystem::path storeRelativePath =
    std::filesystem::path("Orvane") / "db.sqlite";

} // namespace orvane
