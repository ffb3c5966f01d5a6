// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// System-wide hot keys on X11: passive key grabs on the root window of a connection that the
// caller owns (the desktop's). Virtual key codes become X key codes through the core keyboard's
// XKB keymap, by the key's physical position; the grabs follow the keymap when it changes.
// Main thread only: handlers run inside handleEvent, on the thread that reads the connection.

#include "platform/hot_keys.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace orvane::x11 {

class HotKeys final : public platform::HotKeys {
public:
    // Reads the core keyboard's keymap and modifier mapping, asks for keymap change events and
    // for detectable auto-repeat (a held key then gives presses and one release). Null when the
    // server offers no usable XKB; the connection stays usable either way.
    static std::unique_ptr<HotKeys> create(xcb_connection_t* connection, xcb_window_t root);
    // Releases every grab; the connection must still be open.
    ~HotKeys() override;
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // Takes one event of the connection: key presses and releases of the grabbed combinations
    // go to the handlers; keymap changes renew the grabs. True when the event was dealt with
    // here (XKB events may concern other users of the connection too).
    bool handleEvent(const xcb_generic_event_t& event);

    platform::Subscription addHandler(HotKeyHandler handler) override;
    GrabResult grabHotKey(std::uint16_t keyCode, ModifierSet modifiers, HotKeyID id) override;
    void releaseHotKey(HotKeyRef hotKey) override;
    // The virtual key code of the key at an X key code under the keymap the grabs follow;
    // nothing for a code that is no X key code or a key outside the table.
    std::optional<std::uint16_t> virtualKeyForXKeyCode(std::uint32_t key) const;

private:
    // The X modifier bits that carry Super, Alt and NumLock in the modifier mapping; Mod4 and
    // Mod1 when no key there gives them.
    struct ModifierMasks {
        std::uint16_t super = XCB_MOD_MASK_4;
        std::uint16_t alt = XCB_MOD_MASK_1;
        std::uint16_t numLock = 0;
    };
    // One X grab: a key code with modifiers, taken in every NumLock/CapsLock variant.
    struct Grab {
        xcb_keycode_t key = 0;
        std::uint16_t modifiers = 0;
        std::uint16_t numLock = 0;
        bool operator==(const Grab&) const = default;
    };
    struct Registration {
        std::uint16_t keyCode;
        ModifierSet modifiers;
        HotKeyID id;
        // Nothing while the keymap has no such key or another client holds the combination.
        std::optional<Grab> grab;
    };
    using KeymapPtr = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;
    using ContextPtr = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;

    HotKeys(xcb_connection_t* connection, xcb_window_t root, std::int32_t device,
            std::uint8_t xkbFirstEvent, ContextPtr context);

    bool readKeymap();
    ModifierMasks readModifierMasks(xkb_keymap* keymap) const;
    void renewGrabs();
    std::optional<Grab> grabFor(std::uint16_t keyCode, ModifierSet modifiers) const;
    GrabResult grab(const Grab& grab);
    void ungrab(const Grab& grab);
    void keyPressed(xcb_keycode_t key, std::uint16_t state);
    void keyReleased(xcb_keycode_t key);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::int32_t device_;
    std::uint8_t xkbFirstEvent_;
    ContextPtr context_;
    KeymapPtr keymap_{nullptr, &xkb_keymap_unref};
    ModifierMasks masks_;
    std::map<HotKeyRef, Registration> hotKeys_;
    // The grabbed keys that are down, by X key code, and the hot key each press fired.
    std::map<xcb_keycode_t, HotKeyRef> keysDown_;
    platform::HotKeyHandlers handlers_;
    HotKeyRef nextRef_ = 1;
};

} // namespace orvane::x11
