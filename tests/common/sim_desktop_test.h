// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "log_capture.h"
#include "sim/sim_platform.h"

#include <gtest/gtest.h>

namespace orvane::testing {

// Installs a fresh in-memory desktop and a log capture for each test.
class SimDesktopTest : public ::testing::Test {
protected:
    SimDesktopTest() { platform::install(&sim_.platform); }
    ~SimDesktopTest() override { platform::install(nullptr); }

    std::vector<std::string> appLog() const { return logs.texts("App"); }

private:
    sim::SimPlatform sim_;

protected:
    sim::Desktop& desktop = sim_.desktop;
    sim::ManualQueue& queue = sim_.queue;
    sim::HotKeys& hotKeys = sim_.hotKeys;
    sim::Notifications& notifications = sim_.notifications;
    sim::UserDefaults& userDefaults = sim_.userDefaults;
    sim::ManualBackgroundQueue& background = sim_.background;
    LogCapture logs;
};

} // namespace orvane::testing
