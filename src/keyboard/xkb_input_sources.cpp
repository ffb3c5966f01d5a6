// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/xkb_input_sources.h"

#include "keyboard/x_key_codes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace orvane {
namespace {

// A plain loop: Clang 14 cannot compile std::views::split of GCC 12's library.
std::vector<std::string> splitAtCommas(const std::string& text) {
    // Splits at every comma and keeps empty parts, so ",nodeadkeys" gives {"", "nodeadkeys"} and
    // part i still lines up with layout i. An empty text gives no parts at all rather than one
    // empty part.
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    std::string::size_type start = 0;
    for (auto comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // The text after the last comma is the final part, or the whole text when there is no comma. A
    // trailing comma therefore adds an empty final part.
    parts.push_back(text.substr(start));
    return parts;
}

// A given name wins; otherwise a set, non-empty environment variable; otherwise the fallback. An
// empty variable counts as unset.
std::string nameOrDefault(const std::string& name, const char* variable, const char* fallback) {
    if (!name.empty())
        return name;
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

// The names xkbcommon compiles when it is given empty ones, so the layouts get their real ids.
XkbRuleNames withDefaults(const XkbRuleNames& names) {
    XkbRuleNames resolved = names;
    // The variant is looked up only when the layout is empty too, and a variant the caller gave is
    // kept. Rules, model and options pass through unresolved.
    if (names.layout.empty()) {
        resolved.layout = nameOrDefault({}, "XKB_DEFAULT_LAYOUT", "us");
        resolved.variant = nameOrDefault(names.variant, "XKB_DEFAULT_VARIANT", "");
    }
    return resolved;
}

// A dead key types nothing by itself; a key cap shows the accent it puts on the next letter.
struct DeadKey {
    xkb_keysym_t keysym;
    std::string_view accent;
};

// deadKeyAccent searches this table linearly. A dead keysym not listed here falls through to the
// key's UTF-8 text in translate.
constexpr DeadKey deadKeys[] = {
    {XKB_KEY_dead_grave, "`"},          {XKB_KEY_dead_acute, "\u00B4"},
    {XKB_KEY_dead_circumflex, "^"},     {XKB_KEY_dead_tilde, "~"},
    {XKB_KEY_dead_macron, "\u00AF"},    {XKB_KEY_dead_breve, "\u02D8"},
    {XKB_KEY_dead_abovedot, "\u02D9"},  {XKB_KEY_dead_diaeresis, "\u00A8"},
    {XKB_KEY_dead_abovering, "\u02DA"}, {XKB_KEY_dead_doubleacute, "\u02DD"},
    {XKB_KEY_dead_caron, "\u02C7"},     {XKB_KEY_dead_cedilla, "\u00B8"},
    {XKB_KEY_dead_ogonek, "\u02DB"},    {XKB_KEY_dead_iota, "\u037A"},
};

std::optional<std::string_view> deadKeyAccent(xkb_keysym_t keysym) {
    for (const DeadKey& deadKey : deadKeys)
        if (deadKey.keysym == keysym)
            return deadKey.accent;
    return std::nullopt;
}

// An ASCII-capable layout types every Latin letter without modifiers.
bool typesLatinLetters(xkb_keymap* keymap, xkb_layout_index_t layout) {
    // Holds one bit per lowercase letter, with bit 0 for a. A layout without q leaves bit 16 clear
    // and is not ASCII-capable.
    std::uint32_t letters = 0;
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
         ++key) {
        const xkb_keysym_t* keysyms = nullptr;
        // Only level 0 of each key in this layout counts, so a letter reached only with Shift or
        // AltGr does not set its bit.
        const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, 0, &keysyms);
        for (int index = 0; index < count; ++index)
            if (keysyms[index] >= XKB_KEY_a && keysyms[index] <= XKB_KEY_z)
                letters |= 1u << (keysyms[index] - XKB_KEY_a);
    }
    // (1u << 26) - 1 is the mask with bits 0 to 25 set, one for each letter a to z.
    return letters == (1u << 26) - 1;
}

// Shares the keymap, so the keymap stays alive for as long as this data is held, even after
// XkbInputSources replaces it.
class XkbLayoutData final : public platform::KeyLayoutData {
public:
    XkbLayoutData(XkbKeymapPtr keymap, xkb_layout_index_t layout)
        : keymap_(std::move(keymap)), layout_(layout) {}

    std::optional<std::string> translate(std::uint16_t keyCode,
                                         ModifierSet modifiers) const override {
        // The key is found by its XKB name in this keymap. A key with no levels in this layout
        // types nothing, so nothing is returned.
        const auto key = xKeyCodeForVirtualKey(keyCode, keymap_.get());
        if (!key || xkb_keymap_num_levels_for_key(keymap_.get(), *key, layout_) == 0)
            return std::nullopt;
        // A fresh state on each call keeps earlier translations' modifiers and group out. The
        // deleter unrefs it on every return path.
        const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(
            xkb_state_new(keymap_.get()), &xkb_state_unref);
        if (!state)
            return std::nullopt;
        // Shift and LevelThree go in as depressed and NumLock as locked. The layout is locked as
        // the group, so the key is read in this layout and no other.
        xkb_state_update_mask(state.get(), pressedModifiers(modifiers), 0,
                              modifierMask(XKB_MOD_NAME_NUM), 0, 0, layout_);
        // A dead key answers with its accent from the table instead of its UTF-8 text.
        if (const auto accent = deadKeyAccent(xkb_state_key_get_one_sym(state.get(), *key)))
            return std::string(*accent);
        // The buffer starts zeroed, and the result is read up to its first NUL.
        std::array<char, 64> text{};
        xkb_state_key_get_utf8(state.get(), *key, text.data(), text.size());
        return std::string(text.data());
    }

private:
    // Alt stands for the key's third level: that is where an X layout keeps the characters
    // that the shortcuts' option key shows.
    xkb_mod_mask_t pressedModifiers(ModifierSet modifiers) const {
        // Only shift and alt change the mask; any other modifier in the set is ignored.
        xkb_mod_mask_t mask = 0;
        if (modifiers.contains(Modifier::shift))
            mask |= modifierMask(XKB_MOD_NAME_SHIFT);
        if (modifiers.contains(Modifier::alt))
            mask |= modifierMask("LevelThree");
        return mask;
    }

    // By the virtual modifier's name, which the keymap maps to whichever real modifier it uses.
    xkb_mod_mask_t modifierMask(const char* name) const {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_.get(), name);
        // When the keymap lacks the named modifier, the mask is 0 and that modifier is simply not
        // applied.
        return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << index;
    }

    XkbKeymapPtr keymap_;
    xkb_layout_index_t layout_;
};

// setKeymap compares this full text form to tell whether a new keymap differs. It is empty when
// there is no keymap or the text could not be produced.
std::string keymapText(xkb_keymap* keymap) {
    if (!keymap)
        return {};
    // xkbcommon returns a malloc'd string, so std::free releases it.
    const std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    return text ? std::string(text.get()) : std::string();
}

} // namespace

XkbContextPtr makeXkbContext() {
    return XkbContextPtr(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
}

XkbKeymapPtr makeXkbKeymap(xkb_context* context, const XkbRuleNames& names) {
    if (!context)
        return nullptr;
    const xkb_rule_names rmlvo{names.rules.c_str(), names.model.c_str(), names.layout.c_str(),
                               names.variant.c_str(), names.options.c_str()};
    // A failed compile gives a shared_ptr that holds null.
    return XkbKeymapPtr(xkb_keymap_new_from_names(context, &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS),
                        &xkb_keymap_unref);
}

XkbInputSources::XkbInputSources() : context_(makeXkbContext()) {}

// Delegating first creates context_. The names are resolved before layoutsOf reads them, so the
// ids come from the real layout names.
XkbInputSources::XkbInputSources(const XkbRuleNames& names) : XkbInputSources() {
    const XkbRuleNames resolved = withDefaults(names);
    keymap_ = makeXkbKeymap(context_.get(), resolved);
    keymapText_ = keymapText(keymap_.get());
    layouts_ = layoutsOf(keymap_.get(), resolved);
}

std::vector<XkbInputSources::Layout> XkbInputSources::layoutsOf(xkb_keymap* keymap,
                                                                const XkbRuleNames& names) const {
    if (!keymap)
        return {};
    // The names are matched to the keymap's groups by position. With "us,de" and ",nodeadkeys",
    // group 0 gets the id "us" and group 1 gets "de(nodeadkeys)".
    const auto layoutNames = splitAtCommas(names.layout);
    const auto variants = splitAtCommas(names.variant);
    std::vector<Layout> layouts;
    for (xkb_layout_index_t index = 0; index < xkb_keymap_num_layouts(keymap); ++index) {
        const char* description = xkb_keymap_layout_get_name(keymap, index);
        Layout layout;
        layout.name = description ? description : "";
        if (index < layoutNames.size() && !layoutNames[index].empty()) {
            layout.id = layoutNames[index];
            if (index < variants.size() && !variants[index].empty())
                layout.id += "(" + variants[index] + ")";
        } else {
            // The names may lag behind the keymap for a moment while the server changes both.
            layout.id = layout.name.empty() ? "layout" + std::to_string(index + 1) : layout.name;
        }
        layout.isASCIICapable = typesLatinLetters(keymap, index);
        // The index prefix, as in "1:de(nodeadkeys)", keeps references distinct when two groups
        // share an id.
        layout.reference = std::to_string(index) + ":" + layout.id;
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

void XkbInputSources::setKeymap(XkbKeymapPtr keymap, const XkbRuleNames& names) {
    auto layouts = layoutsOf(keymap.get(), names);
    auto text = keymapText(keymap.get());
    // Only the ids and the keymap text are compared. When both match, nothing is replaced and no
    // observer hears anything.
    const auto sameIDs = std::ranges::equal(layouts, layouts_, {}, &Layout::id, &Layout::id);
    if (sameIDs && text == keymapText_)
        return;
    // This is taken before the swap, so a selection whose id changes is noticed afterwards.
    const auto before = currentKeyboardLayoutInputSource();
    keymap_ = std::move(keymap);
    keymapText_ = std::move(text);
    layouts_ = std::move(layouts);
    // The old selection is wrapped into the new count: index 2 with two layouts becomes 0.
    selected_ = wrapped(selected_);
    const auto after = currentKeyboardLayoutInputSource();
    // Selection observers hear of a change before enabled-source observers do.
    if ((before ? before->id : std::nullopt) != (after ? after->id : std::nullopt))
        notifySelectedChanged();
    notifyEnabledChanged();
}

void XkbInputSources::selectLayout(xkb_layout_index_t layout) {
    // Wraps the index: with three layouts, 4 selects index 1. Re-selecting the current layout
    // notifies no one.
    const xkb_layout_index_t index = wrapped(layout);
    if (index == selected_)
        return;
    selected_ = index;
    notifySelectedChanged();
}

xkb_layout_index_t XkbInputSources::wrapped(xkb_layout_index_t layout) const {
    // With no layouts it gives 0, which avoids a modulo by zero.
    return layouts_.empty() ? 0 : static_cast<xkb_layout_index_t>(layout % layouts_.size());
}

platform::InputSourceProperties XkbInputSources::properties(xkb_layout_index_t layout) const {
    // The index must be below layouts_.size(). The callers check for emptiness or loop within
    // bounds.
    const Layout& source = layouts_[layout];
    return {
        .id = source.id,
        .modeID = std::nullopt,
        .isASCIICapable = source.isASCIICapable,
        .isEnableCapable = true,
        .isSelectCapable = true,
        .isEnabled = true,
        .isSelected = layout == selected_,
        .localizedName = source.name,
        .reference = source.reference,
    };
}

std::optional<platform::InputSourceProperties> XkbInputSources::currentKeyboardLayoutInputSource() {
    if (layouts_.empty())
        return std::nullopt;
    return properties(selected_);
}

std::optional<platform::InputSourceProperties>
XkbInputSources::currentASCIICapableKeyboardInputSource() {
    if (layouts_.empty())
        return std::nullopt;
    // Prefers the selected layout; otherwise takes the first ASCII-capable layout in group order.
    if (layouts_[selected_].isASCIICapable)
        return properties(selected_);
    for (xkb_layout_index_t index = 0; index < layouts_.size(); ++index)
        if (layouts_[index].isASCIICapable)
            return properties(index);
    return std::nullopt;
}

std::optional<std::vector<platform::InputSourceProperties>> XkbInputSources::enabledInputSources() {
    // With no keymap this is an empty vector, not nothing.
    std::vector<platform::InputSourceProperties> sources;
    for (xkb_layout_index_t index = 0; index < layouts_.size(); ++index)
        sources.push_back(properties(index));
    return sources;
}

std::shared_ptr<const platform::KeyLayoutData>
XkbInputSources::unicodeKeyLayoutData(const std::string& reference) {
    for (xkb_layout_index_t index = 0; index < layouts_.size(); ++index)
        if (layouts_[index].reference == reference)
            return std::make_shared<XkbLayoutData>(keymap_, index);
    return nullptr;
}

} // namespace orvane
