// An X client for the desktop tests: maps one window per argument, of the EWMH type the
// argument names (normal, dialog, utility, dock), then waits until it is ended.
//
//   window_client [--declare-pid | --declare-remote-pid] TYPE...
//
// --declare-pid sets _NET_WM_PID and this host's WM_CLIENT_MACHINE, as toolkits do;
// --declare-remote-pid sets a pid that is not this process's and another machine's name, as a
// client running elsewhere would. Without either, only the X server knows the process.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

int main(int argc, char** argv) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("window_client: cannot open the display\n", stderr);
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_ewmh_connection_t ewmh;
    if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh), nullptr))
        return 1;

    std::string machine;
    std::uint32_t declaredPid = 0;
    std::vector<std::string> types;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--declare-pid") {
            char host[256] = {};
            gethostname(host, sizeof host - 1);
            machine = host;
            declaredPid = static_cast<std::uint32_t>(getpid());
        } else if (arg == "--declare-remote-pid") {
            machine = "a-machine-elsewhere";
            declaredPid = 1;
        } else {
            types.push_back(arg);
        }
    }

    // No window is transient for another: managers keep those above their parents.
    int index = 0;
    for (const std::string& type : types) {
        const xcb_window_t window = xcb_generate_id(connection);
        const std::int16_t offset = static_cast<std::int16_t>(40 * index++);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                          static_cast<std::int16_t>(100 + offset),
                          static_cast<std::int16_t>(100 + offset), 240, 160, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const std::string title = type + " " + std::to_string(index);
        xcb_icccm_set_wm_name(connection, window, XCB_ATOM_STRING, 8,
                              static_cast<std::uint32_t>(title.size()), title.c_str());
        const char windowClass[] = "orvane-test-client\0OrvaneTestClient";
        xcb_icccm_set_wm_class(connection, window, sizeof windowClass, windowClass);
        xcb_atom_t atom = ewmh._NET_WM_WINDOW_TYPE_NORMAL;
        if (type == "dialog")
            atom = ewmh._NET_WM_WINDOW_TYPE_DIALOG;
        else if (type == "utility")
            atom = ewmh._NET_WM_WINDOW_TYPE_UTILITY;
        else if (type == "dock")
            atom = ewmh._NET_WM_WINDOW_TYPE_DOCK;
        xcb_ewmh_set_wm_window_type(&ewmh, window, 1, &atom);
        if (!machine.empty()) {
            xcb_icccm_set_wm_client_machine(connection, window, XCB_ATOM_STRING, 8,
                                            static_cast<std::uint32_t>(machine.size()),
                                            machine.c_str());
            xcb_ewmh_set_wm_pid(&ewmh, window, declaredPid);
        }
        xcb_map_window(connection, window);
    }
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(connection);
    return 0;
}
