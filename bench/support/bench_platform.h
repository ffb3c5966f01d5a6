// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The platform that a benchmark's core runs on: the X11 desktop for the displays, the windows,
// the running applications and the system log, and the in-memory services for the rest, as in the
// x11 tests. Installed while the value lives.

#include "platform/platform.h"
#include "sim/sim_platform.h"
#include "x11/desktop.h"

namespace orvane::bench {

class BenchPlatform {
public:
    // Connects to the named display; throws x11::ConnectionError.
    explicit BenchPlatform(const char* displayName)
        : desktop(displayName), platform_{desktop,
                                          desktop,
                                          desktop,
                                          sim_.queue,
                                          desktop,
                                          sim_.hotKeys,
                                          sim_.notifications,
                                          sim_.userDefaults,
                                          sim_.background} {
        platform::install(&platform_);
    }
    ~BenchPlatform() { platform::install(nullptr); }
    BenchPlatform(const BenchPlatform&) = delete;
    BenchPlatform& operator=(const BenchPlatform&) = delete;

    x11::Desktop desktop;

private:
    sim::SimPlatform sim_;
    platform::Platform platform_;
};

} // namespace orvane::bench
