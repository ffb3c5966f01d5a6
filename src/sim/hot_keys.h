// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/hot_keys.h"

#include <map>
#include <utility>

namespace orvane::sim {

// Grabbed combinations and handlers; a test presses and releases combinations.
class HotKeys final : public platform::HotKeys {
public:
    platform::Subscription addHandler(HotKeyHandler handler) override;
    GrabResult grabHotKey(std::uint16_t keyCode, ModifierSet modifiers, HotKeyID id) override;
    void releaseHotKey(HotKeyRef hotKey) override;

    // Grabbing this combination gets the given refusal, as from another client's grab.
    void refuseGrab(std::uint16_t keyCode, ModifierSet modifiers, GrabResult refusal);

    // Sends the event of a grabbed combination; false when nothing is grabbed for it.
    bool press(std::uint16_t keyCode, ModifierSet modifiers);
    bool release(std::uint16_t keyCode, ModifierSet modifiers);

    bool isRegistered(std::uint16_t keyCode, ModifierSet modifiers) const {
        return find(keyCode, modifiers) != nullptr;
    }
    std::size_t registrationCount() const { return hotKeys_.size(); }
    std::size_t handlerCount() const { return handlers_.size(); }

private:
    using Combination = std::pair<std::uint16_t, ModifierSet>;
    struct Registration {
        Combination combination;
        HotKeyID id;
    };
    const Registration* find(std::uint16_t keyCode, ModifierSet modifiers) const;
    bool send(HotKeyEventKind kind, std::uint16_t keyCode, ModifierSet modifiers);

    std::map<HotKeyRef, Registration> hotKeys_;
    platform::HotKeyHandlers handlers_;
    std::map<Combination, GrabResult> refusals_;
    HotKeyRef nextRef_ = 1;
};

} // namespace orvane::sim
