// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/session_type.h"

#include "support/log.h"

#include <cstdio>
#include <string_view>

namespace orvane::app {
namespace {

// Present but empty counts as unset, so WAYLAND_DISPLAY="" does not mark a Wayland session.
bool set(const char* value) {
    return value && *value;
}

} // namespace

std::optional<std::string> waylandSessionNotice(const EnvironmentLookup& variable) {
    const char* sessionType = variable("XDG_SESSION_TYPE");
    std::string reason;
    // XDG_SESSION_TYPE decides first; only when it is not exactly "wayland" (unset, "x11" or any
    // other text) does a non-empty WAYLAND_DISPLAY make the session Wayland.
    if (sessionType && std::string_view(sessionType) == "wayland")
        reason = "XDG_SESSION_TYPE is wayland";
    else if (set(variable("WAYLAND_DISPLAY")))
        reason = "WAYLAND_DISPLAY is set";
    else
        return std::nullopt;
    // The reason names the variable that decided, so the user can see which one to check.
    return "Orvane moves the windows of X11 desktops, and this session is Wayland (" + reason +
           "). Through XWayland it can move only the windows of X11 applications, and only if "
           "the compositor lets X11 clients move them; the windows of Wayland applications stay "
           "where they are.";
}

void reportWaylandSession(const EnvironmentLookup& variable) {
    const auto notice = waylandSessionNotice(variable);
    if (!notice)
        return;
    // The notice is logged and also printed to standard error.
    log::appLogger().info("%s", *notice);
    std::fprintf(stderr, "orvane: %s\n", notice->c_str());
}

} // namespace orvane::app
