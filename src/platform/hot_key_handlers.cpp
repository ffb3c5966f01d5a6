#include "platform/hot_key_handlers.h"

#include <vector>

namespace orvane::platform {

EventHandlerRef HotKeyHandlers::install(HotKeyEventHandler handler) {
    const EventHandlerRef ref = nextRef_++;
    handlers_[ref] = std::move(handler);
    return ref;
}

void HotKeyHandlers::remove(EventHandlerRef handler) {
    handlers_.erase(handler);
}

void HotKeyHandlers::dispatch(const HotKeyEvent& event) {
    // A handler may install or remove handlers, so the order is taken first and each handler
    // looked up afresh.
    std::vector<EventHandlerRef> order;
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
        order.push_back(it->first);
    for (const EventHandlerRef ref : order) {
        const auto found = handlers_.find(ref);
        if (found == handlers_.end())
            continue;
        const HotKeyEventHandler handler = found->second;
        if (handler(event) != eventNotHandledErr)
            return;
    }
}

} // namespace orvane::platform
