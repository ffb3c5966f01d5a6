// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "keyboard/xkb_input_sources.h"

#include <cstdint>
#include <memory>
#include <xcb/xcb.h>

namespace orvane::x11 {

// The X server's keyboard as input sources: the layouts of the core keyboard's keymap, named by
// the server's _XKB_RULES_NAMES, and its current group as the selected layout. The connection
// stays the caller's; its events reach this object through handleEvent, on the thread that
// reads the connection, which is also where observers hear of changes.
class X11InputSources final : public XkbInputSources {
public:
    // Reads the keymap and the group and asks for the keyboard's XKB events and the root
    // window's property changes (added to the root event mask the connection already has).
    // Null when the server offers no usable XKB; the connection stays usable either way.
    static std::unique_ptr<X11InputSources> create(xcb_connection_t* connection);

    // Takes one event of the connection. True when it was the keyboard's (an XKB event, or a
    // change of the layout names on the root window) and has been dealt with here.
    bool handleEvent(const xcb_generic_event_t* event);

private:
    X11InputSources(xcb_connection_t* connection, std::int32_t device, std::uint8_t firstEvent,
                    xcb_window_t root, xcb_atom_t rulesNames);

    bool handleXkbEvent(const xcb_generic_event_t* event);
    void readKeymap();
    void readGroup();
    XkbRuleNames readRuleNames() const;

    xcb_connection_t* connection_;
    std::int32_t device_;
    std::uint8_t firstEvent_;
    xcb_window_t root_;
    xcb_atom_t rulesNames_;
};

} // namespace orvane::x11
