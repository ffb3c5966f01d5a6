// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One Orvane per display: the first instance holds the lock, a later one asks it to show its
// Settings window, and the holder takes only that request in its own form.

#include "test_desktop.h"
#include "x11/instance_lock.h"
#include "x11/xcb_reply.h"

#include <cstdlib>
#include <poll.h>

namespace orvane::testing {
namespace {

// A connection of its own, as each instance of the program has.
class Client {
public:
    Client() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Client() { xcb_disconnect(connection_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    // The next event that reaches this client, within 20 s.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> nextEvent() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        xcb_generic_event_t* event = nullptr;
        while (!(event = xcb_poll_for_event(connection_))) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&socket, 1, int(left.count())) <= 0)
                break;
        }
        return {event, &std::free};
    }
    // Returns once the server has handled every request sent before.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
};

xcb_window_t lockOwner(xcb_connection_t* connection) {
    const xcb_atom_t selection = x11::internAtom(connection, "_ORVANE_INSTANCE");
    x11::Reply<xcb_get_selection_owner_reply> reply(connection,
                                                    xcb_get_selection_owner(connection, selection));
    return reply ? reply->owner : XCB_NONE;
}

class InstanceLockTest : public X11DesktopTest {
protected:
    Client holder;
    Client later;
};

TEST_F(InstanceLockTest, TheHolderTakesALaterInstancesRequestToShowItsSettings) {
    const x11::InstanceLock first(holder.connection(), holder.root());
    const x11::InstanceLock second(later.connection(), later.root());
    ASSERT_TRUE(first.acquired());
    ASSERT_FALSE(second.acquired());

    ASSERT_TRUE(second.askOwnerToShowSettings());
    const auto event = holder.nextEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(first.asksToShowSettings(*event));
    // Only the holder answers: an instance without the lock ignores the same message.
    EXPECT_FALSE(second.asksToShowSettings(*event));
}

TEST_F(InstanceLockTest, NoInstanceToAskOnceTheHolderHasGone) {
    auto first = std::make_unique<x11::InstanceLock>(holder.connection(), holder.root());
    const x11::InstanceLock second(later.connection(), later.root());
    first.reset();
    holder.sync();
    EXPECT_FALSE(second.askOwnerToShowSettings());
}

struct Message {
    const char* what;
    const char* type;
    const char* firstWord;
    std::uint8_t format;
    // Sent to another window of the holder's (Qt's, say) instead of the lock's own.
    bool toAnotherWindow = false;
};

// Any client may send anything to the holder's windows: only the request in the lock's own form,
// to the lock's own window, is taken. The messages reach the holder in the order sent, the right
// one last.
TEST_F(InstanceLockTest, TheHolderIgnoresEveryOtherMessageToItsWindow) {
    const x11::InstanceLock first(holder.connection(), holder.root());
    ASSERT_TRUE(first.acquired());
    const xcb_window_t owner = lockOwner(later.connection());
    ASSERT_NE(owner, XCB_NONE);
    const xcb_window_t another = xcb_generate_id(holder.connection());
    xcb_create_window(holder.connection(), XCB_COPY_FROM_PARENT, another, holder.root(), 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    holder.sync();
    const Message messages[] = {
        {"another window", "_ORVANE_INSTANCE", "_ORVANE_SHOW_SETTINGS", 32, true},
        {"another type", "WM_PROTOCOLS", "_ORVANE_SHOW_SETTINGS", 32},
        {"another request", "_ORVANE_INSTANCE", "_ORVANE_QUIT", 32},
        {"bytes, not words", "_ORVANE_INSTANCE", "_ORVANE_SHOW_SETTINGS", 8},
        {"the request", "_ORVANE_INSTANCE", "_ORVANE_SHOW_SETTINGS", 32},
    };
    for (const Message& sent : messages) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = sent.format;
        message.window = sent.toAnotherWindow ? another : owner;
        message.type = x11::internAtom(later.connection(), sent.type);
        message.data.data32[0] = x11::internAtom(later.connection(), sent.firstWord);
        xcb_send_event(later.connection(), false, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(later.connection());
    for (const Message& sent : messages) {
        const auto event = holder.nextEvent();
        ASSERT_NE(event, nullptr) << sent.what;
        EXPECT_EQ(first.asksToShowSettings(*event), std::string(sent.what) == "the request")
            << sent.what;
    }
}

} // namespace
} // namespace orvane::testing
