#include "sim/hot_keys.h"

namespace orvane::sim {

std::optional<EventHandlerRef> HotKeys::installEventHandler(HotKeyEventHandler handler) {
    return handlers_.install(std::move(handler));
}

void HotKeys::removeEventHandler(EventHandlerRef handler) {
    handlers_.remove(handler);
}

OSStatus HotKeys::registerEventHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                      EventHotKeyID id, std::optional<HotKeyRef>& hotKey) {
    if (const auto held = heldElsewhere_.find({keyCode, modifiers}); held != heldElsewhere_.end())
        return held->second;
    if (isRegistered(keyCode, modifiers))
        return eventHotKeyExistsErr;
    const HotKeyRef ref = nextRef_++;
    hotKeys_[ref] = {{keyCode, modifiers}, id};
    hotKey = ref;
    return noErr;
}

void HotKeys::unregisterEventHotKey(HotKeyRef hotKey) {
    hotKeys_.erase(hotKey);
}

void HotKeys::holdElsewhere(std::uint16_t keyCode, std::uint32_t modifiers, OSStatus status) {
    heldElsewhere_.try_emplace({keyCode, modifiers}, status);
}

bool HotKeys::press(std::uint16_t keyCode, std::uint32_t modifiers) {
    return send(kEventHotKeyPressed, keyCode, modifiers);
}

bool HotKeys::release(std::uint16_t keyCode, std::uint32_t modifiers) {
    return send(kEventHotKeyReleased, keyCode, modifiers);
}

bool HotKeys::send(std::uint32_t kind, std::uint16_t keyCode, std::uint32_t modifiers) {
    const Registration* registration = find(keyCode, modifiers);
    if (!registration)
        return false;
    handlers_.dispatch({kind, registration->id});
    return true;
}

const HotKeys::Registration* HotKeys::find(std::uint16_t keyCode, std::uint32_t modifiers) const {
    for (const auto& [ref, registration] : hotKeys_)
        if (registration.combination == Combination{keyCode, modifiers})
            return &registration;
    return nullptr;
}

} // namespace orvane::sim
