#pragma once

#include "platform/hot_key_handlers.h"
#include "platform/hot_keys.h"

#include <map>
#include <utility>

namespace orvane::sim {

// Registered combinations and event handlers; a test presses and releases combinations.
class HotKeys final : public platform::HotKeys {
public:
    std::optional<EventHandlerRef> installEventHandler(HotKeyEventHandler handler) override;
    void removeEventHandler(EventHandlerRef handler) override;
    OSStatus registerEventHotKey(std::uint16_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                                 std::optional<HotKeyRef>& hotKey) override;
    void unregisterEventHotKey(HotKeyRef hotKey) override;

    // Another client's grab: registering this combination fails with the given status.
    void holdElsewhere(std::uint16_t keyCode, std::uint32_t modifiers, OSStatus status);

    // Sends the event of a registered combination; false when nothing is registered for it.
    bool press(std::uint16_t keyCode, std::uint32_t modifiers);
    bool release(std::uint16_t keyCode, std::uint32_t modifiers);

    bool isRegistered(std::uint16_t keyCode, std::uint32_t modifiers) const {
        return find(keyCode, modifiers) != nullptr;
    }
    std::size_t registrationCount() const { return hotKeys_.size(); }
    std::size_t handlerCount() const { return handlers_.size(); }

private:
    using Combination = std::pair<std::uint16_t, std::uint32_t>;
    struct Registration {
        Combination combination;
        EventHotKeyID id;
    };
    const Registration* find(std::uint16_t keyCode, std::uint32_t modifiers) const;
    bool send(std::uint32_t kind, std::uint16_t keyCode, std::uint32_t modifiers);

    std::map<HotKeyRef, Registration> hotKeys_;
    platform::HotKeyHandlers handlers_;
    std::map<Combination, OSStatus> heldElsewhere_;
    std::uint64_t nextRef_ = 1;
};

} // namespace orvane::sim
