#pragma once

// A second X client beside the one being measured, seeing the desktop as any other client does:
// it reads the outer frames of many windows in one round trip, waits until the window manager
// has put windows where they were sent, and activates a window as a pager would.

#include "platform/geometry.h"
#include "platform/windows.h"
#include "x11/frame_geometry.h"

#include <chrono>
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
    // Asks the window manager to configure the window as the request says, with nothing read
    // before and nothing waited for: what any client's move costs at the least.
    void configure(WindowID window, const x11::ClientRequest& request);
    // Asks the window manager to activate the window and waits until it reports it active.
    bool activate(WindowID window, std::chrono::milliseconds limit);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    int screenNumber_ = 0;
    xcb_window_t root_ = XCB_NONE;
};

} // namespace orvane::bench
