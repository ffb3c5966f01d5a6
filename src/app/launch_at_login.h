// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Launch at login on a Linux desktop: an XDG autostart entry, "orvane.desktop" in the user's
// autostart folder, that starts this same program by its absolute path. Session managers of
// every desktop (GNOME, KDE, Xfce, MATE, LXDE, and dex or xdg-autostart elsewhere) start it.

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::app {

// $XDG_CONFIG_HOME/autostart when that is an absolute path, else ~/.config/autostart; nothing
// without either.
std::optional<std::filesystem::path> autostartFolder(const char* xdgConfigHome, const char* home);
// The program as the Exec key of a desktop entry holds it: quoted where the path has a character
// the key reserves, and escaped as a desktop entry's string value.
std::string desktopEntryExec(const std::string& program);

class LaunchAtLogin {
public:
    // Nothing when the folder is unknown: every request then fails with that reason.
    LaunchAtLogin(std::optional<std::filesystem::path> folder, std::filesystem::path program);

    // Each returns nothing on success, else the reason it failed; no half-written entry is left.
    std::optional<std::string> registerApp() const;
    std::optional<std::string> unregisterApp() const;

    // Whether the session will start this program at login: the entry is a file whose desktop
    // entry is neither hidden nor turned off and whose Exec starts this program (by its path, or
    // by a name that $PATH finds as this program).
    bool isRegistered() const;

    std::optional<std::filesystem::path> entryPath() const;
    std::string entryText() const;

private:
    std::optional<std::filesystem::path> folder_;
    std::filesystem::path program_;
};

} // namespace orvane::app
