// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/application_tracker.h"

#include <algorithm>
#include <utility>

namespace orvane::x11 {

ApplicationTracker::ApplicationTracker(TrackedWindows windows, std::optional<WindowID> active,
                                       ProcessEnded processEnded)
    : windows_(std::move(windows)), processEnded_(std::move(processEnded)) {
    // Processes with windows at the start count as running and hidden without any launch or hide
    // change.
    running_ = pidsWithWindows();
    for (const Pid pid : running_)
        if (allHidden(pid))
            hidden_.insert(pid);
    // An active window that is not in the list, or that has no process, leaves no active process.
    activePid_ = pidOf(active);
}

std::vector<ApplicationChange> ApplicationTracker::update(TrackedWindows windows,
                                                          std::optional<WindowID> active) {
    std::vector<ApplicationChange> changes;
    // The previous view is kept only to tell which windows are new: those whose id was not in it.
    const TrackedWindows previous = std::exchange(windows_, std::move(windows));
    const std::set<Pid> withWindows = pidsWithWindows();

    // The loop runs over a copy because processes are erased from running_ inside it.
    for (const Pid pid : std::set<Pid>(running_)) {
        if (withWindows.contains(pid))
            continue;
        // A process that still runs without windows stays running and is checked again at each
        // update until it ends or shows a window.
        if (!processEnded_(pid)) {
            windowless_.insert(pid);
            continue;
        }
        running_.erase(pid);
        windowless_.erase(pid);
        hidden_.erase(pid);
        if (activePid_ == pid)
            activePid_.reset();
        changes.push_back({ApplicationEvent::terminated, pid});
    }

    std::set<Pid> launched;
    for (const auto& [id, window] : windows_) {
        // A window counts as new only when its id first appears. An id that was already present
        // but unlisted or without a process gives no creation when it becomes listed later.
        if (!window.listed || !window.pid || previous.contains(id))
            continue;
        // insert() succeeds only for a process not yet running. Two new windows of one new process
        // in a single view give one launch and two creations.
        if (running_.insert(*window.pid).second) {
            launched.insert(*window.pid);
            changes.push_back({ApplicationEvent::launched, *window.pid});
        }
        windowless_.erase(*window.pid);
        changes.push_back({ApplicationEvent::windowCreated, *window.pid});
    }

    for (const Pid pid : withWindows) {
        const bool hidden = allHidden(pid);
        if (hidden == hidden_.contains(pid))
            continue;
        if (hidden)
            hidden_.insert(pid);
        else
            hidden_.erase(pid);
        // A process launched in this view has its hidden state stored without a hidden or unhidden
        // change.
        if (!launched.contains(pid))
            changes.push_back(
                {hidden ? ApplicationEvent::hidden : ApplicationEvent::unhidden, pid});
    }

    // An active window that is not listed yet, or whose process is unknown, changes nothing:
    // the application that had it stays the active one.
    if (const auto pid = pidOf(active); pid && pid != activePid_) {
        activePid_ = pid;
        changes.push_back({ApplicationEvent::activated, *pid});
    }
    return changes;
}

std::set<Pid> ApplicationTracker::pidsWithWindows() const {
    std::set<Pid> pids;
    for (const auto& [id, window] : windows_)
        if (window.listed && window.pid)
            pids.insert(*window.pid);
    return pids;
}

bool ApplicationTracker::allHidden(Pid pid) const {
    return std::all_of(windows_.begin(), windows_.end(), [pid](const auto& entry) {
        const TrackedWindow& window = entry.second;
        return !window.listed || window.pid != pid || window.hidden;
    });
}

std::optional<Pid> ApplicationTracker::pidOf(std::optional<WindowID> window) const {
    if (!window)
        return std::nullopt;
    const auto found = windows_.find(*window);
    // A window that is in the list but has no process gives no process.
    return found == windows_.end() ? std::nullopt : found->second.pid;
}

} // namespace orvane::x11
