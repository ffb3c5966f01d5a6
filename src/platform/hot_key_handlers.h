#pragma once

#include "platform/hot_keys.h"

#include <map>

namespace orvane::platform {

// The installed hot-key event handlers of one back end. An event goes to them newest first,
// until one answers something other than eventNotHandledErr.
class HotKeyHandlers {
public:
    EventHandlerRef install(HotKeyEventHandler handler);
    void remove(EventHandlerRef handler);
    void dispatch(const HotKeyEvent& event);
    std::size_t size() const { return handlers_.size(); }

private:
    std::map<EventHandlerRef, HotKeyEventHandler> handlers_;
    EventHandlerRef nextRef_ = 1;
};

} // namespace orvane::platform
