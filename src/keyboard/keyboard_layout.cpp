// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/keyboard_layout.h"

namespace orvane {
namespace {

// Key codes 0 to 127 are the ones a layout maps; 1000 stands for no key at all.
constexpr std::uint16_t mappedKeyCodeCount = 128;

// An absent properties value stays absent. Otherwise it is converted with InputSource::from.
std::optional<InputSource>
inputSourceOf(const std::optional<platform::InputSourceProperties>& properties) {
    if (!properties)
        return std::nullopt;
    return InputSource::from(*properties);
}

} // namespace

KeyboardLayout::KeyboardLayout(platform::InputSources& inputSources,
                               NotificationCenter& notificationCenter)
    : inputSourceService_(inputSources), notificationCenter_(notificationCenter) {
    // Both current sources are read before the enabled ones are fetched.
    currentKeyboardLayoutInputSource_ =
        inputSourceOf(inputSourceService_.currentKeyboardLayoutInputSource());
    currentASCIICapableInputSource_ =
        inputSourceOf(inputSourceService_.currentASCIICapableKeyboardInputSource());
    fetchInputSources();
    // The current layout is mapped separately because it may be missing from the enabled list, or
    // that list may not have been available.
    if (currentKeyboardLayoutInputSource_)
        mapKeyCodes(*currentKeyboardLayoutInputSource_);
    // The subscription starts only after the initial state is complete.
    inputSourceChanges_ = inputSourceService_.addObserver(*this);
}

std::optional<std::string> KeyboardLayout::currentCharacter(std::uint16_t keyCode,
                                                            ModifierSet modifiers) const {
    // Reads the selected source under the lock. It then asks the service for layout data on every
    // call; nothing is cached here.
    const std::optional<InputSource> current = currentKeyboardLayoutInputSource();
    if (!current)
        return std::nullopt;
    const auto layout = inputSourceService_.unicodeKeyLayoutData(current->source);
    if (!layout)
        return std::nullopt;
    return layoutCharacter(*layout, keyCode, modifiers);
}

std::optional<std::string> KeyboardLayout::layoutCharacter(const platform::KeyLayoutData& layout,
                                                           std::uint16_t keyCode,
                                                           ModifierSet modifiers) {
    // A key code in the special table returns its fixed display string before the layout is
    // consulted. For example, code 123 gives the left arrow on every layout.
    if (const auto special = specialKey(keyCode))
        return std::string(displayString(*special));
    // Super and control never reach the layout.
    return layout.translate(keyCode, modifiers & (Modifier::shift | Modifier::alt));
}

// When the service returns no list, the previous list and maps stay as they were. This function
// never removes maps of sources that are no longer enabled.
void KeyboardLayout::fetchInputSources() {
    const auto enabled = inputSourceService_.enabledInputSources();
    if (!enabled)
        return;
    inputSources_.clear();
    for (const auto& properties : *enabled)
        inputSources_.push_back(InputSource::from(properties));
    for (const InputSource& source : inputSources_)
        mapKeyCodes(source);
}

// A source without layout data gets no new entry, and any map it already had is left as it was.
void KeyboardLayout::mapKeyCodes(const InputSource& source) {
    if (auto map = keyCodeMap(source))
        mappedKeyCodes_.insert_or_assign(source, std::move(*map));
}

std::optional<KeyCodeMap> KeyboardLayout::keyCodeMap(const InputSource& source) const {
    const auto layout = inputSourceService_.unicodeKeyLayoutData(source.source);
    if (!layout)
        return std::nullopt;
    KeyCodeMap map;
    // Each code from 0 to 127 is tried once, without modifiers. Special keys are matched by their
    // display string, so code 36 ("Return" lower-cases to "return") maps returnKey to 36. Passing
    // the code lets keyFromCharacter split keypad keys from their twins.
    for (std::uint16_t keyCode = 0; keyCode < mappedKeyCodeCount; ++keyCode) {
        const auto special = specialKey(keyCode);
        const auto text = special ? std::optional<std::string>(displayString(*special))
                                  : layout->translate(keyCode, {});
        if (!text)
            continue;
        // The lowest code that produces a key keeps it.
        if (const auto key = keyFromCharacter(*text, keyCode))
            map.try_emplace(*key, keyCode);
    }
    return map;
}

std::optional<InputSource> KeyboardLayout::currentKeyboardLayoutInputSource() const {
    // Only this field is guarded, which is why this getter alone may be called from other threads.
    const std::lock_guard guard(lock_);
    return currentKeyboardLayoutInputSource_;
}

void KeyboardLayout::selectedKeyboardInputSourceChanged() {
    const auto newSource = inputSourceOf(inputSourceService_.currentKeyboardLayoutInputSource());
    if (auto ascii = inputSourceOf(inputSourceService_.currentASCIICapableKeyboardInputSource()))
        currentASCIICapableInputSource_ = std::move(ascii);
    // Without a current source the previous one stays selected.
    if (!newSource)
        return;
    // An unchanged selection posts nothing and leaves the maps alone.
    const std::optional<InputSource> oldSource = currentKeyboardLayoutInputSource();
    if (newSource == oldSource)
        return;
    {
        // The lock is held only for the write. Mapping and posting happen outside it.
        const std::lock_guard guard(lock_);
        currentKeyboardLayoutInputSource_ = newSource;
    }
    if (!mappedKeyCodes_.contains(*newSource))
        mapKeyCodes(*newSource);
    // The selection notice is always posted before the key-code comparison. The key-code notice
    // needs a previous source to compare with.
    notificationCenter_.post(selectedKeyboardInputSourceChangedNotification);
    if (oldSource)
        notifyKeyCodesChanged(*oldSource, *newSource);
}

void KeyboardLayout::notifyKeyCodesChanged(const InputSource& oldSource,
                                           const InputSource& newSource) {
    const auto oldMap = mappedKeyCodes_.find(oldSource);
    const auto newMap = mappedKeyCodes_.find(newSource);
    // When either source has no map, for lack of layout data, no key-code notice is posted.
    if (oldMap == mappedKeyCodes_.end() || newMap == mappedKeyCodes_.end())
        return;
    // The maps are compared by value. The notice is posted only when some key sits at a different
    // code or the set of keys differs.
    if (oldMap->second != newMap->second)
        notificationCenter_.post(selectedKeyboardKeyCodesChangedNotification);
}

void KeyboardLayout::enabledKeyboardInputSourcesChanged() {
    // Clearing first drops maps of sources that are no longer enabled before everything is
    // remapped.
    mappedKeyCodes_.clear();
    fetchInputSources();
    if (const auto current = currentKeyboardLayoutInputSource())
        mapKeyCodes(*current);
    notificationCenter_.post(enabledKeyboardInputSourcesChangedNotification);
}

} // namespace orvane
