// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The X server's keyboard layouts, changed the way a user or a layout switcher changes them.
// Runs its own Xvfb, found through -displayfd so that no display number is assumed.

#include "keyboard/keyboard.h"
#include "x11/x11_input_sources.h"
#include "x11/xcb_xkb.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-x11.h>

extern char** environ;

namespace orvane::x11 {
namespace {

// Starts a program with its output thrown away; its pid, or -1 when it could not start.
pid_t spawnQuietly(const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The exit status, or -1 when the program did not run to its end.
int run(const std::vector<std::string>& arguments) {
    const pid_t pid = spawnQuietly(arguments);
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool installed(const std::string& program) {
    return run({"sh", "-c", "command -v " + program}) == 0;
}

class Xvfb {
public:
    // Nothing when Xvfb is not installed or does not come up.
    static std::unique_ptr<Xvfb> start() {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return nullptr;
        // Only the write end goes to the server, which writes its display number there.
        ::fcntl(pipe[1], F_SETFD, 0);
        // Without -noreset the server resets when the last client leaves, and a test that
        // connects in that moment is refused.
        const pid_t pid = spawnQuietly({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-noreset",
                                        "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        ::close(pipe[1]);
        std::unique_ptr<Xvfb> server(pid < 0 ? nullptr : new Xvfb(pid));
        std::string number;
        pollfd readable{pipe[0], POLLIN, 0};
        char digit = 0;
        while (server && ::poll(&readable, 1, 20000) == 1 && ::read(pipe[0], &digit, 1) == 1 &&
               digit != '\n')
            number += digit;
        ::close(pipe[0]);
        if (!server || number.empty())
            return nullptr;
        server->display_ = ":" + number;
        return server;
    }

    ~Xvfb() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    const std::string& display() const { return display_; }

private:
    explicit Xvfb(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    std::string display_;
};

class X11InputSourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (installed("Xvfb") && installed("setxkbmap"))
            server = Xvfb::start();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server)
            GTEST_SKIP() << "needs Xvfb and setxkbmap";
        connection = xcb_connect(server->display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
    }

    void TearDown() override {
        keyboard.reset();
        sources.reset();
        if (connection)
            xcb_disconnect(connection);
    }

    void startKeyboard() {
        sources = X11InputSources::create(connection);
        ASSERT_TRUE(sources);
        for (const auto name : {selectedKeyboardInputSourceChangedNotification,
                                enabledKeyboardInputSourcesChangedNotification,
                                selectedKeyboardKeyCodesChangedNotification})
            center.addObserver(std::string(name), [this, name] { posted.emplace_back(name); });
        keyboard = std::make_unique<OKeyboard>(*sources, center);
    }

    int setxkbmap(const std::string& layouts) {
        return run({"setxkbmap", "-display", server->display(), "-layout", layouts});
    }

    std::vector<std::string> sourceIDs() {
        std::vector<std::string> ids;
        for (const auto& source : keyboard->layout().inputSources())
            ids.push_back(source.id);
        return ids;
    }

    std::string currentID() {
        const auto current = keyboard->layout().currentKeyboardLayoutInputSource();
        return current ? current->id : "";
    }

    // Returns once the server has taken what the other connection (when one is given) sent, and
    // the events it caused here are fed to the input sources: the server sends them before it
    // answers this connection. setxkbmap has made its changes when it ends.
    void sync(xcb_connection_t* other = nullptr) {
        for (xcb_connection_t* each : {other, connection})
            if (each)
                std::free(xcb_get_input_focus_reply(each, xcb_get_input_focus(each), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            sources->handleEvent(event);
            std::free(event);
        }
    }

    inline static std::unique_ptr<Xvfb> server;
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<X11InputSources> sources;
    NotificationCenter center;
    std::vector<std::string> posted;
    std::unique_ptr<OKeyboard> keyboard;
};

TEST_F(X11InputSourcesTest, FollowsTheLayoutsThatSetxkbmapLoads) {
    ASSERT_EQ(setxkbmap("us"), 0);
    startKeyboard();
    EXPECT_EQ(sourceIDs(), std::vector<std::string>{"us"});
    EXPECT_EQ(keyboard->character(0, 0), "A");

    ASSERT_EQ(setxkbmap("us,de"), 0);
    sync();
    ASSERT_EQ(sourceIDs(), (std::vector<std::string>{"us", "de"}));
    EXPECT_EQ(posted.back(), "TarnwellEnabledKeyboardInputSourcesChanged");
    EXPECT_EQ(currentID(), "us");

    posted.clear();
    ASSERT_EQ(setxkbmap("fr"), 0);
    sync();
    ASSERT_TRUE(currentID() == "fr" && sourceIDs().size() == 1) << currentID();
    EXPECT_EQ(keyboard->character(0, 0), "Q");
    EXPECT_EQ(keyboard->character(53, 0), "Esc");
    EXPECT_NE(std::ranges::find(posted, "TarnwellSelectedKeyboardInputSourceChanged"),
              posted.end());
}

TEST_F(X11InputSourcesTest, FollowsTheGroupThatALayoutSwitcherLocks) {
    ASSERT_EQ(setxkbmap("us,ru"), 0);
    startKeyboard();
    EXPECT_EQ(currentID(), "us");

    // Another client locks the second group, as a layout switcher does.
    xcb_connection_t* switcher = xcb_connect(server->display().c_str(), nullptr);
    ASSERT_TRUE(xkb_x11_setup_xkb_extension(
        switcher, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr));
    xcb_xkb_latch_lock_state(switcher, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, XCB_XKB_GROUP_2, 0, 0, 0);
    sync(switcher);

    ASSERT_EQ(currentID(), "ru");
    EXPECT_EQ(keyboard->character(0, 0), "\u0424");
    EXPECT_EQ(posted, (std::vector<std::string>{"TarnwellSelectedKeyboardInputSourceChanged",
                                                "TarnwellSelectedKeyboardKeyCodesChanged"}));
    xcb_disconnect(switcher);
}

TEST(X11InputSources, NeedsAWorkingConnection) {
    xcb_connection_t* broken = xcb_connect("/nonexistent/socket:0", nullptr);
    EXPECT_EQ(X11InputSources::create(broken), nullptr);
    EXPECT_EQ(X11InputSources::create(nullptr), nullptr);
    xcb_disconnect(broken);
}

} // namespace
} // namespace orvane::x11
