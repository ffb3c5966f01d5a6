/*
 * Simulates the hot-key service for tests. Registrations sit in a map keyed by a counting
 * reference. Combinations grabbed by another client are kept beside the status their registration
 * returns. Press and release find the registration of a combination and dispatch its id to the
 * installed handlers, newest first, while failHandlerInstallation makes installEventHandler
 * refuse.
 */
#include "platform/sim/hot_keys.h"

namespace orvane::sim {

std::optional<EventHandlerRef> HotKeys::installEventHandler(HotKeyEventHandler handler) {
    if (failHandlers_)
        return std::nullopt;
    return handlers_.install(std::move(handler));
}

void HotKeys::removeEventHandler(EventHandlerRef handler) {
    handlers_.remove(handler);
}

OSStatus HotKeys::registerEventHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                      EventHotKeyID id, std::optional<HotKeyRef>& hotKey) {
    // Grabs held elsewhere are checked before this client's own registrations, so their recorded
    // status wins over eventHotKeyExistsErr.
    for (std::size_t i = 0; i < heldElsewhere_.size(); ++i)
        if (heldElsewhere_[i].keyCode == keyCode && heldElsewhere_[i].modifiers == modifiers)
            return heldStatus_[i];
    if (isRegistered(keyCode, modifiers))
        return eventHotKeyExistsErr;
    // References start at 1 and only count up, so the reference of an unregistered hot key is
    // never handed out again.
    const HotKeyRef ref = nextRef_++;
    hotKeys_[ref] = {keyCode, modifiers, id};
    hotKey = ref;
    return noErr;
}

void HotKeys::unregisterEventHotKey(HotKeyRef hotKey) {
    hotKeys_.erase(hotKey);
}

void HotKeys::holdElsewhere(std::uint16_t keyCode, std::uint32_t modifiers, OSStatus status) {
    heldElsewhere_.push_back({keyCode, modifiers, {}});
    heldStatus_.push_back(status);
}

bool HotKeys::press(std::uint16_t keyCode, std::uint32_t modifiers) {
    return send(kEventHotKeyPressed, keyCode, modifiers);
}

bool HotKeys::release(std::uint16_t keyCode, std::uint32_t modifiers) {
    return send(kEventHotKeyReleased, keyCode, modifiers);
}

bool HotKeys::send(std::uint32_t kind, std::uint16_t keyCode, std::uint32_t modifiers) {
    // At most one registration can match, because registerEventHotKey refuses a combination that
    // is already registered.
    for (const auto& [ref, registration] : hotKeys_) {
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
            dispatch({kind, registration.id});
            return true;
        }
    }
    return false;
}

void HotKeys::dispatch(const HotKeyEvent& event) {
    handlers_.dispatch(event);
}

bool HotKeys::isRegistered(std::uint16_t keyCode, std::uint32_t modifiers) const {
    for (const auto& [ref, registration] : hotKeys_)
        if (registration.keyCode == keyCode && registration.modifiers == modifiers)
            return true;
    return false;
}

} // namespace orvane::sim
