// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The smaller in-memory services: notifications, user defaults and a background queue.

#include "platform/background_queue.h"
#include "platform/notification_subscribers.h"
#include "platform/user_defaults.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane::sim {

// Delivers a posted notification to the handlers subscribed at that moment, at once; the test
// plays the main thread.
class Notifications final : public platform::Notifications {
public:
    platform::Subscription subscribe(SystemNotification name,
                                     std::function<void(const Notification&)> handler) override {
        return subscribers_.add(name, std::move(handler));
    }
    void post(SystemNotification name, const Notification& notification = {}) {
        subscribers_.post(name, notification);
    }
    std::size_t subscriberCount(SystemNotification name) const { return subscribers_.count(name); }

private:
    platform::NotificationSubscribers subscribers_;
};

class UserDefaults final : public platform::UserDefaults {
public:
    std::optional<double> number(std::string_view key) override;
    WriteFailure setNumber(std::string_view key, double value) override;
    std::optional<bool> flag(std::string_view key) override;
    WriteFailure setFlag(std::string_view key, bool value) override;

    // While set, every write fails with this reason and stores nothing, as with a settings
    // folder that cannot be written.
    void failWrites(WriteFailure reason) { writeFailure_ = std::move(reason); }

private:
    std::map<std::string, double, std::less<>> numbers_;
    std::map<std::string, bool, std::less<>> flags_;
    WriteFailure writeFailure_;
};

// Background work that runs only when a test says so.
class ManualBackgroundQueue final : public platform::BackgroundQueue {
public:
    void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
    std::size_t runAll();
    std::size_t pending() const { return tasks_.size(); }

private:
    std::vector<std::function<void()>> tasks_;
};

} // namespace orvane::sim
