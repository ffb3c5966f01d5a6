#pragma once

#include "log_capture.h"
#include "platform/sim/desktop.h"
#include "platform/sim/hot_keys.h"
#include "platform/sim/manual_queue.h"
#include "platform/sim/services.h"

#include <gtest/gtest.h>

namespace orvane::testing {

// Installs a fresh in-memory desktop and a log capture for each test.
class SimDesktopTest : public ::testing::Test {
protected:
    SimDesktopTest() { platform::install(&platform_); }
    ~SimDesktopTest() override { platform::install(nullptr); }

    std::vector<std::string> appLog() const { return logs.texts("App"); }

    sim::Desktop desktop;
    sim::ManualQueue queue;
    sim::HotKeys hotKeys;
    sim::Notifications notifications;
    sim::UserDefaults userDefaults;
    sim::ManualBackgroundQueue background;
    LogCapture logs;

private:
    platform::Platform platform_{desktop, desktop,       desktop,      queue,     desktop,
                                 hotKeys, notifications, userDefaults, background};
};

} // namespace orvane::testing
