// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/frames.h"

#include "support/log.h"
#include "x11/properties.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <xcb/xcb_icccm.h>

namespace orvane::x11 {
namespace {

struct FrameReplies {
    Reply<xcb_get_geometry_reply> geometry;
    Reply<xcb_translate_coordinates_reply> place;
    PropertyReply extents;
    PropertyReply hints;
    PropertyReply state;
};

// The window is watched first, so that what changes about its frame after the read is told.
FrameReplies askFrame(Connection& s, xcb_window_t id) {
    xcb_connection_t* c = s.connection;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &watchedWindowEvents);
    return {{c, xcb_get_geometry(c, id)},
            {c, xcb_translate_coordinates(c, id, s.root, 0, 0)},
            {c, xcb_ewmh_get_frame_extents(&s.ewmh, id)},
            {c, xcb_icccm_get_wm_normal_hints(c, id)},
            {c, xcb_ewmh_get_wm_state(&s.ewmh, id)}};
}

// The base size is the minimum size when the client names no base size.
SizeSteps sizeSteps(const xcb_size_hints_t& hints) {
    SizeSteps steps;
    if (hints.flags & XCB_ICCCM_SIZE_HINT_BASE_SIZE) {
        steps.baseWidth = hints.base_width;
        steps.baseHeight = hints.base_height;
    } else if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) {
        steps.baseWidth = hints.min_width;
        steps.baseHeight = hints.min_height;
    }
    if (hints.flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC) {
        steps.widthIncrement = hints.width_inc;
        steps.heightIncrement = hints.height_inc;
    }
    if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE)
        steps.minimum = {double(hints.min_width), double(hints.min_height)};
    // A maximum below the minimum is no limit the managers keep.
    if ((hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) && hints.max_width >= hints.min_width &&
        hints.max_height >= hints.min_height && hints.max_width > 0 && hints.max_height > 0)
        steps.maximum = {double(hints.max_width), double(hints.max_height)};
    return steps;
}

// Names the request that failed and the server's answer, so that the log tells what happened.
void logUnreadable(WindowID window, FrameReplies& replies) {
    const bool geometry = !replies.geometry;
    const xcb_generic_error_t* error = geometry ? replies.geometry.error() : replies.place.error();
    log::appLogger().info("Cannot read the frame of window %ld: the X server answered %s with %s",
                          static_cast<std::int64_t>(window),
                          geometry ? "GetGeometry" : "TranslateCoordinates",
                          error ? errorText(*error) : std::string("no reply"));
}

std::optional<FrameFacts> takeFrame(const Connection& s, FrameReplies& replies) {
    if (!replies.geometry || !replies.place)
        return std::nullopt;
    FrameFacts facts;
    if (const auto states = items(replies.state, XCB_ATOM_ATOM))
        std::copy_if(states->begin(), states->end(), std::back_inserter(facts.sizingStates),
                     [&](xcb_atom_t state) {
                         return state == s.ewmh._NET_WM_STATE_FULLSCREEN ||
                                state == s.ewmh._NET_WM_STATE_MAXIMIZED_VERT ||
                                state == s.ewmh._NET_WM_STATE_MAXIMIZED_HORZ;
                     });
    if (const auto extents = items(replies.extents, XCB_ATOM_CARDINAL);
        extents && extents->size() >= 4)
        facts.extents = {double((*extents)[0]), double((*extents)[1]), double((*extents)[2]),
                         double((*extents)[3])};
    const auto hints = sizeHints(replies.hints);
    facts.gravity = hints && (hints->flags & XCB_ICCCM_SIZE_HINT_P_WIN_GRAVITY)
                        ? hints->win_gravity
                        : std::uint32_t{XCB_GRAVITY_NORTH_WEST};
    if (hints)
        facts.steps = sizeSteps(*hints);
    const auto& geometry = *replies.geometry.get();
    const auto& place = *replies.place.get();
    facts.borderWidth = geometry.border_width;
    facts.frame = outerFrame({double(place.dst_x), double(place.dst_y)},
                             {double(geometry.width), double(geometry.height)}, facts.borderWidth,
                             facts.extents);
    return facts;
}

} // namespace

const FrameFacts* Frames::fresh(WindowID window) const {
    const auto found = frames_.find(window);
    if (found != frames_.end() && Clock::now() - found->second.readAt < lifetime)
        return &found->second;
    return nullptr;
}

bool Frames::known(WindowID window) const {
    return fresh(window) != nullptr;
}

std::optional<FrameFacts> Frames::facts(WindowID window) {
    if (const FrameFacts* kept = fresh(window))
        return *kept;
    read({window});
    const auto read = frames_.find(window);
    return read == frames_.end() ? std::nullopt : std::optional(read->second);
}

void Frames::read(const std::vector<WindowID>& windows) {
    const auto now = Clock::now();
    std::erase_if(frames_,
                  [&](const auto& entry) { return now - entry.second.readAt >= lifetime; });
    std::vector<FrameReplies> replies;
    for (const WindowID window : windows)
        replies.push_back(askFrame(s_, static_cast<xcb_window_t>(window)));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto facts = takeFrame(s_, replies[i]);
        if (facts) {
            facts->readAt = now;
            facts->frame = asAsked(windows[i], facts->frame);
            frames_.insert_or_assign(windows[i], std::move(*facts));
        } else {
            logUnreadable(windows[i], replies[i]);
            frames_.erase(windows[i]);
        }
    }
}

void Frames::write(WindowID window, const FrameFacts& facts, const Rect& frame) {
    send(window, facts, frame);
    const auto now = Clock::now();
    if (facts.sizingStates.empty() && screenChangedAt_ && now - *screenChangedAt_ < lifetime)
        sent_.insert_or_assign(window, Sent{frame, now});
    else
        sent_.erase(window);
}

void Frames::settle() {
    const auto now = Clock::now();
    // A manager that had nothing to change may not answer at all.
    std::erase_if(sent_, [&](const auto& entry) { return now - entry.second.at >= lifetime; });
    std::vector<WindowID> answered;
    for (const auto& [window, sent] : sent_)
        if (sent.answered)
            answered.push_back(window);
    if (answered.empty())
        return;
    read(answered);
    for (const WindowID window : answered) {
        const auto sent = sent_.find(window);
        const auto read = frames_.find(window);
        const bool placed = read != frames_.end() &&
                            std::abs(read->second.frame.minX() - sent->second.frame.minX()) <= 2 &&
                            std::abs(read->second.frame.minY() - sent->second.frame.minY()) <= 2;
        if (placed || read == frames_.end() || sent->second.corrections >= maxCorrections) {
            sent_.erase(sent);
            continue;
        }
        ++sent->second.corrections;
        sent->second.answered = false;
        sent->second.at = now;
        send(window, read->second, sent->second.frame);
    }
}

void Frames::send(WindowID window, const FrameFacts& facts, const Rect& frame) {
    const auto id = static_cast<xcb_window_t>(window);
    const ClientRequest request =
        requestForFrame(frame, facts.extents, facts.borderWidth, facts.gravity, facts.steps);
    // The window manager handles these in the order they are sent. A fullscreen or maximised
    // window leaves that state first: the managers fit such a window to its monitor again and
    // ignore a new frame for it, or keep the frame for later. Taking the state again where the
    // window now is fits it to the monitor it was sent to.
    changeStates(window, facts.sizingStates, XCB_EWMH_WM_STATE_REMOVE);
    const std::uint32_t values[] = {static_cast<std::uint32_t>(request.x),
                                    static_cast<std::uint32_t>(request.y), request.width,
                                    request.height};
    xcb_configure_window(s_.connection, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    changeStates(window, facts.sizingStates, XCB_EWMH_WM_STATE_ADD);
    // A size that the window does not take (beyond its minimum or maximum) is no rounding.
    const Size made = outerSizeTaken(frame.size, facts.extents, facts.borderWidth, facts.steps);
    if (facts.sizingStates.empty() &&
        std::abs(made.width - frame.width()) <= facts.steps.widthIncrement &&
        std::abs(made.height - frame.height()) <= facts.steps.heightIncrement)
        asked_.insert_or_assign(
            window, Asked{frame, {{std::round(frame.minX()), std::round(frame.minY())}, made}});
    else
        asked_.erase(window);
    xcb_flush(s_.connection);
    // The manager's own changes to the window are unknown until it is read again. Last, as
    // `facts` may be the facts kept for this window.
    frames_.erase(window);
}

// One message carries two states.
void Frames::changeStates(WindowID window, const std::vector<xcb_atom_t>& states,
                          xcb_ewmh_wm_state_action_t action) {
    for (std::size_t i = 0; i < states.size(); i += 2)
        xcb_ewmh_request_change_wm_state(
            &s_.ewmh, s_.screenNumber, static_cast<xcb_window_t>(window), action, states[i],
            i + 1 < states.size() ? states[i + 1] : XCB_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
}

// The asked frame stands for the read one while the two differ by no more than the manager's
// rounding, within a pixel.
Rect Frames::asAsked(WindowID window, const Rect& read) const {
    const auto found = asked_.find(window);
    if (found == asked_.end())
        return read;
    const Rect& made = found->second.made;
    const Rect& asked = found->second.frame;
    const auto near = [](double a, double b, double within) { return std::abs(a - b) <= within; };
    const bool kept = near(read.minX(), made.minX(), 1) && near(read.minY(), made.minY(), 1) &&
                      near(read.width(), made.width(), 1) && near(read.height(), made.height(), 1);
    return kept ? asked : read;
}

void Frames::leaveStates(WindowID window, const FrameFacts& facts) {
    changeStates(window, facts.sizingStates, XCB_EWMH_WM_STATE_REMOVE);
    xcb_flush(s_.connection);
    left_.insert_or_assign(window, facts.sizingStates);
    frames_.erase(window);
    asked_.erase(window);
}

void Frames::retakeStates(WindowID window) {
    const auto found = left_.find(window);
    if (found == left_.end())
        return;
    changeStates(window, found->second, XCB_EWMH_WM_STATE_ADD);
    xcb_flush(s_.connection);
    left_.erase(found);
    // The manager fits the window to its monitor: that is no frame to send again, nor the one
    // asked for.
    sent_.erase(window);
    asked_.erase(window);
    frames_.erase(window);
}

void Frames::forget(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const xcb_window_t window =
            reinterpret_cast<const xcb_configure_notify_event_t&>(event).window;
        frames_.erase(window);
        if (const auto sent = sent_.find(window); sent != sent_.end())
            sent->second.answered = true;
        return;
    }
    case XCB_REPARENT_NOTIFY:
        frames_.erase(reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window);
        return;
    case XCB_DESTROY_NOTIFY: {
        // Its id may name another window later.
        const xcb_window_t window =
            reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        frames_.erase(window);
        sent_.erase(window);
        asked_.erase(window);
        left_.erase(window);
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        const xcb_atom_t framing[] = {s_.ewmh._NET_FRAME_EXTENTS, s_.ewmh._NET_WM_STATE,
                                      XCB_ATOM_WM_NORMAL_HINTS};
        if (std::find(std::begin(framing), std::end(framing), change.atom) != std::end(framing))
            frames_.erase(change.window);
        return;
    }
    default:
        return;
    }
}

} // namespace orvane::x11
