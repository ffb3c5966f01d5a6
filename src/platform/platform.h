// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/applications.h"
#include "platform/background_queue.h"
#include "platform/display_configuration.h"
#include "platform/displays.h"
#include "platform/hot_keys.h"
#include "platform/input_sources.h"
#include "platform/main_queue.h"
#include "platform/notifications.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"
#include "platform/windows.h"

namespace orvane::platform {

// The desktop services the core calls. A back end (the in-memory desktop in tests, X11 in the
// application) is installed once, before the core runs, and outlives every caller.
struct Platform {
    Displays& displays;
    Windows& windows;
    Applications& applications;
    MainQueue& mainQueue;
    SystemLog& systemLog;
    HotKeys& hotKeys;
    Notifications& notifications;
    UserDefaults& userDefaults;
    BackgroundQueue& backgroundQueue;
    // The keyboard facade's input sources; without them it reads the default XKB layout names.
    InputSources* inputSources = nullptr;
    // Changes of the arrangement; without it the display settings change nothing.
    DisplayConfiguration* displayConfiguration = nullptr;
};

void install(Platform* platform);
Platform& current();
// The installed back end, or null while none is.
Platform* tryCurrent();

} // namespace orvane::platform
