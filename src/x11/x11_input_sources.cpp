// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/x11_input_sources.h"

#include "x11/xcb_reply.h"
#include "x11/xcb_xkb.h"
#include "x11/xkb_device.h"

#include <vector>
#include <xkbcommon/xkbcommon-x11.h>

namespace orvane::x11 {
namespace {

// New-keyboard and map notifications make everything be read again; state notifications carry the
// group.
constexpr std::uint16_t selectedEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                         XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                         XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
// Passed as both affectMap and map, so a map notification arrives when any of these keymap parts
// changes.
constexpr std::uint16_t keymapParts =
    XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
    XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
    XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
// Passed as affectState and stateDetails, so a state notification arrives only when the base,
// latched or locked group changes, not for modifier changes.
constexpr std::uint16_t groupParts =
    XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;

// The first bytes every XKB event shares: which kind it is and which device it is about.
struct XkbEventHeader {
    std::uint8_t responseType;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    // Sits at byte 8, after the 4-byte time, as in the wire layout that XKB events share.
    std::uint8_t deviceID;
};

// Keeps whatever the connection already listens to on the root window.
void listenToRootProperties(xcb_connection_t* connection, xcb_window_t root) {
    // The current mask is read so that PropertyChange is added to it; setting PropertyChange alone
    // would replace the mask this connection already selected on the root. When the read fails,
    // only PropertyChange is set.
    Reply<xcb_get_window_attributes_reply> attributes(connection,
                                                      xcb_get_window_attributes(connection, root));
    const std::uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

std::unique_ptr<X11InputSources> X11InputSources::create(xcb_connection_t* connection) {
    // Null here means the server offers no usable XKB, and nothing has been selected yet.
    const auto keyboard = coreXkbDevice(connection);
    if (!keyboard)
        return nullptr;
    const std::int32_t device = keyboard->id;
    const std::uint8_t firstEvent = keyboard->firstEvent;
    // The first screen's root is the one watched for layout names.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;

    const xcb_xkb_select_events_details_t details{
        .affectState = groupParts,
        .stateDetails = groupParts,
    };
    // A checked request, so requestError waits for the server. The root mask is changed only after
    // this succeeds, so a failure leaves the connection as it was.
    const auto selected =
        xcb_xkb_select_events_aux_checked(connection, static_cast<xcb_xkb_device_spec_t>(device),
                                          selectedEvents, 0, 0, keymapParts, keymapParts, &details);
    if (requestError(connection, selected))
        return nullptr;
    listenToRootProperties(connection, screen->root);

    // The constructor is private, hence new. The keymap is read before the group, so the group
    // picks among the layouts just read.
    std::unique_ptr<X11InputSources> sources(new X11InputSources(
        connection, device, firstEvent, screen->root, internAtom(connection, "_XKB_RULES_NAMES")));
    sources->readKeymap();
    sources->readGroup();
    return sources;
}

X11InputSources::X11InputSources(xcb_connection_t* connection, std::int32_t device,
                                 std::uint8_t firstEvent, xcb_window_t root, xcb_atom_t rulesNames)
    : connection_(connection), device_(device), firstEvent_(firstEvent), root_(root),
      rulesNames_(rulesNames) {}

bool X11InputSources::handleEvent(const xcb_generic_event_t* event) {
    if (!event)
        return false;
    // Masks off the SendEvent bit. All XKB events share one event code, firstEvent, and are told
    // apart by xkbType.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == firstEvent_)
        return handleXkbEvent(event);
    if (type != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // rulesNames_ is XCB_ATOM_NONE when interning failed; such a notification is not treated as a
    // layout-name change.
    if (property->window != root_ || property->atom != rulesNames_ || rulesNames_ == XCB_ATOM_NONE)
        return false;
    // setxkbmap names the layouts only after it has loaded their keymap.
    readKeymap();
    return true;
}

bool X11InputSources::handleXkbEvent(const xcb_generic_event_t* event) {
    // Only the leading fields that every XKB event shares are read through the header.
    const auto* header = reinterpret_cast<const XkbEventHeader*>(event);
    if (header->deviceID != device_)
        return false;
    switch (header->xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
        // A new keyboard or keymap can change which layouts exist, so the group is read again
        // after the keymap.
        readKeymap();
        readGroup();
        return true;
    case XCB_XKB_STATE_NOTIFY: {
        const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        selectLayout(state->group);
        return true;
    }
    default:
        return false;
    }
}

void X11InputSources::readKeymap() {
    // The keymap is compiled from the server's current device. The smart pointer unrefs it if
    // setKeymap is never reached.
    XkbKeymapPtr keymap(xkb_x11_keymap_new_from_device(context(), connection_, device_,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS),
                        &xkb_keymap_unref);
    // A keymap that cannot be read leaves the last good one in place.
    if (keymap)
        setKeymap(std::move(keymap), readRuleNames());
}

void X11InputSources::readGroup() {
    Reply<xcb_xkb_get_state_reply> state(
        connection_, xcb_xkb_get_state(connection_, static_cast<xcb_xkb_device_spec_t>(device_)));
    if (state)
        selectLayout(state->group);
}

// Five strings, each ending in a null: rules, model, layouts, variants, options.
XkbRuleNames X11InputSources::readRuleNames() const {
    if (rulesNames_ == XCB_ATOM_NONE)
        return {};
    // Reads at most 1024 32-bit units, that is 4 KiB, of type STRING.
    Reply<xcb_get_property_reply> reply(
        connection_,
        xcb_get_property(connection_, 0, root_, rulesNames_, XCB_ATOM_STRING, 0, 1024));
    if (!reply || reply->format != 8)
        return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits at each null and stops after five fields. Text after the last null without its own
    // terminator is dropped.
    for (std::size_t index = 0; index < length && fields.size() < 5; ++index) {
        if (text[index] != '\0')
            continue;
        fields.emplace_back(text + start, index - start);
        start = index + 1;
    }
    // Fields that are missing become empty strings. Example: "evdev\0pc105\0us\0" gives rules
    // "evdev", model "pc105" and layouts "us", with variants and options empty.
    fields.resize(5);
    return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

} // namespace orvane::x11
