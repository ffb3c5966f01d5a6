#pragma once

// The window observers handed to the core. The core adds and removes their notifications from a
// background thread while the desktop's event thread delivers them, so the bookkeeping is
// guarded here and holds no X state: the X work stays on the event thread.

#include "platform/accessibility.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace orvane::x11 {

class WindowObservers {
public:
    // An observer that hears nothing until notifications are added.
    std::shared_ptr<WindowObserver> create(WindowNotificationCallback callback);
    // Any thread. The observer must be one that create() gave.
    void add(WindowObserver& observer, Pid application, const std::string& name);
    void remove(WindowObserver& observer, Pid application, const std::string& name);
    // Event thread: calls every live observer that listens for that notification of that
    // application. An observer destroyed meanwhile hears nothing. False when none listened.
    bool notify(Pid application, const std::string& name);

private:
    struct Observer final : WindowObserver {
        WindowNotificationCallback callback;
        std::map<Pid, std::set<std::string>> notifications; // guarded by mutex_
    };

    std::mutex mutex_;
    std::vector<std::weak_ptr<Observer>> observers_;
};

} // namespace orvane::x11
