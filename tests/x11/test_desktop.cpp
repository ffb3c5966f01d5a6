// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_desktop.h"

#include "x11/xcb_reply.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orvane::testing {
namespace {

// Reads the text line by line and gives what follows the first "KEY=" prefix: with key "DISPLAY",
// the line "DISPLAY=:5" gives ":5". The "=" in the prefix keeps a longer key that starts the same
// from matching. Gives an empty string when no line matches, which the callers read as absent.
std::string valueAfter(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    return {};
}

// Tolerates one pixel either way: 100 and 101 match, but 100 and 101.5 do not.
bool near(double a, double b) {
    return std::abs(a - b) <= 1.0;
}

// How long a wait sleeps at most between two looks at its condition, for what no event of the
// desktop's connection tells: a window manager maps a frame, which its client's window is not
// told of, and other processes write files and end.
constexpr std::chrono::milliseconds unannouncedChangeLatency{50};

// The reply is thrown away. The server answers only after it has processed every earlier request
// on this connection, so returning means those requests were taken.
void roundTrip(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The desktop of this test process, started before the first test and stopped after the last.
class DesktopEnvironment : public ::testing::Environment {
public:
    // The script receives "--wm" and the window manager, then the optional kind, then each output
    // size. When the start fails, nothing is exported and desktop stays set but not running, so
    // requireDesktop can report its problem.
    void SetUp() override {
        // The window manager that the build names for this test binary.
        std::vector<std::string> arguments{"--wm", std::string(testDesktop.windowManager)};
        if (!testDesktop.kind.empty())
            arguments.emplace_back(testDesktop.kind);
        arguments.insert(arguments.end(), testDesktop.outputSizes.begin(),
                         testDesktop.outputSizes.end());
        desktop = std::make_unique<VirtualDesktop>(arguments);
        if (!desktop->running())
            return;
        // Overwriting replaces values inherited from the calling shell, so every program the tests
        // start later inherits this desktop's values.
        setenv("DISPLAY", desktop->display().c_str(), 1);
        setenv("ORVANE_TEST_DESKTOP", desktop->folder().c_str(), 1);
        for (const auto& [name, value] : desktop->environment())
            setenv(name.c_str(), value.c_str(), 1);
    }
    // Destroying the VirtualDesktop stops it.
    void TearDown() override { desktop.reset(); }

    // Null until SetUp runs. Tests reach it through the file-level environment pointer.
    std::unique_ptr<VirtualDesktop> desktop;
};

// Registered during static initialisation, so gtest runs SetUp before the first test. gtest owns
// the object, and the pointer is kept only to reach desktop.
DesktopEnvironment* const environment =
    static_cast<DesktopEnvironment*>(::testing::AddGlobalTestEnvironment(new DesktopEnvironment));

// Only the exact value "1" asks for failures. Unset or any other value means skip.
bool x11Required() {
    const char* value = std::getenv("ORVANE_REQUIRE_X11");
    return value && std::string(value) == "1";
}

} // namespace

// Runs the script with "start --owner <pid>" and the options, then reads KEY=VALUE lines from its
// output. Only the optional variables that are printed and non-empty go into environment_.
VirtualDesktop::VirtualDesktop(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{ORVANE_TEST_DESKTOP_SCRIPT, "start", "--owner",
                                  std::to_string(getpid())};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const Finished started = runProgram(argv);
    display_ = valueAfter(started.output, "DISPLAY");
    folder_ = valueAfter(started.output, "ORVANE_TEST_DESKTOP");
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_DIRS"})
        if (auto value = valueAfter(started.output, name); !value.empty())
            environment_.emplace_back(name, std::move(value));
    // running() is tied to display_, so clearing it on any failure makes the desktop count as not
    // running, even when the script printed a display.
    if (started.status != 0 || display_.empty() || folder_.empty()) {
        display_.clear();
        problem_ =
            "the test desktop did not start (see the messages of scripts/test-desktop above)";
    }
}

// folder_ is kept even when the start failed, so a desktop that got a folder is still stopped.
VirtualDesktop::~VirtualDesktop() {
    if (!folder_.empty())
        runProgram({ORVANE_TEST_DESKTOP_SCRIPT, "stop", folder_});
}

// A 300 by 200 frame at 10,20 gives "300x200+10+20".
std::string describe(const Rect& frame) {
    std::ostringstream text;
    text << frame.width() << "x" << frame.height() << "+" << frame.minX() << "+" << frame.minY();
    return text.str();
}

// The condition is checked first, so one that already holds returns true without sleeping. Unlike
// waitUntil, this handles no X events of the test's connection, so it suits state read through
// tools and files.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// FAIL and GTEST_SKIP only return from this function, so callers must check IsSkipped or
// HasFatalFailure themselves.
void requireDesktop(const VirtualDesktop* desktop) {
    if (desktop && desktop->running())
        return;
    const std::string problem = desktop ? desktop->problem() : "no test desktop";
    if (x11Required())
        FAIL() << problem;
    GTEST_SKIP() << problem;
}

// Returns before connecting when the test was skipped or failed, so desktop_ stays null. TearDown
// checks for that before restoring the outputs.
void X11DesktopTest::SetUp() {
    requireDesktop(environment->desktop.get());
    if (IsSkipped() || HasFatalFailure())
        return;
    // Each test opens its own connection to the shared display.
    desktop_ = std::make_unique<x11::Desktop>(environment->desktop->display().c_str());
    installPlatform(sim.hotKeys, sim.notifications);
}

// The x11::Desktop fills four of the platform's slots, and the rest come from the given services
// and the in-memory platform.
void X11DesktopTest::installPlatform(platform::HotKeys& hotKeys,
                                     platform::Notifications& notifications) {
    auto wired = std::make_unique<platform::Platform>(
        platform::Platform{*desktop_, *desktop_, *desktop_, queue, *desktop_, hotKeys,
                           notifications, sim.userDefaults, sim.background});
    // The new platform is installed before platform_ takes it. This destroys the previous one only
    // after nothing points to it any more.
    platform::install(wired.get());
    platform_ = std::move(wired);
}

// Each round runs the main queue until idle and then every background task, on top of the X events
// that waitUntil handles. Uses the default 20-second limit.
bool X11DesktopTest::handleEventsUntil(const std::function<bool()>& condition) {
    return waitUntil([&] {
        queue.runUntilIdle();
        sim.background.runAll();
        return condition();
    });
}

bool X11DesktopTest::waitUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Pending events are handled before each check, so a condition that reads state built from
        // events sees the latest.
        desktop().processPendingEvents();
        if (condition())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            return false;
        // Sleeps for at most 50 ms or for the time left, whichever is smaller: with 30 ms left it
        // waits 30 ms. An arriving event ends the sleep sooner.
        awaitEvent(std::min(left, unannouncedChangeLatency));
    }
}

// Handles at most one already-queued event and returns at once. Otherwise it only polls the socket
// without reading it, so waitUntil's next processPendingEvents reads what arrived.
void X11DesktopTest::awaitEvent(std::chrono::milliseconds limit) {
    // An event read while a query waited for its reply is queued without the socket showing it.
    if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(desktop().xcbConnection())) {
        desktop().handleEvent(*queued);
        std::free(queued);
        return;
    }
    pollfd socket{desktop().fileDescriptor(), POLLIN, 0};
    poll(&socket, 1, static_cast<int>(limit.count()));
}

// The order matters. The other connection's requests are taken first. The round trip on ours then
// brings the events they caused into our queue, those events are handled, and a last round trip
// covers the requests that handling them sent.
void X11DesktopTest::sync(xcb_connection_t* other) {
    if (other)
        roundTrip(other);
    roundTrip(desktop().xcbConnection());
    desktop().processPendingEvents();
    roundTrip(desktop().xcbConnection());
}

// Clients are ended newest first. The platform is uninstalled before the connection goes away with
// the fixture.
void X11DesktopTest::TearDown() {
    for (auto pid = clients_.rbegin(); pid != clients_.rend(); ++pid)
        endProgram(*pid);
    clients_.clear();
    platform::install(nullptr);
    if (desktop_)
        restoreArrangement();
}

// Puts the outputs back as the desktop started, for the tests that run after this one in the
// same process.
void X11DesktopTest::restoreArrangement() {
    if (testDesktop.kind == "--xvfb")
        return;
    // Without a probe, which would make the outputs of a desktop that nobody probed connected.
    std::vector<std::string> argv{"xrandr", "--current"};
    // Outputs are laid left to right from x=0 at their widths, as DUMMY0, DUMMY1 and so on with
    // modes "orvane-<size>". Sizes 1920x1080, 2560x1440 and 1280x1024 give positions 0x0, 1920x0
    // and 4480x0.
    int x = 0;
    for (std::size_t i = 0; i < testDesktop.outputSizes.size(); ++i) {
        const std::string size = testDesktop.outputSizes[i];
        argv.insert(argv.end(), {"--output", "DUMMY" + std::to_string(i), "--mode",
                                 "orvane-" + size, "--pos", std::to_string(x) + "x0"});
        if (i == 0)
            argv.push_back("--primary");
        // The width is the part before the "x".
        x += std::stoi(size.substr(0, size.find('x')));
    }
    run(argv);
}

// Only started pids are remembered, so TearDown ends just those.
pid_t X11DesktopTest::startClient(const std::vector<std::string>& argv) {
    const pid_t pid = startProgram(argv);
    EXPECT_GT(pid, 0) << "cannot start " << argv.front();
    if (pid > 0)
        clients_.push_back(pid);
    return pid;
}

void X11DesktopTest::endClient(pid_t pid) {
    // Removed from the list first, so TearDown does not end the process a second time.
    std::erase(clients_, pid);
    endProgram(pid);
}

std::string X11DesktopTest::endClientWith(pid_t pid, int signal, std::chrono::milliseconds limit) {
    std::erase(clients_, pid);
    return signalAndWait(pid, signal, limit);
}

// Waits for at least count windows, then expects exactly count: extra windows fail the test but
// are still returned. On timeout it gives what was last seen, and a failed query counts as no
// windows.
std::vector<WindowID> X11DesktopTest::waitForWindows(pid_t pid, std::size_t count) {
    std::vector<WindowID> windows;
    waitUntil([&] {
        windows = desktop().windows(pid).value_or(std::vector<WindowID>{});
        return windows.size() >= count;
    });
    EXPECT_EQ(windows.size(), count) << "windows of process " << pid;
    return windows;
}

// Width 300, height 200 at 200,200 gives the geometry "300x200+200+200".
X11DesktopTest::Logo X11DesktopTest::startLogo(int x, int y, int width, int height) {
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(x) + "+" + std::to_string(y);
    const pid_t pid = startClient({"xlogo", "-geometry", geometry});
    const auto windows = waitForWindows(pid);
    if (windows.empty())
        return {pid, 0};
    EXPECT_TRUE(waitUntilShown(windows.front())) << "xlogo " << windows.front() << " was not shown";
    return {pid, windows.front()};
}

bool X11DesktopTest::waitUntilShown(WindowID window) {
    xcb_connection_t* connection = desktop().xcbConnection();
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_atom_t extentsAtom = x11::internAtom(connection, "_NET_FRAME_EXTENTS");
    return waitUntil([&] {
        // Reading the frame watches the window, so that its changes wake the wait.
        if (!frameOf(window))
            return false;
        x11::Reply<xcb_get_window_attributes_reply> attributes(
            connection, xcb_get_window_attributes(connection, id));
        x11::Reply<xcb_get_property_reply> extents(
            connection,
            xcb_get_property(connection, false, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && extents &&
               xcb_get_property_value_length(extents.get()) == 16;
    });
}

// Gives nothing when either query fails, for example for a window that is gone.
std::optional<Rect> X11DesktopTest::frameOf(WindowID window) {
    const auto size = desktop().size(window);
    const auto origin = desktop().position(window);
    if (!size || !origin)
        return std::nullopt;
    return Rect{*origin, *size};
}

// A space is appended and commas and newlines become spaces, so every atom name stands between
// spaces. " B " then matches whole names only, so "_NET_WM_STATE_MAXIMIZED" does not match
// "_NET_WM_STATE_MAXIMIZED_VERT".
bool X11DesktopTest::hasState(WindowID window, const std::string& state) {
    // xprop writes "_NET_WM_STATE(ATOM) = FIRST, SECOND".
    std::string states = run({"xprop", "-id", std::to_string(window), "_NET_WM_STATE"}) + " ";
    std::replace(states.begin(), states.end(), ',', ' ');
    std::replace(states.begin(), states.end(), '\n', ' ');
    return states.find(" " + state + " ") != std::string::npos;
}

// All four values must be within a pixel: an expected width of 300 accepts 299 to 301.
bool X11DesktopTest::waitForFrame(WindowID window, const Rect& expected,
                                  std::chrono::milliseconds limit) {
    return waitUntil(
        [&] {
            const auto frame = frameOf(window);
            return frame && near(frame->minX(), expected.minX()) &&
                   near(frame->minY(), expected.minY()) && near(frame->width(), expected.width()) &&
                   near(frame->height(), expected.height());
        },
        limit);
}

// The output is returned even when the tool fails, so the caller can print it.
std::string X11DesktopTest::run(const std::vector<std::string>& argv) {
    const Finished finished = runProgram(argv);
    EXPECT_EQ(finished.status, 0) << argv.front() << " failed";
    return finished.output;
}

// runProgram is used instead of run, so a nonzero exit fails nothing. The output is taken as
// printed, newline included.
std::string X11DesktopTest::activeWindow() {
    return runProgram({"sh", "-c", "xdotool getactivewindow 2>/dev/null"}).output;
}

// Only screens with a display number count. When none matches, a nonfatal failure is added and the
// caller continues with 0.
DisplayID X11DesktopTest::displayNamed(const std::string& name) {
    for (const Screen& screen : desktop().screens())
        if (screen.localizedName == name && screen.displayNumber)
            return *screen.displayNumber;
    ADD_FAILURE() << "no active display named " << name;
    return 0;
}

} // namespace orvane::testing
