// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

using Pid = std::int32_t;
// A window of another application; on X11 the client window's XID.
using WindowID = std::uint64_t;

// A watch on the client windows of one application (on X11 the events selected on them), which
// reports their changes as window notifications: "AXWindowCreated", "AXMainWindowChanged",
// "AXWindowMoved", "AXWindowResized", "AXUIElementDestroyed".
class WindowWatch {
public:
    virtual ~WindowWatch() = default;
};
// Called on the main thread with the process of the element and the notification's name.
using WindowEventCallback = std::function<void(Pid element, const std::string& name)>;

namespace platform {

// Other applications' windows: on X11 the managed client windows of a process, with frames in the
// display space (the outer frame, decorations included, so that writing a window's own frame back
// leaves it where it is).
class Windows {
public:
    virtual ~Windows() = default;

    // The application's windows front to back, or nothing when they cannot be read.
    virtual std::optional<std::vector<WindowID>> windows(Pid application) = 0;
    // The window's top-left corner, or nothing when the window has no readable position.
    virtual std::optional<Point> position(WindowID window) = 0;
    // The window's size, or nothing when the window has no readable size.
    virtual std::optional<Size> size(WindowID window) = 0;
    // Writes the position, then the size. The application may refuse either part and keeps
    // what it refused; nothing is reported back.
    virtual void writeFrame(WindowID window, Point origin, Size size) = 0;
    // The size the window takes when asked for this one: a window that keeps its size, or
    // takes only some sizes (the minimum, maximum and steps of its size hints), takes another.
    virtual Size sizeTaken(WindowID window, Size wanted) {
        (void)window;
        return wanted;
    }
    // A maximised or fullscreen window leaves those states and gives the frame it has then, its
    // own from before them (the window manager keeps it); nothing, and nothing changes, for a
    // window in neither state or a manager that does not answer.
    virtual std::optional<Rect> leaveSizingStates(WindowID window) {
        (void)window;
        return std::nullopt;
    }
    // The window takes again the states that leaveSizingStates() took from it, where it is now.
    virtual void retakeSizingStates(WindowID window) { (void)window; }
    // The caller is about to read and write the frames of these windows: a desktop that asks a
    // server for frames asks for all of them at once, so that a move of many windows waits for
    // one answer, not one per window. A desktop that has them at hand does nothing.
    virtual void prepareFrames(const std::vector<WindowID>& windows) { (void)windows; }

    // A watch on the application's window notifications whose callbacks arrive on the main
    // thread, or nothing (with the status) when it cannot be made. It reports nothing until
    // notifications are added, and nothing once it is destroyed.
    virtual std::shared_ptr<WindowWatch> createWatch(Pid application, WindowEventCallback callback,
                                                     int& status) = 0;
    // Both may be called from any thread.
    virtual void addNotification(WindowWatch& watch, Pid application, const std::string& name) = 0;
    virtual void removeNotification(WindowWatch& watch, Pid application,
                                    const std::string& name) = 0;
};

} // namespace platform
} // namespace orvane
