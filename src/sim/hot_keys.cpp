// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/hot_keys.h"

namespace orvane::sim {

platform::Subscription HotKeys::addHandler(HotKeyHandler handler) {
    return handlers_.add(std::move(handler));
}

// A stored refusal is checked first, so a refused combination is refused whether or not this
// object holds it. A combination already held here is refused as alreadyHeld, whatever id it was
// grabbed with. References count up from 1, and none is handed out twice.
GrabResult HotKeys::grabHotKey(std::uint16_t keyCode, ModifierSet modifiers, HotKeyID id) {
    if (const auto refused = refusals_.find({keyCode, modifiers}); refused != refusals_.end())
        return refused->second;
    if (isRegistered(keyCode, modifiers))
        return {GrabResult::Outcome::alreadyHeld};
    const HotKeyRef ref = nextRef_++;
    hotKeys_[ref] = {{keyCode, modifiers}, id};
    return {.hotKey = ref};
}

// An unknown or already released reference erases nothing.
void HotKeys::releaseHotKey(HotKeyRef hotKey) {
    hotKeys_.erase(hotKey);
}

// The reference is cleared so that a refusal never hands out a hot key; try_emplace keeps the
// first refusal set for a combination.
void HotKeys::refuseGrab(std::uint16_t keyCode, ModifierSet modifiers, GrabResult refusal) {
    refusal.hotKey.reset();
    refusals_.try_emplace({keyCode, modifiers}, refusal);
}

bool HotKeys::press(std::uint16_t keyCode, ModifierSet modifiers) {
    return send(HotKeyEventKind::pressed, keyCode, modifiers);
}

bool HotKeys::release(std::uint16_t keyCode, ModifierSet modifiers) {
    return send(HotKeyEventKind::released, keyCode, modifiers);
}

// Every handler gets the event, with the id given when the combination was grabbed.
bool HotKeys::send(HotKeyEventKind kind, std::uint16_t keyCode, ModifierSet modifiers) {
    const Registration* registration = find(keyCode, modifiers);
    if (!registration)
        return false;
    platform::dispatch(handlers_, {kind, registration->id});
    return true;
}

// This is a linear scan. grabHotKey never lets a combination be held twice, so the first match is
// the only one.
const HotKeys::Registration* HotKeys::find(std::uint16_t keyCode, ModifierSet modifiers) const {
    for (const auto& [ref, registration] : hotKeys_)
        if (registration.combination == Combination{keyCode, modifiers})
            return &registration;
    return nullptr;
}

} // namespace orvane::sim
