// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "probe_client.h"

#include "x11/desktop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>

namespace orvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

// xcb replies are allocated with malloc and must be released with free, so the deleter is
// std::free.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// A null reply from a failed request gives an empty pointer, which the callers test before use.
template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

// Holds when the position and the size each differ by at most one pixel.
bool near(const Rect& a, const Rect& b) {
    constexpr double pixel = 1.0;
    return std::abs(a.minX() - b.minX()) <= pixel && std::abs(a.minY() - b.minY()) <= pixel &&
           std::abs(a.width() - b.width()) <= pixel && std::abs(a.height() - b.height()) <= pixel;
}

} // namespace

// The connection's screen number selects the root; the EWMH atoms are set up once for every later
// property read.
ProbeClient::ProbeClient(const char* displayName) {
    connection_ = xcb_connect(displayName, &screenNumber_);
    // xcb_connect returns a connection object even on failure, and that object still has to be
    // disconnected.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw x11::ConnectionError("cannot open the X display \"" +
                                   std::string(displayName ? displayName : "") + "\"");
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Stops early if the setup lists fewer screens than the number asks for.
    for (int i = 0; i < screenNumber_ && screens.rem; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    if (!xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr)) {
        xcb_disconnect(connection_);
        throw x11::ConnectionError("cannot read the window manager atoms");
    }
}

ProbeClient::~ProbeClient() {
    xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(connection_);
}

// All requests for all windows go out before any reply is awaited, so the whole batch costs one
// round trip. Geometry gives the size and border, the translation gives the client's origin on the
// root, and _NET_FRAME_EXTENTS gives the decoration around it.
std::vector<std::optional<WindowFrame>> ProbeClient::read(const std::vector<WindowID>& windows) {
    struct Cookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t inside;
        xcb_get_property_cookie_t extents;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const WindowID window : windows) {
        const auto id = static_cast<xcb_window_t>(window);
        cookies.push_back({xcb_get_geometry(connection_, id),
                           xcb_translate_coordinates(connection_, id, root_, 0, 0),
                           xcb_ewmh_get_frame_extents(&ewmh_, id)});
    }
    std::vector<std::optional<WindowFrame>> frames;
    frames.reserve(windows.size());
    for (const Cookies& asked : cookies) {
        const auto geometry = owned(xcb_get_geometry_reply(connection_, asked.geometry, nullptr));
        const auto inside =
            owned(xcb_translate_coordinates_reply(connection_, asked.inside, nullptr));
        // Zeroed first, so that the frame is the client's own outline when the extents reply
        // brings nothing.
        xcb_ewmh_get_extents_reply_t extents{};
        // Fetched before the check below, so that no reply of this window is left uncollected when
        // it is skipped.
        xcb_ewmh_get_frame_extents_reply(&ewmh_, asked.extents, &extents, nullptr);
        // A window whose geometry or position cannot be read, such as one already destroyed,
        // yields an empty entry in its place.
        if (!geometry || !inside) {
            frames.emplace_back();
            continue;
        }
        WindowFrame found;
        found.extents = {double(extents.left), double(extents.right), double(extents.top),
                         double(extents.bottom)};
        found.borderWidth = geometry->border_width;
        found.frame = x11::outerFrame({double(inside->dst_x), double(inside->dst_y)},
                                      {double(geometry->width), double(geometry->height)},
                                      found.borderWidth, found.extents);
        frames.push_back(found);
    }
    return frames;
}

// Reads the frames again and again without sleeping until every window lies within a pixel of its
// expected frame. It also returns false once the limit passes.
bool ProbeClient::waitFor(const std::vector<ExpectedFrame>& expected,
                          std::chrono::milliseconds limit) {
    std::vector<WindowID> windows;
    for (const ExpectedFrame& entry : expected)
        windows.push_back(entry.window);
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        const auto frames = read(windows);
        bool landed = true;
        for (std::size_t i = 0; i < frames.size() && landed; ++i)
            landed = frames[i] && near(frames[i]->frame, expected[i].frame);
        if (landed)
            return true;
    }
    return false;
}

// When the window itself is a child of the root, it is its own frame window.
std::optional<ProbeClient::Watched> ProbeClient::findFrameWindow(WindowID window) {
    // The window manager's frame is the window's ancestor that is a child of the root.
    auto id = static_cast<xcb_window_t>(window);
    for (;;) {
        const auto tree =
            owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, id), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == root_ || tree->parent == XCB_NONE)
            break;
        id = tree->parent;
    }
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Selects StructureNotify for this connection on the frame window, so that the frame's
    // ConfigureNotify events arrive here.
    xcb_change_window_attributes(connection_, id, XCB_CW_EVENT_MASK, &events);
    const auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr));
    const auto frame = read({window}).front();
    if (!geometry || !frame)
        return std::nullopt;
    // The border counts on both sides. The four offsets turn the frame window's geometry into the
    // outer frame that read() measures, and waitForConfigure adds them to each ConfigureNotify.
    const double border = 2.0 * geometry->border_width;
    return Watched{id, frame->frame.minX() - geometry->x, frame->frame.minY() - geometry->y,
                   frame->frame.width() - (geometry->width + border),
                   frame->frame.height() - (geometry->height + border)};
}

// A window whose frame cannot be found is forgotten, so waitForConfigure then gives nothing for
// it. The events already received are dropped so that only later configures are seen.
void ProbeClient::watch(WindowID window) {
    if (const auto found = findFrameWindow(window))
        watched_[window] = *found;
    else
        watched_.erase(window);
    dropEvents();
}

void ProbeClient::dropEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
}

// The result is the arrival time of the frame window's last ConfigureNotify in a drained batch. A
// later non-matching configure in the same batch clears it.
std::optional<Clock::time_point> ProbeClient::waitForConfigure(const ExpectedFrame& expected,
                                                               std::chrono::milliseconds limit) {
    const auto watched = watched_.find(expected.window);
    // A window never watched gives nothing at once.
    if (watched == watched_.end())
        return std::nullopt;
    const Watched& frame = watched->second;
    const auto deadline = Clock::now() + limit;
    pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (Clock::now() < deadline) {
        std::optional<Clock::time_point> landed;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The time is taken as each event is dequeued, before it is examined.
            const auto arrived = Clock::now();
            // Masking 0x7f clears the sent-event bit, so synthetic ConfigureNotify events are
            // counted as well.
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto& change = *reinterpret_cast<xcb_configure_notify_event_t*>(event);
                const double border = 2.0 * change.border_width;
                const Rect seen{
                    {change.x + frame.dx, change.y + frame.dy},
                    {change.width + border + frame.dw, change.height + border + frame.dh}};
                if (change.window == frame.frameWindow)
                    landed = near(seen, expected.frame) ? std::optional(arrived) : std::nullopt;
            }
            std::free(event);
        }
        // The manager moves and sizes its frame before it sizes the client inside: the
        // client's own geometry, which read() is made of, follows a little later.
        if (landed && waitFor({expected}, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - Clock::now())))
            return landed;
        if (xcb_connection_has_error(connection_))
            return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The remaining time is clamped at zero because a negative poll timeout would wait
        // indefinitely; the added millisecond keeps the poll from returning at once with zero
        // left.
        poll(&socket, 1, static_cast<int>(std::max<long>(left.count(), 0) + 1));
    }
    return std::nullopt;
}

// The values must follow the mask's bit order: x, y, width, height. Negative positions go through
// the unsigned cast as two's complement. The flush puts the request on the wire at once, so a
// timer started just before covers it.
void sendConfigure(xcb_connection_t* connection, WindowID window,
                   const x11::ClientRequest& request) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(request.x),
                                    static_cast<std::uint32_t>(request.y), request.width,
                                    request.height};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
}

void ProbeClient::configure(WindowID window, const x11::ClientRequest& request) {
    sendConfigure(connection_, window, request);
}

WindowID ProbeClient::activeWindow() {
    // Stays XCB_NONE when the property reply fails.
    xcb_window_t active = XCB_NONE;
    xcb_ewmh_get_active_window_reply(&ewmh_, xcb_ewmh_get_active_window(&ewmh_, screenNumber_),
                                     &active, nullptr);
    return active;
}

// After the request, _NET_ACTIVE_WINDOW is read every 5 ms until it names the window or the limit
// passes.
bool ProbeClient::activate(WindowID window, std::chrono::milliseconds limit) {
    const auto id = static_cast<xcb_window_t>(window);
    // Coming from a pager, the request is honoured whatever the focus-stealing rules say.
    xcb_ewmh_request_change_active_window(
        &ewmh_, screenNumber_, id, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME, XCB_NONE);
    xcb_flush(connection_);
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        xcb_window_t active = XCB_NONE;
        if (xcb_ewmh_get_active_window_reply(
                &ewmh_, xcb_ewmh_get_active_window(&ewmh_, screenNumber_), &active, nullptr) &&
            active == id)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace orvane::bench
