// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tray_host.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <xcb/xcb.h>

namespace orvane::testing {
namespace {

// Read by hand: libxcb-icccm's parser reads past the end of an empty WM_CLASS.
std::pair<std::string, std::string> windowClass(xcb_connection_t* c, xcb_window_t window) {
    // Asks for up to 256 32-bit units of STRING. An absent property gives an empty value, and so
    // two empty names.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
    if (!reply)
        return {};
    const std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                            std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    // The instance name ends at the first null, the class name at the next or at the end.
    const std::string instance(value.c_str());
    // "xlogo\0XLogo\0" gives the instance "xlogo" and the class "XLogo". A value without a null
    // gives the whole value as the instance and an empty class.
    const std::string rest =
        instance.size() < value.size() ? value.substr(instance.size() + 1) : std::string{};
    return {instance, std::string(rest.c_str())};
}

// The IDs are copied before the reply is freed, since the children array lies inside it. Gives an
// empty list when the query fails.
std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return {};
    const auto* first = xcb_query_tree_children(tree);
    std::vector<xcb_window_t> list(first, first + xcb_query_tree_children_length(tree));
    std::free(tree);
    return list;
}

// The geometry gives the size, and translating the window's 0,0 to the root gives its place on the
// screen however deeply it is nested. Gives nothing unless both replies came.
std::optional<Rect> rootArea(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    std::optional<Rect> area;
    if (geometry && place)
        area = Rect{{double(place->dst_x), double(place->dst_y)},
                    {double(geometry->width), double(geometry->height)}};
    std::free(geometry);
    std::free(place);
    return area;
}

// XCB_MAP_STATE_VIEWABLE needs the window and all its ancestors mapped.
bool viewable(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return shown;
}

} // namespace

// Compares the instance name only, not the class.
bool isWindowOf(xcb_connection_t* connection, xcb_window_t window, std::string_view instance) {
    return windowClass(connection, window).first == instance;
}

// Tries to grab the keyboard for a never-mapped 1x1 input-only window. Only ALREADY_GRABBED counts
// as held. A successful grab is released at once, and any other status counts as not held. The
// flush sends the release and the window's destruction without waiting.
bool keyboardHeldByAnotherClient(xcb_connection_t* c, xcb_window_t root) {
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_grab_keyboard_reply_t* grab = xcb_grab_keyboard_reply(
        c,
        xcb_grab_keyboard(c, 0, probe, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool held = grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    std::free(grab);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return held;
}

// Walks the whole window tree depth first from the root using an explicit stack. A window is in
// the tray once any ancestor has the class "trayer", so the trayer window itself never matches.
// Gives the first viewable window with that instance whose place is known.
std::optional<FoundWindow> findTrayIcon(xcb_connection_t* c, xcb_window_t root,
                                        std::string_view instance) {
    std::vector<std::pair<xcb_window_t, bool>> pending{{root, false}};
    while (!pending.empty()) {
        const auto [window, inTray] = pending.back();
        pending.pop_back();
        const auto names = windowClass(c, window);
        if (inTray && names.first == instance && viewable(c, window))
            if (const auto area = rootArea(c, root, window))
                return FoundWindow{window, *area};
        for (const xcb_window_t child : children(c, window))
            pending.emplace_back(child, inTray || names.second == "trayer");
    }
    return std::nullopt;
}

// Only top-level windows count, and only those that are override-redirect and viewable. Windows
// that isOrvaneWindow accepts are skipped, and of the rest only those over 100 pixels in both
// directions are kept.
std::vector<FoundWindow> findHostMenus(xcb_connection_t* c, xcb_window_t root) {
    std::vector<FoundWindow> menus;
    for (const xcb_window_t window : children(c, root)) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool popup = attributes && attributes->override_redirect &&
                           attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!popup || isOrvaneWindow(c, window))
            continue;
        const auto area = rootArea(c, root, window);
        if (area && area->width() > 100 && area->height() > 100)
            menus.push_back({window, *area});
    }
    return menus;
}

// Only top-level viewable windows that isOrvaneWindow accepts and that are over 10 pixels in both
// directions are kept.
std::vector<FoundWindow> findOpenMenus(xcb_connection_t* c, xcb_window_t root) {
    std::vector<FoundWindow> menus;
    for (const xcb_window_t window : children(c, root)) {
        if (!isOrvaneWindow(c, window) || !viewable(c, window))
            continue;
        const auto area = rootArea(c, root, window);
        if (area && area->height() > 10 && area->width() > 10)
            menus.push_back({window, *area});
    }
    // Sorted by left edge, so index 0 is the leftmost menu. The order of menus sharing an edge is
    // unspecified.
    std::sort(menus.begin(), menus.end(), [](const FoundWindow& a, const FoundWindow& b) {
        return a.area.minX() < b.area.minX();
    });
    return menus;
}

} // namespace orvane::testing
