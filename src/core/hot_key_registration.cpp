// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/orvane_state.h"
#include "support/log.h"

#include <algorithm>
#include <string>
#include <utility>

namespace orvane {

void OrvaneState::registerStoredShortcuts() {
    loadShortcuts_([weak = weak_from_this()](std::vector<AppShortcutSendable> loaded) {
        if (auto state = weak.lock())
            state->registerLoadedShortcuts(std::move(loaded));
    });
}

// The load's copies were read before it arrived: a row recorded or cleared meanwhile keeps its
// newer copy and its current registration (or none), else a cleared shortcut would fire again
// and a replaced registration would leak the older hot key.
void OrvaneState::registerLoadedShortcuts(std::vector<AppShortcutSendable> loaded) {
    loadPending_ = false;
    const auto changed = std::exchange(changedWhileLoading_, {});
    for (auto& row : loaded)
        if (const auto newer = changed.find(row.persistentIdentifier); newer != changed.end())
            row = newer->second;
    for (const auto& [id, row] : changed)
        if (std::ranges::find(loaded, id, &AppShortcutSendable::persistentIdentifier) ==
            loaded.end())
            loaded.push_back(row);
    appShortcuts.set(std::move(loaded));
    for (const auto& shortcut : appShortcuts.get()) {
        if (!shortcut.holdsShortcut() || changed.contains(shortcut.persistentIdentifier))
            continue;
        const auto registration =
            registerHotKey(shortcut.keyCode, shortcut.sigIG, shortcut.modifierFlags());
        shortcutRefs.modify(
            [&](auto& refs) { refs[shortcut.persistentIdentifier] = registration; });
    }
}

namespace {

// The number that "Hotkey Register Status" shows: 0 for a granted grab, the X error code
// negated for a refused one, and for the refusals without an X error the numbers that the log
// has always shown for them, so that old and new logs read alike.
std::int32_t registerStatus(const GrabResult& result) {
    switch (result.outcome) {
    case GrabResult::Outcome::granted:
        return 0;
    case GrabResult::Outcome::heldElsewhere:
        return -static_cast<std::int32_t>(result.xError);
    case GrabResult::Outcome::alreadyHeld:
        return -9878;
    case GrabResult::Outcome::noSuchKey:
        return -50;
    case GrabResult::Outcome::noConnection:
        return -256;
    }
    return -1;
}

// Why the X server or Orvane refused the grab, for the same line of the log; nothing for a
// granted grab.
std::string refusalReason(const GrabResult& result) {
    switch (result.outcome) {
    case GrabResult::Outcome::granted:
        return {};
    case GrabResult::Outcome::heldElsewhere:
        if (result.xError == GrabResult::badAccess)
            return " (another program holds this combination)";
        return " (the X server refused the key grab with X error " + std::to_string(result.xError) +
               ")";
    case GrabResult::Outcome::alreadyHeld:
        return " (another shortcut of Orvane holds this combination)";
    case GrabResult::Outcome::noSuchKey:
        return " (the keyboard has no key with this key code)";
    case GrabResult::Outcome::noConnection:
        return " (the connection to the X server is gone)";
    }
    return {};
}

} // namespace

HotKeyRegistration OrvaneState::registerHotKey(std::uint16_t keyCode, std::uint32_t signature,
                                               ModifierFlags flags) {
    auto& hotKeys = platform::current().hotKeys;
    const ModifierSet modifiers = ModifierTransformer().carbonFlags(flags);
    HotKeyRegistration registration;
    registration.handlerRef = std::make_shared<platform::Subscription>(
        hotKeys.addHandler([weak = weak_from_this()](const HotKeyEvent& event) {
            auto state = weak.lock();
            return state ? state->hotKeyEventHandler(event) : HotKeyEventResult::notHandled;
        }));
    const GrabResult result = hotKeys.grabHotKey(keyCode, modifiers, {signature, keyCode});
    registration.hotKeyRef = result.hotKey;
    registration.grabResult = result;
    log::appLogger().info("Hotkey Register Status: %d%s", registerStatus(result),
                          refusalReason(result));
    return registration;
}

// The copy also goes into the loaded list, so a shortcut recorded while Orvane runs fires at
// once, also for a row that the start-up load did not see.
void OrvaneState::registerShortcut(const AppShortcutSendable& shortcut) {
    unregisterHotKey(shortcut);
    const auto registration =
        registerHotKey(shortcut.keyCode, shortcut.sigIG, shortcut.modifierFlags());
    shortcutRefs.modify([&](auto& refs) { refs[shortcut.persistentIdentifier] = registration; });
    appShortcuts.modify([&](auto& list) {
        const auto same = std::find_if(list.begin(), list.end(), [&](const auto& row) {
            return row.persistentIdentifier == shortcut.persistentIdentifier;
        });
        if (same != list.end())
            *same = shortcut;
        else
            list.push_back(shortcut);
    });
}

// Recording and clearing both come through here first, so this is where a change made while the
// start-up load is pending is noted.
void OrvaneState::unregisterHotKey(const AppShortcutSendable& shortcut) {
    log::viewModelLogger().info("Unregister Hotkey");
    if (loadPending_)
        changedWhileLoading_[shortcut.persistentIdentifier] = shortcut;
    auto& hotKeys = platform::current().hotKeys;
    const auto found = shortcutRefs.get().find(shortcut.persistentIdentifier);
    if (found != shortcutRefs.get().end()) {
        if (found->second.hotKeyRef)
            hotKeys.releaseHotKey(*found->second.hotKeyRef);
        if (found->second.handlerRef)
            found->second.handlerRef->reset();
    }
    shortcutRefs.modify([&](auto& refs) { refs.erase(shortcut.persistentIdentifier); });
}

// Runs for every event of every registered combination. The action runs only at the release,
// later on the main queue; answering handled keeps the other handlers from queueing it again.
// An event without an identifier is left to the other handlers. The release's "triggered" line
// is written after its action, so that writing it does not delay the window's move.
HotKeyEventResult OrvaneState::hotKeyEventHandler(const HotKeyEvent& event) {
    const HotKeyID id = event.hotKeyID.value_or(HotKeyID{});
    const std::string triggered = "Hot key with ID " + std::to_string(id.id) + " and signature " +
                                  std::to_string(id.signature) + " was triggered!";
    if (!event.hotKeyID || event.kind != HotKeyEventKind::released)
        platform::current().systemLog.write(triggered);
    if (!event.hotKeyID)
        return HotKeyEventResult::notHandled;
    if (event.kind == HotKeyEventKind::released) {
        platform::current().mainQueue.post(
            [weak = weak_from_this(), signature = id.signature, triggered] {
                if (auto state = weak.lock())
                    state->handleHotKey(signature);
                platform::current().systemLog.write(triggered);
            });
    } else {
        log::appLogger().info("Hotkey pressed");
    }
    return HotKeyEventResult::handled;
}

} // namespace orvane
