// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// In-memory input sources: fixed sources and layouts that a test sets up, a count of the
// translations asked for, and change notifications that fire only when the test says so.

#include "platform/input_sources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::sim {

// A key layout as plain data. A key code with no text fails to translate.
struct KeyLayout {
    // The text of each key code without modifiers.
    std::map<std::uint16_t, std::string> keys;
    // The text under a set of modifiers; a missing entry shows the key's plain text.
    std::map<std::pair<std::uint16_t, ModifierSet>, std::string> modified;
};

class InputSources final : public platform::InputSources {
public:
    InputSources();

    // Adds an enabled source, without layout data when no layout is given (an input method),
    // and returns its reference. The first one added becomes the current one.
    std::string addSource(platform::InputSourceProperties properties,
                          std::optional<KeyLayout> layout);
    // The source stays known (its layout data can still be read) but is no longer enabled.
    void disableSource(const std::string& reference);
    void setLayout(const std::string& reference, std::optional<KeyLayout> layout);
    void setCurrent(std::optional<std::string> reference) { current_ = std::move(reference); }
    void setCurrentASCIICapable(std::optional<std::string> reference) {
        currentASCIICapable_ = std::move(reference);
    }
    void failSourceList(bool fail) { failSourceList_ = fail; }

    // The desktop's notifications, as if the user had changed something.
    void fireSelectedChanged() { notifySelectedChanged(); }
    void fireEnabledChanged() { notifyEnabledChanged(); }

    // Translations made through any layout data handed out so far.
    int translations() const { return record_->translations; }
    const std::vector<ModifierSet>& translatedStates() const { return record_->states; }

    std::optional<platform::InputSourceProperties> currentKeyboardLayoutInputSource() override;
    std::optional<platform::InputSourceProperties>
    currentASCIICapableKeyboardInputSource() override;
    std::optional<std::vector<platform::InputSourceProperties>> enabledInputSources() override;
    std::shared_ptr<const platform::KeyLayoutData>
    unicodeKeyLayoutData(const std::string& reference) override;

    struct TranslationRecord {
        int translations = 0;
        std::vector<ModifierSet> states;
    };

private:
    struct Source {
        platform::InputSourceProperties properties;
        std::optional<KeyLayout> layout;
        bool enabled = true;
    };

    std::optional<platform::InputSourceProperties>
    propertiesOf(const std::optional<std::string>& reference) const;

    std::map<std::string, Source> sources_;
    std::vector<std::string> order_;
    std::optional<std::string> current_;
    std::optional<std::string> currentASCIICapable_;
    bool failSourceList_ = false;
    std::shared_ptr<TranslationRecord> record_;
};

} // namespace orvane::sim
