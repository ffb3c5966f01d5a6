// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The life of applications as the window manager's client list shows it: a process is launched
// when it gets its first managed window, terminated when its windows are gone and the process
// has ended, activated when the active window passes to one of its windows, hidden while every
// window of it is hidden. Plain values in, plain changes out; no X requests here.

#include "platform/windows.h"
#include "x11/applications.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace orvane::x11 {

// What one window of the client list tells about its process.
struct TrackedWindow {
    std::optional<Pid> pid;
    bool listed = false; // a normal or dialog window: one the user works with
    bool hidden = false; // _NET_WM_STATE_HIDDEN: minimised, or on another desktop
    std::optional<WindowClass> windowClass; // names the application in its records
};

using TrackedWindows = std::map<WindowID, TrackedWindow>;

enum class ApplicationEvent { launched, terminated, activated, hidden, unhidden, windowCreated };

struct ApplicationChange {
    ApplicationEvent event;
    Pid pid;
    bool operator==(const ApplicationChange&) const = default;
};

class ApplicationTracker {
public:
    // Whether the process has ended (a zombie counts as ended).
    using ProcessEnded = std::function<bool(Pid)>;

    // The first view of the desktop: what runs already was launched before anyone watched.
    ApplicationTracker(TrackedWindows windows, std::optional<WindowID> active,
                       ProcessEnded processEnded);

    // The next view of the desktop; gives what changed since the last one: terminations first,
    // then each new window's creation, after its application's launch when it is the first,
    // then hiding and unhiding, and activation last. A process whose windows are gone while it
    // still runs ends at a later view.
    std::vector<ApplicationChange> update(TrackedWindows windows, std::optional<WindowID> active);

    const TrackedWindows& windows() const { return windows_; }
    // The processes that have shown a window and have not ended, windowless ones among them.
    const std::set<Pid>& running() const { return running_; }
    // The process of the last active window that had one.
    std::optional<Pid> activePid() const { return activePid_; }

private:
    std::set<Pid> pidsWithWindows() const;
    bool allHidden(Pid pid) const;
    std::optional<Pid> pidOf(std::optional<WindowID> window) const;

    TrackedWindows windows_;
    std::set<Pid> running_;
    // Processes whose windows are gone while they still ran; they end later, or show a window.
    std::set<Pid> windowless_;
    std::set<Pid> hidden_;
    std::optional<Pid> activePid_;
    ProcessEnded processEnded_;
};

} // namespace orvane::x11
