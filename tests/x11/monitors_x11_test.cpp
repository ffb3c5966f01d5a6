// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The displays of desktops that are set up in other ways than the usual test desktop: Xorg whose
// outputs nobody probed, and Xvfb split into monitors by a client.

#include "test_desktop.h"
#include "x11/randr_monitors.h"
#include "x11/xcb_reply.h"

#include <map>
#include <memory>
#include <xcb/randr.h>

namespace orvane::testing {
namespace {

// A desktop of that kind with the three test sizes, without a window manager or a tray.
std::unique_ptr<VirtualDesktop> bareDesktop(const std::string& kind) {
    std::vector<std::string> arguments{kind, "--wm", "none", "--no-tray"};
    arguments.insert(arguments.end(), std::begin(testOutputSizes), std::end(testOutputSizes));
    return std::make_unique<VirtualDesktop>(arguments);
}

// A client of its own, to read what the server says without the desktop under test.
class Observer {
public:
    explicit Observer(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Observer() { xcb_disconnect(c_); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    xcb_connection_t* connection() const { return c_; }
    xcb_window_t root() const { return root_; }

    // Each output by name: its XID and whether it reads connected, as the server tells it
    // without probing (which would change the answer).
    struct Output {
        xcb_randr_output_t id;
        bool connected;
        bool showsArea;
    };
    std::map<std::string, Output> outputs() const {
        x11::Reply<xcb_randr_get_screen_resources_current_reply> resources(
            c_, xcb_randr_get_screen_resources_current(c_, root_));
        std::map<std::string, Output> found;
        if (!resources)
            return found;
        const auto* ids = xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            x11::Reply<xcb_randr_get_output_info_reply> info(
                c_, xcb_randr_get_output_info(c_, ids[i], resources->config_timestamp));
            if (!info)
                continue;
            const std::string name(
                reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
            found[name] = {ids[i], info->connection == XCB_RANDR_CONNECTION_CONNECTED,
                           info->crtc != XCB_NONE};
        }
        return found;
    }

    // The outputs that show an area but read disconnected.
    std::vector<std::string> disconnectedShowingAnArea() const {
        std::vector<std::string> names;
        for (const auto& [name, output] : outputs())
            if (output.showsArea && !output.connected)
                names.push_back(name);
        return names;
    }

    xcb_atom_t atom(const std::string& name) const {
        x11::Reply<xcb_intern_atom_reply> reply(
            c_, xcb_intern_atom(c_, 1, static_cast<std::uint16_t>(name.size()), name.data()));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
};

std::vector<std::pair<std::string, Rect>> namedFrames(x11::Desktop& desktop) {
    std::vector<std::pair<std::string, Rect>> frames;
    for (const Screen& screen : desktop.screens())
        frames.emplace_back(screen.localizedName, desktop.bounds(screen.displayNumber.value_or(0)));
    return frames;
}

// Xorg with the dummy driver tells an output turned on with xrandr as disconnected until a
// client makes it probe its outputs, while its CRTC shows an area and the window manager places
// windows there.
TEST(X11UnprobedDesktop, OutputsThatReadDisconnectedAreDisplaysAndAreNotProbed) {
    const auto server = bareDesktop("--unprobed");
    requireDesktop(server.get());
    if (IsSkipped() || HasFatalFailure())
        return;
    const Observer observer(server->display());
    const std::vector<std::string> disconnected = observer.disconnectedShowingAnArea();
    ASSERT_FALSE(disconnected.empty()) << "the desktop was probed: the test would show nothing";

    x11::Desktop desktop(server->display().c_str());
    const std::map<std::string, Observer::Output> outputs = observer.outputs();
    EXPECT_EQ(desktop.activeDisplays(),
              (std::vector<DisplayID>{outputs.at("DUMMY0").id, outputs.at("DUMMY1").id,
                                      outputs.at("DUMMY2").id}));
    EXPECT_EQ(namedFrames(desktop),
              (std::vector<std::pair<std::string, Rect>>{{"DUMMY0", {{0, 0}, {1920, 1080}}},
                                                         {"DUMMY1", {{1920, 0}, {2560, 1440}}},
                                                         {"DUMMY2", {{4480, 0}, {1280, 1024}}}}));
    // A server without monitors gives the same displays from its outputs.
    const auto fromOutputs =
        x11::DisplayLayout(x11::readOutputMonitors(observer.connection(), observer.root()));
    EXPECT_EQ(fromOutputs.active(), desktop.activeDisplays());
    EXPECT_EQ(fromOutputs.screens(), desktop.screens());
    // Reading the displays made the server probe nothing.
    EXPECT_EQ(observer.disconnectedShowingAnArea(), disconnected);
}

// Xvfb has one output; monitors that a client sets split its screen, as on VNC servers.
TEST(X11SetMonitors, MonitorsOfXvfbAreTheDisplaysNumberedByTheirOutputOrTheirName) {
    const auto server = bareDesktop("--xvfb");
    requireDesktop(server.get());
    if (IsSkipped() || HasFatalFailure())
        return;
    const Observer observer(server->display());
    const DisplayID first = observer.outputs().at("screen").id;

    x11::Desktop desktop(server->display().c_str());
    EXPECT_EQ(desktop.onlineDisplays(),
              (std::vector<DisplayID>{first, observer.atom("M1"), observer.atom("M2")}));
    EXPECT_EQ(desktop.activeDisplays(), desktop.onlineDisplays());
    EXPECT_EQ(desktop.mainDisplay(), first);
    EXPECT_EQ(namedFrames(desktop),
              (std::vector<std::pair<std::string, Rect>>{{"screen", {{0, 0}, {1920, 1080}}},
                                                         {"M1", {{1920, 0}, {2560, 1440}}},
                                                         {"M2", {{4480, 0}, {1280, 1024}}}}));
}

} // namespace
} // namespace orvane::testing
