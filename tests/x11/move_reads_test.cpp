// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a move asks the X server for: only what it moves, and nothing at all at a hot key's
// release once the press has read ahead. Requests are counted by the sequence numbers of the
// desktop's connection.

#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "test_desktop.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::testing {
namespace {

class X11MoveReads : public X11DesktopTest {
protected:
    // The requests the desktop sent during the call.
    unsigned requestsDuring(const std::function<void()>& call) {
        xcb_connection_t* connection = desktop().xcbConnection();
        const auto mark = [connection] {
            const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
            xcb_discard_reply(connection, cookie.sequence);
            return cookie.sequence;
        };
        const unsigned before = mark();
        call();
        return mark() - before - 1;
    }

    // A key press that one of the desktop's grabs delivered: sent to the root.
    // Where moving the frame to the next display puts it.
    std::optional<Rect> movedToNext(const Rect& frame) {
        return mapFrameBetweenDisplays(frame, desktop().workArea(displayNamed("DUMMY0")),
                                       desktop().workArea(displayNamed("DUMMY1")));
    }

    void pressGrabbedKey() {
        xcb_key_press_event_t press{};
        press.response_type = XCB_KEY_PRESS;
        press.root = desktop().rootWindow();
        press.event = desktop().rootWindow();
        desktop().handleEvent(reinterpret_cast<const xcb_generic_event_t&>(press));
    }
};

// Before, a window list read the frames of every window on the desktop: 20 other windows made a
// move of one window send more than a hundred requests.
TEST_F(X11MoveReads, AMoveOfOneWindowReadsNothingOfTheOtherWindows) {
    const Logo logo = startLogo(100, 100);
    std::vector<std::string> twentyWindows{ORVANE_WINDOW_CLIENT};
    twentyWindows.insert(twentyWindows.end(), 20, "normal");
    const pid_t others = startClient(twentyWindows);
    // Seen listed by another client, so that this desktop has read nothing of their frames;
    // it knows the clients themselves, as it does once it follows the applications.
    x11::Desktop observer;
    ASSERT_TRUE(eventually([&] {
        const auto listed = observer.windows(others);
        return listed && listed->size() == 20;
    }));
    desktop().runningApplications();
    const auto before = frameOf(logo.window);
    ASSERT_TRUE(before);
    const auto expected = movedToNext(*before);
    ASSERT_TRUE(expected);
    sync();

    const unsigned sent = requestsDuring([&] {
        const auto windows = desktop().windows(logo.pid);
        ASSERT_TRUE(windows && windows->size() == 1);
        moveWindowToNextDisplay(windows->front());
    });
    // At most the client list, the window's frame and the layout again, and the move: a dozen
    // requests or so, where reading the frames of all 21 windows takes six each.
    EXPECT_LT(sent, 40u);
    EXPECT_TRUE(waitForFrame(logo.window, *expected));
}

// Before, the release read the front window's frame (and the layout when it was a little old)
// before it could send its request.
TEST_F(X11MoveReads, AtAHotKeysReleaseTheMoveOfTheFrontWindowSendsOnlyItsRequest) {
    const Logo logo = startLogo(100, 100);
    run({"xdotool", "windowactivate", "--sync", std::to_string(logo.window)});
    sync();
    const auto before = frameOf(logo.window);
    ASSERT_TRUE(before);
    const auto expected = movedToNext(*before);
    ASSERT_TRUE(expected);

    pressGrabbedKey();
    const unsigned sent = requestsDuring([&] {
        const auto window = getFrontmostWindow();
        ASSERT_EQ(window, logo.window);
        moveWindowToNextDisplay(*window);
    });
    EXPECT_EQ(sent, 1u);
    EXPECT_TRUE(waitForFrame(logo.window, *expected));
}

} // namespace
} // namespace orvane::testing
