// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/windows.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the desktop tells about one running application: on X11 the client windows of one
// process, grouped by its pid. Any detail but the process id may be missing; the readers decide
// what a missing one means.
struct RunningApplication {
    Pid pid = 0;
    // The name a user sees: the desktop entry's Name in the message locale, else the window
    // class, else the process name.
    std::optional<std::string> name;
    // The desktop entry id ("org.example.Editor" for org.example.Editor.desktop), else the
    // window class, else the executable's name.
    std::optional<std::string> desktopId;
    // The .desktop file the entry was read from, else the executable.
    std::optional<std::string> desktopEntryPath;
    // The process's executable (/proc/<pid>/exe).
    std::optional<std::string> executablePath;
    std::optional<std::string> icon;
    // One of its windows is the active window (_NET_ACTIVE_WINDOW).
    bool isActive = false;
};

namespace platform {

// The running applications: the processes behind the managed client windows.
class Applications {
public:
    virtual ~Applications() = default;

    virtual std::optional<RunningApplication> activeApplication() = 0;
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // The running application of a process, or nothing when none runs there.
    virtual std::optional<RunningApplication> application(Pid pid) = 0;
    // This application's own desktop entry id, compared with others' to leave itself out.
    virtual std::optional<std::string> ownDesktopId() = 0;
};

} // namespace platform
} // namespace orvane
