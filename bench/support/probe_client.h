// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A second X client beside the one being measured, seeing the desktop as any other client does:
// it reads the outer frames of many windows in one round trip, waits until the window manager
// has put windows where they were sent, and activates a window as a pager would. A watched
// window's landing is seen from the window manager's ConfigureNotify of its frame, without
// asking the server anything while the measured client works.

#include "platform/geometry.h"
#include "platform/windows.h"
#include "x11/frame_geometry.h"

#include <chrono>
#include <map>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace orvane::bench {

// A window's outer frame in root coordinates with what lies between it and the client inside.
struct WindowFrame {
    Rect frame;
    x11::FrameExtents extents;
    double borderWidth = 0;
};

// Where a window's outer frame (root coordinates) should end up.
struct ExpectedFrame {
    WindowID window = 0;
    Rect frame;
};

// Asks the window manager, from that connection, to configure the window as the request says,
// with nothing read before and nothing waited for.
void sendConfigure(xcb_connection_t* connection, WindowID window,
                   const x11::ClientRequest& request);

class ProbeClient {
public:
    // Connects to the named display; throws x11::ConnectionError.
    explicit ProbeClient(const char* displayName);
    ~ProbeClient();
    ProbeClient(const ProbeClient&) = delete;
    ProbeClient& operator=(const ProbeClient&) = delete;

    // The frames in the order of the windows; nothing for a window that has gone.
    std::vector<std::optional<WindowFrame>> read(const std::vector<WindowID>& windows);
    // Looks again and again, one round trip each, until every frame is the expected one within
    // a pixel; false when the time is up first.
    bool waitFor(const std::vector<ExpectedFrame>& expected, std::chrono::milliseconds limit);
    // Listens to the window manager's frame window around the window, and learns how its
    // geometry relates to the window's outer frame; drops the events that came before. Call it
    // before the move that waitForConfigure times.
    void watch(WindowID window);
    // Waits, asking the server nothing, until the ConfigureNotify of the watched window's frame
    // puts the outer frame where it is expected within a pixel, and gives when that event
    // arrived; reads after it (untimed) confirm the frame once the client inside has its new
    // size too. Nothing when the time is up first.
    std::optional<std::chrono::steady_clock::time_point>
    waitForConfigure(const ExpectedFrame& expected, std::chrono::milliseconds limit);
    // Drops the events that arrived, without a round trip.
    void dropEvents();
    // Asks the window manager to configure the window as the request says, with nothing read
    // before and nothing waited for: what any client's move costs at the least.
    void configure(WindowID window, const x11::ClientRequest& request);
    // Asks the window manager to activate the window and waits until it reports it active.
    bool activate(WindowID window, std::chrono::milliseconds limit);
    // The window that the window manager reports active, or none.
    WindowID activeWindow();

private:
    // A watched window's frame window, and what lies between that window's geometry and the
    // outer frame that read() gives.
    struct Watched {
        xcb_window_t frameWindow = XCB_NONE;
        double dx = 0, dy = 0, dw = 0, dh = 0;
    };

    std::optional<Watched> findFrameWindow(WindowID window);

    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    int screenNumber_ = 0;
    xcb_window_t root_ = XCB_NONE;
    std::map<WindowID, Watched> watched_;
};

} // namespace orvane::bench
