// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "keyboard/input_source.h"
#include "keyboard/key.h"
#include "keyboard/modifier_transformer.h"
#include "platform/input_sources.h"
#include "support/notification_center.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane {

// Posted on the layout's notification center, with no object and no further information.
inline constexpr std::string_view selectedKeyboardInputSourceChangedNotification =
    "TarnwellSelectedKeyboardInputSourceChanged";
inline constexpr std::string_view enabledKeyboardInputSourcesChangedNotification =
    "TarnwellEnabledKeyboardInputSourcesChanged";
inline constexpr std::string_view selectedKeyboardKeyCodesChangedNotification =
    "TarnwellSelectedKeyboardKeyCodesChanged";

// Which key code produces each named key on one layout.
using KeyCodeMap = std::map<Key, std::uint16_t>;

// Follows the user's input sources: the selected keyboard layout, the enabled sources and the
// key-code map of each source with layout data. Lives on the main thread, where the input-source
// service also tells it of changes; currentKeyboardLayoutInputSource alone may be called from
// any thread.
class KeyboardLayout final : private platform::InputSourceObserver {
public:
    // Reads the current sources, maps the enabled ones and starts following changes.
    KeyboardLayout(platform::InputSources& inputSources, NotificationCenter& notificationCenter);
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    // The text the selected layout shows for the key, or nothing when it has none.
    std::optional<std::string> currentCharacter(std::uint16_t keyCode, ModifierSet modifiers) const;
    // Special keys show their fixed text; other keys are translated with shift and option only.
    static std::optional<std::string> layoutCharacter(const platform::KeyLayoutData& layout,
                                                      std::uint16_t keyCode, ModifierSet modifiers);

    void fetchInputSources();
    void mapKeyCodes(const InputSource& source);

    std::optional<InputSource> currentKeyboardLayoutInputSource() const;
    const std::optional<InputSource>& currentASCIICapableInputSource() const {
        return currentASCIICapableInputSource_;
    }
    const std::vector<InputSource>& inputSources() const { return inputSources_; }
    const std::unordered_map<InputSource, KeyCodeMap>& mappedKeyCodes() const {
        return mappedKeyCodes_;
    }

private:
    void selectedKeyboardInputSourceChanged() override;
    void enabledKeyboardInputSourcesChanged() override;
    void notifyKeyCodesChanged(const InputSource& oldSource, const InputSource& newSource);
    std::optional<KeyCodeMap> keyCodeMap(const InputSource& source) const;

    platform::InputSources& inputSourceService_;
    NotificationCenter& notificationCenter_;

    mutable std::mutex lock_; // guards currentKeyboardLayoutInputSource_
    std::optional<InputSource> currentKeyboardLayoutInputSource_;
    std::optional<InputSource> currentASCIICapableInputSource_;
    std::unordered_map<InputSource, KeyCodeMap> mappedKeyCodes_;
    std::vector<InputSource> inputSources_;
    // Last, so that the service stops telling this layout first.
    platform::Subscription inputSourceChanges_;
};

} // namespace orvane
