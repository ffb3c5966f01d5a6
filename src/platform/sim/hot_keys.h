#pragma once

#include "platform/hot_key_handlers.h"
#include "platform/hot_keys.h"

#include <map>
#include <vector>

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
    void failHandlerInstallation(bool fail) { failHandlers_ = fail; }

    // Sends the event of a registered combination; false when nothing is registered for it.
    bool press(std::uint16_t keyCode, std::uint32_t modifiers);
    bool release(std::uint16_t keyCode, std::uint32_t modifiers);
    // Sends any event to the handlers, newest first, until one handles it.
    void dispatch(const HotKeyEvent& event);

    bool isRegistered(std::uint16_t keyCode, std::uint32_t modifiers) const;
    std::size_t registrationCount() const { return hotKeys_.size(); }
    std::size_t handlerCount() const { return handlers_.size(); }

private:
    struct Registration {
        std::uint16_t keyCode;
        std::uint32_t modifiers;
        EventHotKeyID id;
    };
    bool send(std::uint32_t kind, std::uint16_t keyCode, std::uint32_t modifiers);

    std::map<HotKeyRef, Registration> hotKeys_;
    platform::HotKeyHandlers handlers_;
    std::vector<Registration> heldElsewhere_;
    std::vector<OSStatus> heldStatus_;
    bool failHandlers_ = false;
    std::uint64_t nextRef_ = 1;
};

} // namespace orvane::sim
