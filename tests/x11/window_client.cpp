// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An X client for the desktop tests: maps one window per argument, of the EWMH type the
// argument names (normal, dialog, utility, dock), then waits until it is ended.
//
//   window_client [--declare-pid | --declare-remote-pid] [--fixed=WxH] [--unfocused] TYPE...
//
// --declare-pid sets _NET_WM_PID and this host's WM_CLIENT_MACHINE, as toolkits do;
// --declare-remote-pid sets a pid that is not this process's and another machine's name, as a
// client running elsewhere would. Without either, only the X server knows the process.
// --fixed gives the windows that size and no other (their minimum and maximum size), as a
// dialog that cannot be resized.
// --unfocused tells the window manager that the windows take no keyboard input (WM_HINTS), so
// that it gives them no focus and the active window stays the one it was.
// SIGUSR1 maps one more window of the first type, as an application opening a window later.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace {

int signalPipe[2] = {-1, -1};

void openWindowLater(int) {
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &wake, 1);
}

struct Client {
    xcb_connection_t* connection;
    xcb_screen_t* screen;
    xcb_ewmh_connection_t ewmh;
    std::string machine;
    std::uint32_t declaredPid = 0;
    std::uint16_t width = 240;
    std::uint16_t height = 160;
    bool fixed = false;
    bool unfocused = false;
    int index = 0;
};

// No window is transient for another: managers keep those above their parents.
void mapWindow(Client& client, const std::string& type) {
    xcb_connection_t* connection = client.connection;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::int16_t offset = static_cast<std::int16_t>(40 * client.index++);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, client.screen->root,
                      static_cast<std::int16_t>(100 + offset),
                      static_cast<std::int16_t>(100 + offset), client.width, client.height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, client.screen->root_visual, XCB_CW_BACK_PIXEL,
                      &client.screen->white_pixel);
    if (client.fixed) {
        xcb_size_hints_t hints{};
        xcb_icccm_size_hints_set_min_size(&hints, client.width, client.height);
        xcb_icccm_size_hints_set_max_size(&hints, client.width, client.height);
        xcb_icccm_set_wm_normal_hints(connection, window, &hints);
    }
    const std::string title = type + " " + std::to_string(client.index);
    xcb_icccm_set_wm_name(connection, window, XCB_ATOM_STRING, 8,
                          static_cast<std::uint32_t>(title.size()), title.c_str());
    const char windowClass[] = "orvane-test-client\0OrvaneTestClient";
    xcb_icccm_set_wm_class(connection, window, sizeof windowClass, windowClass);
    xcb_atom_t atom = client.ewmh._NET_WM_WINDOW_TYPE_NORMAL;
    if (type == "dialog")
        atom = client.ewmh._NET_WM_WINDOW_TYPE_DIALOG;
    else if (type == "utility")
        atom = client.ewmh._NET_WM_WINDOW_TYPE_UTILITY;
    else if (type == "dock")
        atom = client.ewmh._NET_WM_WINDOW_TYPE_DOCK;
    xcb_ewmh_set_wm_window_type(&client.ewmh, window, 1, &atom);
    if (client.unfocused) {
        xcb_icccm_wm_hints_t hints{};
        xcb_icccm_wm_hints_set_input(&hints, 0);
        xcb_icccm_set_wm_hints(connection, window, &hints);
    }
    if (!client.machine.empty()) {
        xcb_icccm_set_wm_client_machine(connection, window, XCB_ATOM_STRING, 8,
                                        static_cast<std::uint32_t>(client.machine.size()),
                                        client.machine.c_str());
        xcb_ewmh_set_wm_pid(&client.ewmh, window, client.declaredPid);
    }
    xcb_map_window(connection, window);
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv) {
    Client client{};
    client.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(client.connection)) {
        std::fputs("window_client: cannot open the display\n", stderr);
        return 1;
    }
    client.screen = xcb_setup_roots_iterator(xcb_get_setup(client.connection)).data;
    if (!xcb_ewmh_init_atoms_replies(&client.ewmh,
                                     xcb_ewmh_init_atoms(client.connection, &client.ewmh), nullptr))
        return 1;

    std::vector<std::string> types;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--declare-pid") {
            char host[256] = {};
            gethostname(host, sizeof host - 1);
            client.machine = host;
            client.declaredPid = static_cast<std::uint32_t>(getpid());
        } else if (arg.starts_with("--fixed=")) {
            unsigned width = 0;
            unsigned height = 0;
            if (std::sscanf(arg.c_str(), "--fixed=%ux%u", &width, &height) != 2 || width == 0 ||
                height == 0 || width > 32767 || height > 32767) {
                std::fputs("window_client: --fixed needs a size, e.g. --fixed=1000x800\n", stderr);
                return 2;
            }
            client.width = static_cast<std::uint16_t>(width);
            client.height = static_cast<std::uint16_t>(height);
            client.fixed = true;
        } else if (arg == "--declare-remote-pid") {
            client.machine = "a-machine-elsewhere";
            client.declaredPid = 1;
        } else if (arg == "--unfocused") {
            client.unfocused = true;
        } else {
            types.push_back(arg);
        }
    }
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    std::signal(SIGUSR1, openWindowLater);

    for (const std::string& type : types)
        mapWindow(client, type);
    pollfd watched[] = {{xcb_get_file_descriptor(client.connection), POLLIN, 0},
                        {signalPipe[0], POLLIN, 0}};
    while (!xcb_connection_has_error(client.connection)) {
        if (poll(watched, 2, -1) < 0)
            continue;
        while (xcb_generic_event_t* event = xcb_poll_for_event(client.connection))
            std::free(event);
        char wake = 0;
        while (read(signalPipe[0], &wake, 1) == 1)
            mapWindow(client, types.empty() ? "normal" : types.front());
    }
    xcb_ewmh_connection_wipe(&client.ewmh);
    xcb_disconnect(client.connection);
    return 0;
}
