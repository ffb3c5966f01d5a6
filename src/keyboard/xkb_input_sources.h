// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/input_sources.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xkbcommon/xkbcommon.h>

namespace orvane {

// The rules names a keymap is built from, as setxkbmap and the X server's _XKB_RULES_NAMES give
// them: comma-separated layouts ("us,de") and their variants (",nodeadkeys"). Empty names take
// the defaults of xkbcommon (the XKB_DEFAULT_* variables, else evdev, pc105, us).
struct XkbRuleNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;
};

using XkbContextPtr = std::shared_ptr<xkb_context>;
using XkbKeymapPtr = std::shared_ptr<xkb_keymap>;

XkbContextPtr makeXkbContext();
// Null when xkbcommon cannot compile a keymap from the names.
XkbKeymapPtr makeXkbKeymap(xkb_context* context, const XkbRuleNames& names);

// The layouts of one XKB keymap as input sources: every layout of the keymap is enabled, the
// selected one is the keymap's current group. A layout's id is its name and variant from the
// rules names ("de(nodeadkeys)"); its layout data is the keymap it belongs to when asked for,
// so nothing refers to a keymap after it was replaced. Translation uses a fresh state with
// NumLock on, shift as shift and option as the third level (AltGr).
class XkbInputSources : public platform::InputSources {
public:
    // No keymap yet: no current source and no enabled ones until one is set.
    XkbInputSources();
    // A keymap compiled from the names; without one it answers nothing.
    explicit XkbInputSources(const XkbRuleNames& names);

    // Takes a new keymap and the names it was made from. Observers hear that the enabled
    // sources changed unless the keymap and its names are what they were, and before that that
    // the selection changed when another source is now selected.
    void setKeymap(XkbKeymapPtr keymap, const XkbRuleNames& names);
    // Selects the layout with this index (the XKB group); indices past the last layout wrap.
    void selectLayout(xkb_layout_index_t layout);
    xkb_context* context() const { return context_.get(); }

    std::optional<platform::InputSourceProperties> currentKeyboardLayoutInputSource() override;
    std::optional<platform::InputSourceProperties>
    currentASCIICapableKeyboardInputSource() override;
    std::optional<std::vector<platform::InputSourceProperties>> enabledInputSources() override;
    std::shared_ptr<const platform::KeyLayoutData>
    unicodeKeyLayoutData(const std::string& reference) override;

private:
    struct Layout {
        std::string id;
        std::string name;
        bool isASCIICapable = false;
        std::string reference;
    };

    std::vector<Layout> layoutsOf(xkb_keymap* keymap, const XkbRuleNames& names) const;
    platform::InputSourceProperties properties(xkb_layout_index_t layout) const;
    xkb_layout_index_t wrapped(xkb_layout_index_t layout) const;

    XkbContextPtr context_;
    XkbKeymapPtr keymap_;
    std::string keymapText_;
    std::vector<Layout> layouts_;
    xkb_layout_index_t selected_ = 0;
};

} // namespace orvane
