#pragma once

// System-wide hot keys. A combination is registered under an identifier (signature and id);
// its pressed and released events go to the installed event handlers, newest first, until one
// answers something other than eventNotHandledErr.

#include <cstdint>
#include <functional>
#include <optional>

namespace orvane {

using OSStatus = std::int32_t;
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus eventNotHandledErr = -9874;
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;

struct EventHotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const EventHotKeyID&) const = default;
};

inline constexpr std::uint32_t kEventHotKeyPressed = 5;
inline constexpr std::uint32_t kEventHotKeyReleased = 6;

struct HotKeyEvent {
    std::uint32_t kind = 0;
    // Nothing when the event carries no readable identifier.
    std::optional<EventHotKeyID> hotKeyID;
};

using HotKeyRef = std::uint64_t;
using EventHandlerRef = std::uint64_t;
using HotKeyEventHandler = std::function<OSStatus(const HotKeyEvent&)>;

namespace platform {

class HotKeys {
public:
    virtual ~HotKeys() = default;

    virtual std::optional<EventHandlerRef> installEventHandler(HotKeyEventHandler handler) = 0;
    virtual void removeEventHandler(EventHandlerRef handler) = 0;
    // keyCode is a virtual key code, modifiers a Carbon modifier mask. The reference is set
    // only on success; a combination that is already registered answers eventHotKeyExistsErr.
    virtual OSStatus registerEventHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                         EventHotKeyID id, std::optional<HotKeyRef>& hotKey) = 0;
    virtual void unregisterEventHotKey(HotKeyRef hotKey) = 0;
};

} // namespace platform
} // namespace orvane
