// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/session_type.h"
#include "log_capture.h"

#include <gtest/gtest.h>
#include <map>

namespace orvane::app {
namespace {

using Variables = std::map<std::string, std::string>;

// The lookup keeps a reference to the map, so the map must outlive every call. A name that is
// absent gives nullptr, as getenv does, while a name set to "" gives an empty string rather than
// nullptr.
EnvironmentLookup lookupIn(const Variables& variables) {
    return [&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(WaylandSession, EitherVariableMakesItWaylandAndTheNoticeSaysWhich) {
    struct Case {
        Variables variables;
        std::optional<std::string> reason;
    };
    // Each case pairs a set of variables with the reason the notice must give.
    // XDG_SESSION_TYPE=wayland is the named reason even when WAYLAND_DISPLAY is set too. A
    // non-empty WAYLAND_DISPLAY outweighs XDG_SESSION_TYPE=x11. An empty WAYLAND_DISPLAY counts as
    // unset.
    const Case cases[] = {
        {{{"XDG_SESSION_TYPE", "wayland"}}, "XDG_SESSION_TYPE is wayland"},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         "XDG_SESSION_TYPE is wayland"},
        // Started from a Wayland terminal by hand, or by a session that sets only the socket.
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, "WAYLAND_DISPLAY is set"},
        {{{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}}, "WAYLAND_DISPLAY is set"},
        {{{"XDG_SESSION_TYPE", "x11"}}, std::nullopt},
        {{{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto notice = waylandSessionNotice(lookupIn(c.variables));
        // Presence is compared first, and a case without a notice stops here, so the lines below
        // never dereference an empty reason.
        ASSERT_EQ(notice.has_value(), c.reason.has_value())
            << (c.reason ? *c.reason : "no reason") << ": " << notice.value_or("");
        if (!notice)
            continue;
        // The notice has to name the variable that decided it and still carry all three sentences
        // about X11.
        EXPECT_NE(notice->find(*c.reason), std::string::npos) << *notice;
        EXPECT_NE(notice->find("moves the windows of X11 desktops"), std::string::npos);
        EXPECT_NE(notice->find("only the windows of X11 applications"), std::string::npos);
        EXPECT_NE(notice->find("only if the compositor lets X11 clients move them"),
                  std::string::npos);
    }
}

TEST(WaylandSession, TheNoticeGoesOnceOnTheAppChannelAndNothingOnX11) {
    testing::LogCapture logs;
    const Variables x11{{"XDG_SESSION_TYPE", "x11"}};
    // On X11 the report must log nothing at all, on any channel.
    reportWaylandSession(lookupIn(x11));
    EXPECT_TRUE(logs.records().empty());

    const Variables wayland{{"XDG_SESSION_TYPE", "wayland"}};
    reportWaylandSession(lookupIn(wayland));
    // On Wayland exactly one record reaches the App channel, word for word the text that
    // waylandSessionNotice builds.
    EXPECT_EQ(logs.texts("App"),
              std::vector<std::string>{*waylandSessionNotice(lookupIn(wayland))});
}

} // namespace
} // namespace orvane::app
