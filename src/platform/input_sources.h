// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/modifiers.h"
#include "platform/subscribers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

// What the desktop reports about one text input source (on X11, one XKB layout of the keymap).
// A Boolean the desktop does not report reads as false, a string as absent.
struct InputSourceProperties {
    std::optional<std::string> id;
    std::optional<std::string> modeID;
    bool isASCIICapable = false;
    bool isEnableCapable = false;
    bool isSelectCapable = false;
    bool isEnabled = false;
    bool isSelected = false;
    std::optional<std::string> localizedName;
    // The service's own name for the source, meaningful only to the service; it finds the
    // source's layout data again by it.
    std::string reference;
};

// The key layout of one source as it is at the moment it was asked for.
class KeyLayoutData {
public:
    virtual ~KeyLayoutData() = default;
    // The UTF-8 text the key shows with the given modifiers (shift and alt only), possibly
    // empty; nothing when the layout cannot translate the key code.
    virtual std::optional<std::string> translate(std::uint16_t keyCode,
                                                 ModifierSet modifiers) const = 0;
};

class InputSourceObserver {
public:
    virtual ~InputSourceObserver() = default;
    virtual void selectedKeyboardInputSourceChanged() = 0;
    virtual void enabledKeyboardInputSourcesChanged() = 0;
};

// The user's text input sources. Observers are called on the thread that feeds the service its
// desktop events (the main thread in the application).
class InputSources {
public:
    virtual ~InputSources() = default;

    // The observer is told of changes while the subscription lives.
    Subscription addObserver(InputSourceObserver& observer) { return observers_.add(&observer); }

    virtual std::optional<InputSourceProperties> currentKeyboardLayoutInputSource() = 0;
    virtual std::optional<InputSourceProperties> currentASCIICapableKeyboardInputSource() = 0;
    // The enabled sources in the desktop's order; nothing when they cannot be read.
    virtual std::optional<std::vector<InputSourceProperties>> enabledInputSources() = 0;
    // Looked up afresh on every call; null when the source has no layout data (any more).
    virtual std::shared_ptr<const KeyLayoutData>
    unicodeKeyLayoutData(const std::string& reference) = 0;

protected:
    void notifySelectedChanged() {
        observers_.forEach(
            [](InputSourceObserver* observer) { observer->selectedKeyboardInputSourceChanged(); });
    }
    void notifyEnabledChanged() {
        observers_.forEach(
            [](InputSourceObserver* observer) { observer->enabledKeyboardInputSourcesChanged(); });
    }

private:
    Subscribers<InputSourceObserver*> observers_;
};

} // namespace orvane::platform
