// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window watches that a back end hands to the core. The core may add and remove their
// notifications from any thread while the desktop's thread delivers them, so the bookkeeping is
// guarded here; it holds nothing of the desktop itself.

#include "platform/windows.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace orvane::platform {

class WindowWatches {
public:
    // An watch that hears nothing until notifications are added.
    std::shared_ptr<WindowWatch> create(WindowEventCallback callback);
    // Any thread. The watch must be one that create() gave.
    void add(WindowWatch& watch, Pid application, const std::string& name);
    void remove(WindowWatch& watch, Pid application, const std::string& name);
    // Calls every live watch that listens for that notification of that application, outside
    // the lock. An watch destroyed meanwhile hears nothing. False when none listened.
    bool notify(Pid application, const std::string& name);

    // The notifications that live watches of the application listen for.
    std::set<std::string> notifications(Pid application) const;
    std::size_t liveCount() const;

private:
    struct Watch final : WindowWatch {
        WindowEventCallback callback;
        std::map<Pid, std::set<std::string>> notifications; // guarded by mutex_
    };

    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<Watch>> watches_;
};

} // namespace orvane::platform
