// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/input_sources.h"

namespace orvane::sim {
namespace {

// This is the layout data that unicodeKeyLayoutData hands out. It holds its own copy of the
// layout, so a later setLayout leaves data already handed out unchanged. The record is shared with
// the InputSources, so every copy adds to one count.
class TableLayoutData final : public platform::KeyLayoutData {
public:
    TableLayoutData(KeyLayout layout, std::shared_ptr<InputSources::TranslationRecord> record)
        : layout_(std::move(layout)), record_(std::move(record)) {}

    std::optional<std::string> translate(std::uint16_t keyCode,
                                         ModifierSet modifiers) const override {
        // Each call is counted, including one that finds no text.
        ++record_->translations;
        record_->states.push_back(modifiers);
        // A modifier-specific entry wins. With keys {0: "a"} and modified {(0, shift): "A"}, shift
        // gives "A" and any other set gives "a".
        if (const auto modified = layout_.modified.find({keyCode, modifiers});
            modified != layout_.modified.end())
            return modified->second;
        if (const auto plain = layout_.keys.find(keyCode); plain != layout_.keys.end())
            return plain->second;
        return std::nullopt;
    }

private:
    KeyLayout layout_;
    std::shared_ptr<InputSources::TranslationRecord> record_;
};

} // namespace

InputSources::InputSources() : record_(std::make_shared<TranslationRecord>()) {}

std::string InputSources::addSource(platform::InputSourceProperties properties,
                                    std::optional<KeyLayout> layout) {
    // Sources are never removed, so numbering by count keeps references unique: the first is
    // "sim-source-1".
    const std::string reference = "sim-source-" + std::to_string(order_.size() + 1);
    properties.reference = reference;
    sources_[reference] = {std::move(properties), std::move(layout)};
    order_.push_back(reference);
    // This only fills an empty current_, so after setCurrent(std::nullopt) the next source added
    // becomes current.
    if (!current_)
        current_ = reference;
    return reference;
}

void InputSources::disableSource(const std::string& reference) {
    // at throws std::out_of_range for an unknown reference.
    sources_.at(reference).enabled = false;
}

void InputSources::setLayout(const std::string& reference, std::optional<KeyLayout> layout) {
    sources_.at(reference).layout = std::move(layout);
}

std::optional<platform::InputSourceProperties>
InputSources::propertiesOf(const std::optional<std::string>& reference) const {
    if (!reference)
        return std::nullopt;
    const auto source = sources_.find(*reference);
    if (source == sources_.end())
        return std::nullopt;
    auto properties = source->second.properties;
    // Selection follows current_ only; the ASCII-capable choice never marks a source selected.
    properties.isSelected = reference == current_;
    return properties;
}

std::optional<platform::InputSourceProperties> InputSources::currentKeyboardLayoutInputSource() {
    return propertiesOf(current_);
}

std::optional<platform::InputSourceProperties>
InputSources::currentASCIICapableKeyboardInputSource() {
    return propertiesOf(currentASCIICapable_);
}

std::optional<std::vector<platform::InputSourceProperties>> InputSources::enabledInputSources() {
    if (failSourceList_)
        return std::nullopt;
    std::vector<platform::InputSourceProperties> enabled;
    // Sources come in order of addition. The dereference holds because every reference in order_
    // is a key of sources_.
    for (const auto& reference : order_)
        if (sources_.at(reference).enabled)
            enabled.push_back(*propertiesOf(reference));
    return enabled;
}

std::shared_ptr<const platform::KeyLayoutData>
InputSources::unicodeKeyLayoutData(const std::string& reference) {
    const auto source = sources_.find(reference);
    // An unknown reference and a source added without a layout both give null.
    if (source == sources_.end() || !source->second.layout)
        return nullptr;
    return std::make_shared<TableLayoutData>(*source->second.layout, record_);
}

} // namespace orvane::sim
