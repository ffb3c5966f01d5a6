// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The real desktop behind the seam: one XCB connection to the X server (connection.h), with
// RandR for the displays (randr_outputs.h), EWMH for the managed windows and the active window
// (client_list.h) and their frames (frames.h), and the X-Resource extension for the processes
// behind them; the applications' notifications and records follow from them
// (application_events.h). The core only sees the platform seam.
//
// Requests of one call are sent together and their replies read afterwards, so that a call
// costs one or two round trips whatever the number of windows involved. The display layout is
// kept and read again when RandR or the root's configuration reports a change. The client list,
// each client's process, type and class, and the active window are kept and read again when
// their properties change: a window list costs no round trip, and a move reads only the frames
// of the windows it moves, all of them in one trip. When a grabbed key goes down, what a move of
// the front window needs is read at once, so that the release finds it kept. Frames are written
// without waiting for an answer. Main thread only, but for the watches' addNotification and
// removeNotification, which any thread may call.

#include "platform/platform.h"
#include "platform/subscribers.h"
#include "x11/application_events.h"
#include "x11/client_list.h"
#include "x11/connection.h"
#include "x11/display_layout.h"
#include "x11/frames.h"
#include "x11/panels.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::x11 {

class Desktop final : public platform::Displays,
                      public platform::Windows,
                      public platform::Applications,
                      public platform::Notifications,
                      public platform::SystemLog {
public:
    // Connects to the named display, or to $DISPLAY when none is named; throws ConnectionError.
    explicit Desktop(const char* displayName = nullptr);
    ~Desktop() override;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // --- the event loop --------------------------------------------------------------------
    // The connection's socket, for the owner of the event loop to watch for reading. Events
    // that arrive while a call waits for its replies are queued without the socket showing
    // them, so the owner also calls processPendingEvents() before the loop goes to sleep.
    int fileDescriptor() const;
    // Handles every event that has arrived, without waiting for more, then delivers the
    // notifications they caused. Every query does this first, so that it answers after the
    // changes the server has already announced; the queries of the notifications' handlers
    // handle the events read so far, and the socket is read again once they are delivered.
    void processPendingEvents();
    // Handles one event of this connection, hands it to every added event handler and delivers
    // the notifications it caused.
    void handleEvent(const xcb_generic_event_t& event);
    // Services that share this connection (hot keys, keyboard layouts) see every event while
    // the subscription lives.
    platform::Subscription addEventHandler(std::function<void(const xcb_generic_event_t&)> handler);
    xcb_connection_t* xcbConnection() const;
    xcb_window_t rootWindow() const;
    // False once the server has gone away; every query then answers as a failure.
    bool connected() const;

    // --- the window manager ----------------------------------------------------------------
    // The name of the EWMH window manager, or nothing when none runs. Without one, window
    // lists cannot be read and windows are neither decorated nor placed: worth a warning.
    std::optional<std::string> windowManagerName();

    // The displays that this process made mirror copies: a copy that shows all of its
    // master's area shows the same area as its master, and only this tells the two apart.
    void setMirrorCopies(std::vector<DisplayID> copies);

    // --- platform::Displays ----------------------------------------------------------------
    std::vector<DisplayID> onlineDisplays() override;
    std::vector<DisplayID> activeDisplays() override;
    DisplayID mainDisplay() override;
    Rect bounds(DisplayID display) override;
    // The bounds less the strips that docks on the display keep free.
    Rect workArea(DisplayID display) override;
    std::vector<Screen> screens() override;
    std::string displayName(DisplayID display) override;

    // --- platform::Windows -----------------------------------------------------------
    // The managed normal and dialog windows of the process, front to back; never a window of
    // this process. Nothing when no window manager lists its clients.
    std::optional<std::vector<WindowID>> windows(Pid application) override;
    std::optional<Point> position(WindowID window) override;
    std::optional<Size> size(WindowID window) override;
    // Asks the window manager to put the window's outer frame there. A fullscreen or maximised
    // window leaves that state, is moved and takes it again, so that it ends so where it was
    // sent.
    void writeFrame(WindowID window, Point origin, Size size) override;
    // By the window's size hints.
    Size sizeTaken(WindowID window, Size wanted) override;
    // Waits for the window manager to answer, up to a second.
    std::optional<Rect> leaveSizingStates(WindowID window) override;
    void retakeSizingStates(WindowID window) override;
    // Reads the frames of those windows not known now in one round trip.
    void prepareFrames(const std::vector<WindowID>& windows) override;
    // A watch of the process's new managed windows: "AXWindowCreated" is the one
    // notification it delivers; the others are accepted and never sent. A creation that no
    // watch heard is told once more to the first one that listens for the process's new
    // windows: a launch is known only by the process's first window, so the watch added in
    // answer to it starts listening after that window was created.
    std::shared_ptr<WindowWatch> createWatch(Pid application, WindowEventCallback callback,
                                             int& status) override;
    void addNotification(WindowWatch& watch, Pid application, const std::string& name) override;
    void removeNotification(WindowWatch& watch, Pid application, const std::string& name) override;

    // --- platform::Applications ---------------------------------------------------------------
    // The process of the active window (_NET_ACTIVE_WINDOW); its application alone is active.
    std::optional<RunningApplication> activeApplication() override;
    // The processes with managed windows, front to back, then every other local X client
    // (this process among them).
    std::vector<RunningApplication> runningApplications() override;
    // One record per process, made when the process is first seen and kept until it ends, so
    // that the record of a termination is the one of the launch although the ended process can
    // no longer be read. Nothing for a process that is not a running X client.
    std::optional<RunningApplication> application(Pid pid) override;
    // The identifier of this process's own record: its desktop entry's id, else its window
    // class, else its executable's name.
    std::optional<std::string> ownDesktopId() override;
    // See ApplicationEvents::setOwnWindowClass; before the first record of this process.
    void setOwnWindowClass(WindowClass windowClass) {
        applications_.setOwnWindowClass(std::move(windowClass));
    }

    // --- platform::Notifications -----------------------------------------------------------
    // Every notification but windowOcclusionChanged, which is about this application's own
    // windows and comes from its toolkit, not from here.
    platform::Subscription subscribe(SystemNotification name,
                                     std::function<void(const Notification&)> handler) override;

    // --- platform::SystemLog ---------------------------------------------------------------
    // The journal when it runs, else standard error.
    void write(std::string_view line) override;

private:
    // The kept display layout, read again once RandR or the root's configuration has told a
    // change.
    const DisplayLayout& layout();
    // The panels kept, read again when they changed; nothing without a window manager.
    const Panels::Reserved* panels();
    bool rootConfigured(const xcb_generic_event_t& event) const;
    void readAheadForMove();
    // Before every query: the events that arrived make kept facts out of date.
    std::optional<FrameFacts> frameFacts(WindowID window);
    std::optional<Rect> frame(WindowID window);
    void noteEvent(const xcb_generic_event_t& event);
    // Handles events as they come until the condition holds or the time is up.
    bool awaitEvents(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    xcb_generic_event_t* nextEvent();
    // Delivers the notifications of the events handled, then reads ahead and settles frames.
    void afterEvents();

    Connection connection_;
    ClientList clients_{connection_};
    Frames frames_{connection_};
    Panels panels_{connection_};
    ApplicationEvents applications_{connection_, clients_};
    DisplayLayout layout_;
    bool layoutStale_ = true;
    std::vector<DisplayID> mirrorCopies_;
    bool readAheadPending_ = false;
    bool batching_ = false;
    bool delivering_ = false;
    platform::Subscribers<std::function<void(const xcb_generic_event_t&)>> eventHandlers_;
};

} // namespace orvane::x11
