// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_location.h"

#include <cstdlib>

namespace orvane {

std::optional<std::filesystem::path> applicationSupportDirectory() {
    // A relative $XDG_DATA_HOME is invalid by the base-directory rules and must be ignored.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME")) {
        std::filesystem::path path(dataHome);
        if (path.is_absolute())
            return path;
    }
    const char* home = std::getenv("HOME");
    if (!home || !std::filesystem::path(home).is_absolute())
        return std::nullopt;
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace orvane
