// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/notification_center.h"

#include <algorithm>

namespace orvane {

// Created on the first call and shared by every caller after that. The language makes that first
// construction run once even when several threads call at the same time.
NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverID NotificationCenter::addObserver(std::string name,
                                                               Observer observer) {
    // Ids start at 1 and only grow, so an id that has been removed is never given to a later
    // observer.
    const ObserverID id = nextID_++;
    entries_.push_back({id, std::move(name), std::move(observer)});
    return id;
}

void NotificationCenter::removeObserver(ObserverID observer) {
    std::erase_if(entries_, [observer](const Entry& entry) { return entry.id == observer; });
}

void NotificationCenter::post(std::string_view name) const {
    // Ids are collected before any observer runs. Observers added during this post are therefore
    // not called until the next one, and an observer may add or remove entries while it runs.
    std::vector<ObserverID> receivers;
    for (const Entry& entry : entries_)
        if (entry.name == name)
            receivers.push_back(entry.id);
    for (const ObserverID id : receivers) {
        // Each id is looked up again because an earlier observer may have removed it. The observer
        // is then copied out, so it stays alive even if it removes its own entry while running.
        const auto entry = std::ranges::find(entries_, id, &Entry::id);
        if (entry == entries_.end())
            continue;
        const Observer observer = entry->observer;
        observer();
    }
}

} // namespace orvane
