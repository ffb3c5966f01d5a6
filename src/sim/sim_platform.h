// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sim/desktop.h"
#include "sim/hot_keys.h"
#include "sim/manual_queue.h"
#include "sim/services.h"

namespace orvane::sim {

// Every in-memory service, wired into one platform to install.
struct SimPlatform {
    Desktop desktop;
    ManualQueue queue;
    HotKeys hotKeys;
    Notifications notifications;
    UserDefaults userDefaults;
    ManualBackgroundQueue background;
    platform::Platform platform{desktop,       desktop,      desktop,    queue,   desktop, hotKeys,
                                notifications, userDefaults, background, nullptr, &desktop};
};

} // namespace orvane::sim
