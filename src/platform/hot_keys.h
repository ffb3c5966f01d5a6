// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// System-wide hot keys. A combination is grabbed under an identifier (signature and id); its
// pressed and released events go to the handlers, newest first, until one handles the event.

#include "platform/modifiers.h"
#include "platform/subscribers.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orvane {

// The identity under which a hot key is grabbed and under which its events come back.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotKeyID&) const = default;
};

enum class HotKeyEventKind { pressed, released };

struct HotKeyEvent {
    HotKeyEventKind kind = HotKeyEventKind::pressed;
    // Nothing when the event carries no readable identifier.
    std::optional<HotKeyID> hotKeyID;
};

// A handler answers notHandled to let the next handler see the event.
enum class HotKeyEventResult { handled, notHandled };

using HotKeyRef = std::uint64_t;
using HotKeyHandler = std::function<HotKeyEventResult(const HotKeyEvent&)>;

// What the desktop answered to the grab of a combination.
struct GrabResult {
    enum class Outcome {
        granted,
        // Orvane itself holds the combination already.
        alreadyHeld,
        // The X server refused the grab, usually because another client holds it.
        heldElsewhere,
        // The key code names no key of the current keymap.
        noSuchKey,
        // The connection to the X server is gone.
        noConnection,
    };
    // The X error of another client's grab of the same combination.
    static constexpr std::uint8_t badAccess = 10;

    Outcome outcome = Outcome::granted;
    // With heldElsewhere: the X error code of the refusal (badAccess for another client's grab).
    std::uint8_t xError = 0;
    // With granted: the hot key, to release it by.
    std::optional<HotKeyRef> hotKey;

    bool granted() const { return outcome == Outcome::granted; }
    bool operator==(const GrabResult&) const = default;
};

namespace platform {

using HotKeyHandlers = Subscribers<HotKeyHandler>;

// Asks the handlers newest first until one handles the event.
inline void dispatch(const HotKeyHandlers& handlers, const HotKeyEvent& event) {
    handlers.anyNewestFirst(
        [&](const HotKeyHandler& handler) { return handler(event) == HotKeyEventResult::handled; });
}

class HotKeys {
public:
    virtual ~HotKeys() = default;

    // The handler hears every hot key's events while the subscription lives.
    virtual Subscription addHandler(HotKeyHandler handler) = 0;
    // keyCode is a virtual key code. A combination that Orvane already holds answers
    // alreadyHeld and keeps its first grab.
    virtual GrabResult grabHotKey(std::uint16_t keyCode, ModifierSet modifiers, HotKeyID id) = 0;
    virtual void releaseHotKey(HotKeyRef hotKey) = 0;
};

} // namespace platform
} // namespace orvane
