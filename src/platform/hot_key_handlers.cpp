#include "platform/hot_key_handlers.h"

#include <vector>

namespace orvane::platform {

HotKeyHandlerRef HotKeyHandlers::add(HotKeyHandler handler) {
    const HotKeyHandlerRef ref = nextRef_++;
    handlers_[ref] = std::move(handler);
    return ref;
}

void HotKeyHandlers::remove(HotKeyHandlerRef handler) {
    handlers_.erase(handler);
}

void HotKeyHandlers::dispatch(const HotKeyEvent& event) {
    // A handler may install or remove handlers, so the order is taken first and each handler
    // looked up afresh.
    std::vector<HotKeyHandlerRef> order;
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
        order.push_back(it->first);
    for (const HotKeyHandlerRef ref : order) {
        const auto found = handlers_.find(ref);
        if (found == handlers_.end())
            continue;
        const HotKeyHandler handler = found->second;
        if (handler(event) == HotKeyEventResult::handled)
            return;
    }
}

} // namespace orvane::platform
