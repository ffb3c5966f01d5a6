#pragma once

#include "platform/hot_keys.h"

#include <map>

namespace orvane::platform {

// The hot-key handlers of one back end. An event goes to them newest first, until one handles
// it.
class HotKeyHandlers {
public:
    HotKeyHandlerRef add(HotKeyHandler handler);
    void remove(HotKeyHandlerRef handler);
    void dispatch(const HotKeyEvent& event);
    std::size_t size() const { return handlers_.size(); }

private:
    std::map<HotKeyHandlerRef, HotKeyHandler> handlers_;
    HotKeyHandlerRef nextRef_ = 1;
};

} // namespace orvane::platform
