// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The values of window properties, read from the server's GetProperty replies: the EWMH lists,
// cardinals and windows, and the ICCCM texts and size hints.

#include "x11/applications.h"
#include "x11/xcb_reply.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace orvane::x11 {

using PropertyReply = Reply<xcb_get_property_reply>;

// The 32-bit items of a property of that type; nothing when the window lacks it, has it with
// another type, or is gone.
std::optional<std::vector<std::uint32_t>> items(PropertyReply& reply, xcb_atom_t type);
// The first 32-bit item of a property of that type.
std::optional<std::uint32_t> item(PropertyReply& reply, xcb_atom_t type);
// The bytes of an 8-bit property of any type, as a text.
std::optional<std::string> text(PropertyReply& reply);
// WM_CLASS: the instance name and the class name, each ending in a null.
std::optional<WindowClass> windowClass(PropertyReply& reply);
// WM_NORMAL_HINTS.
std::optional<xcb_size_hints_t> sizeHints(PropertyReply& reply);

} // namespace orvane::x11
