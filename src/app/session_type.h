// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Orvane moves the windows of X11 desktops. On a Wayland session it runs through XWayland,
// where only XWayland windows can be moved at all, and only if the compositor lets X11 clients
// move them; the user is told so once at start.

#include <functional>
#include <optional>
#include <string>

namespace orvane::app {

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// What Orvane can still do on this session, when the session's variables (XDG_SESSION_TYPE,
// WAYLAND_DISPLAY) say it is Wayland; nothing on an X11 session.
std::optional<std::string> waylandSessionNotice(const EnvironmentLookup& variable);

// Logs the notice on the "App" channel and writes it to standard error, when there is one.
void reportWaylandSession(const EnvironmentLookup& variable);

} // namespace orvane::app
