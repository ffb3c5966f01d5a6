// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The application's string table. The texts the user sees are keys; a key the table has no
// entry for is shown as written.

#include <string>
#include <string_view>

namespace orvane::app {

std::string localizedString(std::string_view key);

} // namespace orvane::app
