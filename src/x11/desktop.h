#pragma once

// The real desktop: one XCB connection to the X server, with RandR for the displays, EWMH for
// the managed windows and the active window, and the X-Resource extension for the processes
// behind them. Every request is made here; the core only sees the platform seam.
//
// Requests of one call are sent together and their replies read afterwards, so that a call
// costs one or two round trips whatever the number of windows involved. The display layout is
// kept and read again when RandR reports a change or it is a little old. The client list, each
// client's process, type and class, and the active window are kept and read again when their
// properties change: a window list then costs only the trip that brings the frames of its
// windows along, so that moving every window of an application costs one round trip, not a few
// per window. Frames are written without waiting for an answer. Main thread only, but for the
// observers' addNotification and removeNotification, which any thread may call.
//
// Application notifications come from the root window's properties: the window manager's client
// list tells launches, new windows and (with the processes) terminations, the active window tells
// activations, the clients' _NET_WM_STATE tells hiding, the current desktop tells space changes,
// RandR tells screen changes. They are followed from the first subscription or observer on, and
// delivered while events are handled, on the thread that handles them.

#include "platform/notification_subscribers.h"
#include "platform/platform.h"
#include "platform/subscribers.h"
#include "platform/window_observers.h"
#include "x11/application_tracker.h"
#include "x11/applications.h"
#include "x11/display_layout.h"
#include "x11/frame_geometry.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::x11 {

// No X server could be reached; the text says which display was tried and why.
class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Connection;
struct ClientView;

// What the desktop needs to know about one managed client window.
struct ClientWindow {
    xcb_window_t id = XCB_NONE;
    bool listed = false; // a normal or dialog window
    std::optional<Pid> pid;
    std::optional<WindowClass> windowClass;
    // Destroyed before it could be read: its id may soon name another client's window, so what
    // was read is not kept.
    bool gone = false;
};

// What moving a window needs to know about it, as read at one moment: its outer frame in root
// coordinates, its decorations, border and gravity, and which maximised states it has.
struct FrameFacts {
    Rect frame;
    FrameExtents extents;
    double borderWidth = 0;
    std::uint32_t gravity = 0;
    std::vector<std::uint32_t> maximised;
    std::chrono::steady_clock::time_point readAt;
};

class Desktop final : public platform::Displays,
                      public platform::Accessibility,
                      public platform::Workspace,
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
    // changes the server has already announced.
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

    // --- platform::Displays ----------------------------------------------------------------
    std::vector<DisplayID> onlineDisplays() override;
    std::vector<DisplayID> activeDisplays() override;
    DisplayID mainDisplay() override;
    Rect bounds(DisplayID display) override;
    std::vector<Screen> screens() override;

    // --- platform::Accessibility -----------------------------------------------------------
    // The managed normal and dialog windows of the process, front to back; never a window of
    // this process. Nothing when no window manager lists its clients.
    std::optional<std::vector<WindowID>> windows(Pid application) override;
    std::optional<Point> position(WindowID window) override;
    std::optional<Size> size(WindowID window) override;
    // Asks the window manager to put the window's outer frame there. A maximised window is
    // restored, moved and maximised again, so that it ends maximised where it was sent.
    void writeFrame(WindowID window, Point origin, Size size) override;
    // An observer of the process's new managed windows: "AXWindowCreated" is the one
    // notification it delivers; the others are accepted and never sent. A creation that no
    // observer heard is told once more to the first one that listens for the process's new
    // windows: a launch is known only by the process's first window, so the observer added in
    // answer to it starts listening after that window was created.
    std::shared_ptr<WindowObserver>
    createObserver(Pid application, WindowNotificationCallback callback, int& status) override;
    void addNotification(WindowObserver& observer, Pid application,
                         const std::string& name) override;
    void removeNotification(WindowObserver& observer, Pid application,
                            const std::string& name) override;

    // --- platform::Workspace ---------------------------------------------------------------
    // The process of the active window (_NET_ACTIVE_WINDOW); it alone owns the menu bar.
    std::optional<RunningApplication> frontmostApplication() override;
    // The processes with managed windows, front to back, then every other local X client
    // (this process among them).
    std::vector<RunningApplication> runningApplications() override;
    // One record per process, made when the process is first seen and kept until it ends, so
    // that the record of a termination is the one of the launch although the ended process can
    // no longer be read. Nothing for a process that is not a running X client.
    std::optional<RunningApplication> application(Pid pid) override;
    // The identifier of this process's own record: its desktop entry's id, else its window
    // class, else its executable's name.
    std::optional<std::string> ownBundleIdentifier() override;

    // --- platform::Notifications -----------------------------------------------------------
    // Every notification but windowOcclusionChanged, which is about this application's own
    // windows and comes from its toolkit, not from here.
    platform::Subscription subscribe(SystemNotification name,
                                     std::function<void(const Notification&)> handler) override;

    // --- platform::SystemLog ---------------------------------------------------------------
    // The journal when it runs, else standard error.
    void write(std::string_view line) override;

private:
    using Clock = std::chrono::steady_clock;
    // Frames are kept until the window's events tell that its frame, decorations, size hints or
    // state changed, or it is written (the manager's own changes to it are unknown until it is
    // read again). A read older than this is taken again all the same, for a window manager
    // that moves a frame without telling the client.
    static constexpr auto frameFactsLifetime = std::chrono::seconds(1);
    // The layout is read again when RandR announces a change, and, since a client that sets or
    // deletes a monitor (xrandr --setmonitor, as on Xvfb and VNC servers) makes the server
    // announce nothing, when a query finds it older than this. Queries come in bursts (a move
    // asks for the displays of each window): they share one read.
    static constexpr auto layoutLifetime = std::chrono::milliseconds(250);

    const DisplayLayout& layout();
    // Brings the kept clients up to date: the list again when it changed, and the windows not
    // known yet or whose properties changed. False when no window manager lists its clients.
    bool refreshClients();
    void keepClientOrder(std::optional<std::vector<xcb_window_t>> order);
    // Keeps what following the applications read for the queries too: the client order, the
    // active window and the new clients, so that they are not read again until they change.
    void keepClientView(ClientView& view);
    // The client as kept, or read now when it is not a listed client.
    ClientWindow clientWindow(xcb_window_t id);
    std::optional<xcb_window_t> activeWindow();
    std::optional<Rect> frame(WindowID window);
    const FrameFacts* frameFacts(WindowID window);
    // The facts kept about the window while nothing has changed them; nothing otherwise.
    const FrameFacts* freshFrameFacts(WindowID window) const;
    // Reads the facts of all the windows in one round trip.
    void readFrameFacts(const std::vector<WindowID>& windows);
    RunningApplication describe(Pid pid, const std::optional<WindowClass>& windowClass,
                                std::optional<Pid> frontmost);

    // --- following the applications ---
    // Takes the first view of the clients, which are watched from then on.
    void startFollowing();
    void noteEvent(const xcb_generic_event_t& event);
    // Forgets what the event made out of date about the kept clients and frames.
    void forgetChangedWindow(const xcb_generic_event_t& event);
    void forgetChangedProperty(const xcb_property_notify_event_t& change);
    // Reads what the noted events changed and delivers it; again while delivering made more
    // changes. Not entered twice: a handler's queries only note.
    void deliverChanges();
    // Reads the clients again and delivers what changed about the applications.
    void followClients();
    void deliver(const ApplicationChange& change);
    // Tells the creations nobody heard to the observers that listen now.
    void tellUnheardCreations();
    // Any thread: makes the owner of the event loop handle events, and with them the work that
    // this thread left, by a message to a window of this connection alone.
    void wakeEventThread();
    // The kept record of the process, made now when it has none (or the kept one is of an
    // earlier process with that id).
    RunningApplication record(Pid pid, const std::optional<WindowClass>& windowClass);
    // The class of the process's first listed window, as far as it is followed.
    std::optional<WindowClass> followedClass(Pid pid) const;

    platform::NotificationSubscribers subscribers_;
    platform::WindowObservers observers_;
    std::optional<ApplicationTracker> tracker_;
    struct KeptApplication {
        std::uint64_t started = 0; // tells the process from a later one with the same id
        RunningApplication app;
    };
    std::map<Pid, KeptApplication> records_;
    bool batching_ = false;
    bool delivering_ = false;
    bool clientsChanged_ = false;
    bool screenChanged_ = false;
    std::set<xcb_window_t> statesChanged_;
    // Processes with a new window that no observer heard of; gone when one hears or it ends.
    std::set<Pid> unheardCreations_;
    std::optional<std::uint32_t> currentDesktop_;

    std::unique_ptr<Connection> connection_;
    DisplayLayout layout_;
    bool layoutStale_ = true;
    Clock::time_point layoutReadAt_;
    // The root's and the clients' property changes keep these; they are read when first needed
    // after a change. A client's entry goes when it leaves the list or its properties change.
    std::optional<std::vector<xcb_window_t>> clientOrder_; // front to back
    bool clientOrderStale_ = true;
    std::map<xcb_window_t, ClientWindow> clients_;
    std::optional<xcb_window_t> activeWindow_;
    bool activeWindowStale_ = true;
    std::map<WindowID, FrameFacts> frames_;
    std::optional<DesktopEntries> desktopEntries_;
    platform::Subscribers<std::function<void(const xcb_generic_event_t&)>> eventHandlers_;
};

} // namespace orvane::x11
