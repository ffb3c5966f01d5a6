// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/hot_keys.h"

#include "keyboard/x_key_codes.h"
#include "x11/xcb_reply.h"
#include "x11/xcb_xkb.h"
#include "x11/xkb_device.h"

#include <cstdlib>
#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace orvane::x11 {
namespace {

// Key syms and the modifier mapping decide the grabs; new key codes come as a new keyboard.
constexpr std::uint16_t keymapEvents =
    XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
constexpr std::uint16_t keymapParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
constexpr std::uint16_t newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;

// The modifier bits an event's state may carry; the pointer buttons above them do not count.
constexpr std::uint16_t keyboardModifiers = 0xFF;

bool isAnyOf(xkb_keysym_t symbol, std::initializer_list<xkb_keysym_t> symbols) {
    for (const xkb_keysym_t candidate : symbols)
        if (symbol == candidate)
            return true;
    return false;
}

// Asks for the keymap change events without touching what other users of the connection
// selected: only the event types and details named here are affected.
bool selectKeymapEvents(xcb_connection_t* connection, std::int32_t device) {
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = newKeyboardDetails;
    details.newKeyboardDetails = newKeyboardDetails;
    const auto cookie =
        xcb_xkb_select_events_aux_checked(connection, static_cast<xcb_xkb_device_spec_t>(device),
                                          keymapEvents, 0, 0, keymapParts, keymapParts, &details);
    return !requestError(connection, cookie);
}

// Without it a held key repeats as press and release pairs, and every release would run the
// hot key's action again.
void askForDetectableAutoRepeat(xcb_connection_t* connection, std::int32_t device) {
    constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::free(xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, static_cast<xcb_xkb_device_spec_t>(device), flag, flag,
                                 0, 0, 0),
        nullptr));
}

} // namespace

std::unique_ptr<HotKeys> HotKeys::create(xcb_connection_t* connection, xcb_window_t root) {
    const auto keyboard = coreXkbDevice(connection);
    ContextPtr context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
    if (!keyboard || !context || !selectKeymapEvents(connection, keyboard->id))
        return nullptr;
    askForDetectableAutoRepeat(connection, keyboard->id);
    std::unique_ptr<HotKeys> hotKeys(
        new HotKeys(connection, root, keyboard->id, keyboard->firstEvent, std::move(context)));
    if (!hotKeys->readKeymap())
        return nullptr;
    return hotKeys;
}

HotKeys::HotKeys(xcb_connection_t* connection, xcb_window_t root, std::int32_t device,
                 std::uint8_t xkbFirstEvent, ContextPtr context)
    : connection_(connection), root_(root), device_(device), xkbFirstEvent_(xkbFirstEvent),
      context_(std::move(context)) {}

HotKeys::~HotKeys() {
    for (const auto& [ref, registration] : hotKeys_)
        if (registration.grab)
            ungrab(*registration.grab);
}

// --- events ----------------------------------------------------------------------------------

bool HotKeys::handleEvent(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    switch (type) {
    case XCB_KEY_PRESS: {
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
        if (press.event != root_)
            return false;
        keyPressed(press.detail, press.state);
        return true;
    }
    case XCB_KEY_RELEASE: {
        const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
        if (release.event != root_)
            return false;
        keyReleased(release.detail);
        return true;
    }
    case XCB_MAPPING_NOTIFY: {
        const auto& mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
        if (mapping.request == XCB_MAPPING_POINTER)
            return false;
        renewGrabs();
        return true;
    }
    default:
        break;
    }
    if (type != xkbFirstEvent_)
        return false;
    // Every XKB event starts with the same header; its second byte says which one it is.
    const auto& header = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(event);
    if (header.xkbType != XCB_XKB_NEW_KEYBOARD_NOTIFY && header.xkbType != XCB_XKB_MAP_NOTIFY)
        return false;
    renewGrabs();
    return true;
}

// Auto-repeat (with detectable auto-repeat) and a second press of a key that is down give
// presses only: the hot key fires once per hold.
void HotKeys::keyPressed(xcb_keycode_t key, std::uint16_t state) {
    if (keysDown_.contains(key))
        return;
    const auto locks = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | masks_.numLock);
    const auto modifiers = static_cast<std::uint16_t>(state & keyboardModifiers & ~locks);
    for (const auto& [ref, registration] : hotKeys_) {
        const auto& grabbed = registration.grab;
        if (!grabbed || grabbed->key != key || grabbed->modifiers != modifiers)
            continue;
        keysDown_[key] = ref;
        platform::dispatch(handlers_, {HotKeyEventKind::pressed, registration.id});
        return;
    }
}

// People and xdotool let the modifiers go before the key, so the release is matched to its
// press by the key alone.
void HotKeys::keyReleased(xcb_keycode_t key) {
    const auto down = keysDown_.find(key);
    if (down == keysDown_.end())
        return;
    const HotKeyRef ref = down->second;
    keysDown_.erase(down);
    const auto registration = hotKeys_.find(ref);
    if (registration != hotKeys_.end())
        platform::dispatch(handlers_, {HotKeyEventKind::released, registration->second.id});
}

// --- handlers and registrations --------------------------------------------------------------

platform::Subscription HotKeys::addHandler(HotKeyHandler handler) {
    return handlers_.add(std::move(handler));
}

GrabResult HotKeys::grabHotKey(std::uint16_t keyCode, ModifierSet modifiers, HotKeyID id) {
    if (xcb_connection_has_error(connection_))
        return {GrabResult::Outcome::noConnection};
    const std::optional<Grab> wanted = grabFor(keyCode, modifiers);
    if (!wanted)
        return {GrabResult::Outcome::noSuchKey};
    for (const auto& [ref, registration] : hotKeys_) {
        const bool sameCombination =
            registration.keyCode == keyCode && registration.modifiers == modifiers;
        // An X client holds one grab per key and modifiers; taking it again would only
        // replace the first registration's.
        const bool sameGrab = registration.grab && registration.grab->key == wanted->key &&
                              registration.grab->modifiers == wanted->modifiers;
        if (sameCombination || sameGrab)
            return {GrabResult::Outcome::alreadyHeld};
    }
    GrabResult result = grab(*wanted);
    if (!result.granted())
        return result;
    const HotKeyRef ref = nextRef_++;
    hotKeys_[ref] = {keyCode, modifiers, id, wanted};
    result.hotKey = ref;
    return result;
}

void HotKeys::releaseHotKey(HotKeyRef hotKey) {
    const auto registration = hotKeys_.find(hotKey);
    if (registration == hotKeys_.end())
        return;
    if (registration->second.grab)
        ungrab(*registration->second.grab);
    hotKeys_.erase(registration);
    std::erase_if(keysDown_, [&](const auto& down) { return down.second == hotKey; });
}

std::optional<std::uint16_t> HotKeys::virtualKeyForXKeyCode(std::uint32_t key) const {
    if (key < 8 || key > 255)
        return std::nullopt;
    return orvane::virtualKeyForXKeyCode(key, keymap_.get());
}

// --- grabs -----------------------------------------------------------------------------------

std::optional<HotKeys::Grab> HotKeys::grabFor(std::uint16_t keyCode, ModifierSet wanted) const {
    const auto key = xKeyCodeForVirtualKey(keyCode, keymap_.get());
    if (!key || *key > 255)
        return std::nullopt;
    std::uint16_t modifiers = 0;
    if (wanted.contains(Modifier::super))
        modifiers |= masks_.super;
    if (wanted.contains(Modifier::alt))
        modifiers |= masks_.alt;
    if (wanted.contains(Modifier::control))
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (wanted.contains(Modifier::shift))
        modifiers |= XCB_MOD_MASK_SHIFT;
    return Grab{static_cast<xcb_keycode_t>(*key), modifiers, masks_.numLock};
}

namespace {

// The same combination with CapsLock and NumLock on or off: X matches modifiers exactly.
std::vector<std::uint16_t> lockVariants(std::uint16_t numLock) {
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (numLock && numLock != XCB_MOD_MASK_LOCK)
        variants.insert(variants.end(),
                        {numLock, static_cast<std::uint16_t>(numLock | XCB_MOD_MASK_LOCK)});
    return variants;
}

} // namespace

// All variants or none: the first X error takes back the variants that were granted.
GrabResult HotKeys::grab(const Grab& grab) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : lockVariants(grab.numLock))
        cookies.push_back(xcb_grab_key_checked(connection_, 0, root_,
                                               static_cast<std::uint16_t>(grab.modifiers | variant),
                                               grab.key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    GrabResult result;
    for (const auto cookie : cookies)
        if (const auto error = requestError(connection_, cookie); error && result.granted())
            result = {GrabResult::Outcome::heldElsewhere, error->error_code};
    if (result.granted() && xcb_connection_has_error(connection_))
        result = {GrabResult::Outcome::noConnection};
    if (!result.granted())
        ungrab(grab);
    return result;
}

// Ungrabbing a variant that another client holds leaves that client's grab alone. Sent at
// once: another client may be waiting for the combination.
void HotKeys::ungrab(const Grab& grab) {
    for (const std::uint16_t variant : lockVariants(grab.numLock))
        xcb_ungrab_key(connection_, grab.key, root_,
                       static_cast<std::uint16_t>(grab.modifiers | variant));
    xcb_flush(connection_);
}

// --- the keymap ------------------------------------------------------------------------------

bool HotKeys::readKeymap() {
    KeymapPtr keymap(xkb_x11_keymap_new_from_device(context_.get(), connection_, device_,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS),
                     &xkb_keymap_unref);
    if (!keymap)
        return false;
    masks_ = readModifierMasks(keymap.get());
    keymap_ = std::move(keymap);
    return true;
}

HotKeys::ModifierMasks HotKeys::readModifierMasks(xkb_keymap* keymap) const {
    ModifierMasks masks;
    Reply<xcb_get_modifier_mapping_reply> mapping(connection_,
                                                  xcb_get_modifier_mapping(connection_));
    if (!mapping)
        return masks;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    std::uint16_t super = 0;
    std::uint16_t alt = 0;
    // Shift, Lock and Control are fixed; Mod1 to Mod5 are whatever their keys make them.
    for (int modifier = 3; modifier < 8; ++modifier) {
        const auto bit = static_cast<std::uint16_t>(1u << modifier);
        for (int slot = 0; slot < perModifier; ++slot) {
            const xkb_keycode_t key = keys[modifier * perModifier + slot];
            if (key == 0)
                continue;
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, 0);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* symbols = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &symbols);
                for (int i = 0; i < count; ++i) {
                    if (isAnyOf(symbols[i], {XKB_KEY_Super_L, XKB_KEY_Super_R}))
                        super |= bit;
                    if (isAnyOf(symbols[i], {XKB_KEY_Alt_L, XKB_KEY_Alt_R}))
                        alt |= bit;
                    if (symbols[i] == XKB_KEY_Num_Lock)
                        masks.numLock |= bit;
                }
            }
        }
    }
    if (super)
        masks.super = super;
    if (alt)
        masks.alt = alt;
    return masks;
}

// Each registration is grabbed again where the new keymap puts its key and modifiers. Old
// grabs go first, so that two registrations that trade keys do not undo each other.
void HotKeys::renewGrabs() {
    if (!readKeymap())
        return;
    std::vector<std::pair<HotKeyRef, std::optional<Grab>>> moved;
    for (const auto& [ref, registration] : hotKeys_) {
        const auto wanted = grabFor(registration.keyCode, registration.modifiers);
        if (registration.grab && wanted == registration.grab)
            continue;
        if (registration.grab)
            ungrab(*registration.grab);
        moved.emplace_back(ref, wanted);
    }
    for (auto& [ref, wanted] : moved) {
        Registration& registration = hotKeys_.at(ref);
        // A combination another client took meanwhile stays ungrabbed until the next change.
        registration.grab = wanted && grab(*wanted).granted() ? wanted : std::nullopt;
        // Clang 14 cannot capture a structured binding, so it is captured by a name of its own.
        std::erase_if(keysDown_, [&owner = ref](const auto& down) { return down.second == owner; });
    }
}

} // namespace orvane::x11
