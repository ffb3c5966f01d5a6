// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/window_watches.h"

#include <algorithm>

namespace orvane::platform {

// The list keeps only weak pointers, so a watch lives as long as the caller's shared pointer.
// Expired entries are pruned here, at each creation.
std::shared_ptr<WindowWatch> WindowWatches::create(WindowEventCallback callback) {
    auto watch = std::make_shared<Watch>();
    watch->callback = std::move(callback);
    const std::lock_guard lock(mutex_);
    std::erase_if(watches_, [](const auto& weak) { return weak.expired(); });
    watches_.push_back(watch);
    return watch;
}

void WindowWatches::add(WindowWatch& watch, Pid application, const std::string& name) {
    const std::lock_guard lock(mutex_);
    // The cast holds only for a watch made by create(). The application's set is made on the first
    // add, and a name added twice is kept once.
    static_cast<Watch&>(watch).notifications[application].insert(name);
}

void WindowWatches::remove(WindowWatch& watch, Pid application, const std::string& name) {
    const std::lock_guard lock(mutex_);
    auto& notifications = static_cast<Watch&>(watch).notifications;
    const auto found = notifications.find(application);
    if (found == notifications.end())
        return;
    found->second.erase(name);
    // An application left with no names is dropped, so notify and notifications() find nothing for
    // it.
    if (found->second.empty())
        notifications.erase(found);
}

bool WindowWatches::notify(Pid application, const std::string& name) {
    std::vector<std::shared_ptr<Watch>> listening;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& weak : watches_) {
            // The locked copy keeps each listening watch alive until its callback returns.
            auto watch = weak.lock();
            if (!watch)
                continue;
            const auto found = watch->notifications.find(application);
            if (found != watch->notifications.end() && found->second.contains(name))
                listening.push_back(std::move(watch));
        }
    }
    // Outside the lock: a callback may add or remove notifications itself.
    for (const auto& watch : listening)
        watch->callback(application, name);
    return !listening.empty();
}

// Names are merged over all live watches of the application, so a name heard by two watches
// appears once.
std::set<std::string> WindowWatches::notifications(Pid application) const {
    std::set<std::string> names;
    const std::lock_guard lock(mutex_);
    for (const auto& weak : watches_)
        if (const auto watch = weak.lock())
            if (const auto found = watch->notifications.find(application);
                found != watch->notifications.end())
                names.insert(found->second.begin(), found->second.end());
    return names;
}

std::size_t WindowWatches::liveCount() const {
    const std::lock_guard lock(mutex_);
    // Counts without pruning; expired entries stay in the list until the next create().
    return static_cast<std::size_t>(std::count_if(
        watches_.begin(), watches_.end(), [](const auto& weak) { return !weak.expired(); }));
}

} // namespace orvane::platform
