// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The process's own notifications: a name posted with no object and no further information,
// delivered at once, in the order the observers were added, on the posting thread.
class NotificationCenter {
public:
    using Observer = std::function<void()>;
    using ObserverID = std::uint64_t;

    // The process's default center, created on first use.
    static NotificationCenter& defaultCenter();

    ObserverID addObserver(std::string name, Observer observer);
    // Unknown ids are ignored.
    void removeObserver(ObserverID observer);
    // An observer added while a post is delivered hears from the next post on; one removed
    // meanwhile is not called again.
    void post(std::string_view name) const;

private:
    struct Entry {
        ObserverID id;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> entries_;
    ObserverID nextID_ = 1;
};

} // namespace orvane
