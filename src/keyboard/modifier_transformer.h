#pragma once

#include <cstdint>

namespace orvane {

// Modifier flags of a key event or a stored shortcut, with the bit values the store keeps.
using CocoaModifierFlags = std::uint64_t;
namespace cocoa {
inline constexpr CocoaModifierFlags capsLock = 1ull << 16;
inline constexpr CocoaModifierFlags shift = 1ull << 17;
inline constexpr CocoaModifierFlags control = 1ull << 18;
inline constexpr CocoaModifierFlags option = 1ull << 19;
inline constexpr CocoaModifierFlags command = 1ull << 20;
} // namespace cocoa

// The modifier mask that hot-key registration and layout translation take.
using CarbonModifierMask = std::uint32_t;
namespace carbon {
inline constexpr CarbonModifierMask cmdKey = 0x100;
inline constexpr CarbonModifierMask shiftKey = 0x200;
inline constexpr CarbonModifierMask optionKey = 0x800;
inline constexpr CarbonModifierMask controlKey = 0x1000;
} // namespace carbon

class ModifierTransformer {
public:
    // Only the four modifier bits count; caps lock and every other bit are ignored.
    constexpr CarbonModifierMask carbonFlags(CocoaModifierFlags flags) const {
        CarbonModifierMask mask = 0;
        if (flags & cocoa::command)
            mask |= carbon::cmdKey;
        if (flags & cocoa::option)
            mask |= carbon::optionKey;
        if (flags & cocoa::control)
            mask |= carbon::controlKey;
        if (flags & cocoa::shift)
            mask |= carbon::shiftKey;
        return mask;
    }
};

} // namespace orvane
