// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The outer frames of managed windows: read with their decorations (_NET_FRAME_EXTENTS), border,
// gravity and size steps (WM_NORMAL_HINTS) and fullscreen and maximised states (_NET_WM_STATE),
// kept until the window's events tell that they changed, and written as requests to the window
// manager.

#include "x11/connection.h"
#include "x11/frame_geometry.h"

#include <chrono>
#include <map>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::x11 {

// What moving a window needs to know about it, as read at one moment: its outer frame in root
// coordinates, its decorations, border, gravity and size steps, and which of the states that
// size it (fullscreen, maximised) it has.
struct FrameFacts {
    Rect frame;
    FrameExtents extents;
    double borderWidth = 0;
    std::uint32_t gravity = 0;
    SizeSteps steps;
    std::vector<xcb_atom_t> sizingStates;
    std::chrono::steady_clock::time_point readAt;
};

class Frames {
public:
    explicit Frames(Connection& connection) : s_(connection) {}

    // Whether facts about the window are kept that nothing has made out of date.
    bool known(WindowID window) const;
    // The kept facts while they are fresh, else read now; nothing when the window is gone. A
    // copy: the kept facts go whenever events are handled.
    std::optional<FrameFacts> facts(WindowID window);
    // Reads the facts of all the windows in one round trip.
    void read(const std::vector<WindowID>& windows);
    // Asks the window manager to put the window's outer frame at that rectangle of the root,
    // without waiting for an answer. A fullscreen or maximised window leaves that state, is moved
    // and takes it again, so that it fills the monitor it was sent to.
    void write(WindowID window, const FrameFacts& facts, const Rect& frame);
    // Forgets what the event made out of date, and notes the window manager's answer to a
    // frame written.
    void forget(const xcb_generic_event_t& event);
    // The screen's arrangement changed: frames written within the lifetime after it are checked
    // by settle().
    void noteScreenChange() { screenChangedAt_ = Clock::now(); }
    // Reads again, in one round trip, the frames written shortly after a screen change that the
    // window manager has answered since (it tells the client of every configure request it
    // handles) and writes once more those it put elsewhere. A manager that is still taking a new
    // screen arrangement when the frames arrive can place a window by the monitors it knew
    // before (icewm does); asked again once it has answered, it places the window where it was
    // sent. Twice at most, so that a manager that keeps a window somewhere on purpose is not
    // asked for ever. Frames written at other times are not read again.
    void settle();

    // Sends the window out of the sizing states of its facts; retakeStates() sends it back into
    // them.
    void leaveStates(WindowID window, const FrameFacts& facts);
    void retakeStates(WindowID window);

private:
    using Clock = std::chrono::steady_clock;
    // Frames are kept until the window's events tell that its frame, decorations, size hints or
    // state changed, or it is written (the manager's own changes to it are unknown until it is
    // read again). A read older than this is taken again all the same, for a window manager
    // that moves a frame without telling the client.
    static constexpr auto lifetime = std::chrono::seconds(1);

    static constexpr int maxCorrections = 2;
    // A frame written, in root coordinates, until the manager's answer has been checked. Only
    // for windows written without a fullscreen or maximised state, whose frames the manager
    // fits to their monitors itself.
    struct Sent {
        Rect frame;
        Clock::time_point at;
        int corrections = 0;
        bool answered = false;
    };

    // The frame last asked for, in root coordinates, and the frame the window manager makes of
    // the request (the size at the client's steps, the place on whole pixels). While the window
    // keeps that frame, it reads as the one asked for, so that moves round the displays map the
    // same frame back and forth and lose or gain nothing to the rounding, trip after trip.
    struct Asked {
        Rect frame;
        Rect made;
    };

    const FrameFacts* fresh(WindowID window) const;
    void send(WindowID window, const FrameFacts& facts, const Rect& frame);
    void changeStates(WindowID window, const std::vector<xcb_atom_t>& states,
                      xcb_ewmh_wm_state_action_t action);
    Rect asAsked(WindowID window, const Rect& read) const;

    Connection& s_;
    std::map<WindowID, FrameFacts> frames_;
    std::map<WindowID, Sent> sent_;
    std::map<WindowID, Asked> asked_;
    // The states each window left, to be taken again.
    std::map<WindowID, std::vector<xcb_atom_t>> left_;
    std::optional<Clock::time_point> screenChangedAt_;
};

} // namespace orvane::x11
