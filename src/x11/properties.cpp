// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/properties.h"

#include <cstring>

namespace orvane::x11 {

// xcb_get_property_value_length gives bytes, so a 48-byte format-32 value yields 12 items; any
// other type or format gives nothing.
std::optional<std::vector<std::uint32_t>> items(PropertyReply& reply, xcb_atom_t type) {
    if (!reply || reply->type != type || reply->format != 32)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return std::vector<std::uint32_t>(values, values + count);
}

std::optional<std::uint32_t> item(PropertyReply& reply, xcb_atom_t type) {
    const auto values = items(reply, type);
    // An empty list gives nothing rather than a zero.
    if (!values || values->empty())
        return std::nullopt;
    return values->front();
}

std::optional<std::string> text(PropertyReply& reply) {
    // Any 8-bit type but None is taken, byte for byte, with embedded nulls kept.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::optional<WindowClass> windowClass(PropertyReply& reply) {
    const auto value = text(reply);
    if (!value || reply->type != XCB_ATOM_STRING)
        return std::nullopt;
    // The instance name ends at the first null; the class name at the next, or at the end.
    const std::string instance(value->c_str());
    // For "xterm\0XTerm\0" the instance is "xterm" and rest is "XTerm\0", cut to "XTerm"; a value
    // with no null gives an empty class.
    const std::string rest =
        instance.size() < value->size() ? value->substr(instance.size() + 1) : std::string{};
    return WindowClass{instance, std::string(rest.c_str())};
}

std::optional<xcb_size_hints_t> sizeHints(PropertyReply& reply) {
    xcb_size_hints_t hints{};
    // A reply the ICCCM parser rejects gives nothing.
    if (!reply || !xcb_icccm_get_wm_size_hints_from_reply(&hints, reply.get()))
        return std::nullopt;
    return hints;
}

} // namespace orvane::x11
