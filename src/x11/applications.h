// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Running-application records for X clients: what the process, its window class and the
// installed desktop entries tell about it. Reads /proc and the XDG application folders; no X
// requests here.

#include "platform/applications.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane::x11 {

// WM_CLASS: the instance name (which a user may change) and the application's class.
struct WindowClass {
    std::string instance;
    std::string className;
};

// One installed application entry (a .desktop file of type Application).
struct DesktopEntry {
    std::string id; // the file name without ".desktop"
    std::filesystem::path path;
    std::string name;
    std::string icon;
    std::string startupWindowClass;
    std::string executable; // the file name of the first word of Exec
};

// Parses one desktop entry; nothing for a file that is not a shown application. The name is
// the one for the given message locale ("de_DE.UTF-8" picks Name[de_DE], then Name[de], then
// Name).
std::optional<DesktopEntry> readDesktopEntry(const std::filesystem::path& file,
                                             const std::string& locale);

// The installed applications of the given folders, earlier folders winning for the same id.
class DesktopEntries {
public:
    DesktopEntries(const std::vector<std::filesystem::path>& folders, const std::string& locale);
    // The folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, in the locale of the environment.
    static DesktopEntries fromEnvironment();

    // The entry of an application with this window class or executable: by the entry's startup
    // window class, then by its id, then by its executable's name.
    const DesktopEntry* find(const std::optional<WindowClass>& windowClass,
                             const std::string& executableName) const;

private:
    std::vector<DesktopEntry> entries_;
};

inline constexpr const char* genericApplicationIcon = "application-x-executable";

// When the process started (clock ticks after boot): a process id that names another process
// later starts at another time. Nothing once the process has ended; a zombie has.
std::optional<std::uint64_t> processStartTime(Pid pid);

// The record of one process. Every detail that can be found is filled in: the desktop entry's
// name, id, file and icon when one matches, else the window class, else the process name; the
// executable from /proc; a generic icon when the application has none.
RunningApplication describeApplication(Pid pid, const std::optional<WindowClass>& windowClass,
                                       const DesktopEntries& entries);

} // namespace orvane::x11
