// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display submenus of the tray menu name the displays by their monitors, on outputs that
// carry an EDID, as a driver gives them for the monitors it reads.

#include "tray_program.h"
#include "x11/xcb_reply.h"

#include <xcb/randr.h>

namespace orvane::testing {
namespace {

// The base block of a Dell E193FP, as an X server's log printed it.
const std::uint8_t dellE193fp[] = {
    0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x10, 0xac, 0x0e, 0x70, 0x00, 0x00, 0x00, 0x00,
    0x18, 0x0f, 0x01, 0x03, 0x68, 0x26, 0x1e, 0x78, 0x2e, 0xc6, 0x65, 0xa2, 0x59, 0x4c, 0x9d, 0x24,
    0x12, 0x50, 0x54, 0xa5, 0x4b, 0x00, 0x71, 0x4f, 0x81, 0x80, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x30, 0x2a, 0x00, 0x98, 0x51, 0x00, 0x2a, 0x40, 0x30, 0x70,
    0x13, 0x00, 0x52, 0x0e, 0x11, 0x00, 0x00, 0x1e, 0x00, 0x00, 0x00, 0xff, 0x00, 0x47, 0x36, 0x35,
    0x36, 0x36, 0x35, 0x36, 0x46, 0x4c, 0x45, 0x53, 0x41, 0x0a, 0x00, 0x00, 0x00, 0xfc, 0x00, 0x44,
    0x65, 0x6c, 0x6c, 0x20, 0x45, 0x31, 0x39, 0x33, 0x46, 0x50, 0x0a, 0x20, 0x00, 0x00, 0x00, 0xfd,
    0x00, 0x38, 0x4c, 0x1e, 0x53, 0x0e, 0x00, 0x0a, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0xb4};

class TrayDisplayNames : public TrayProgram {
protected:
    void giveMonitor(const std::vector<std::string>& outputs) {
        xcb_connection_t* c = desktop().xcbConnection();
        edid = x11::internAtom(c, "EDID");
        for (const std::string& output : outputs) {
            named.push_back(displayNamed(output));
            xcb_randr_change_output_property(c, named.back(), edid, XCB_ATOM_INTEGER, 8,
                                             XCB_PROP_MODE_REPLACE, sizeof dellE193fp, dellE193fp);
        }
        sync();
    }
    void TearDown() override {
        for (const DisplayID output : named)
            xcb_randr_delete_output_property(desktop().xcbConnection(), output, edid);
        if (!named.empty())
            sync();
        TrayProgram::TearDown();
    }

    xcb_atom_t edid = XCB_NONE;
    std::vector<DisplayID> named;
};

TEST_F(TrayDisplayNames, TheMirrorDisplaySubmenuNamesTwoMonitorsOfOneModelByTheirConnectors) {
    giveMonitor({"DUMMY1", "DUMMY2"});
    startOrvane();
    ASSERT_TRUE(openMenu());
    // Mirror Display > (DUMMY0 inert, Dell E193FP (DUMMY1),) Dell E193FP (DUMMY2) > the targets
    keys({"Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Right"});
    screenshot(menusArea(), "tray-mirror-display-names.png");
    keys({"Escape", "Escape", "Escape"});
    EXPECT_TRUE(menuClosed());
}

} // namespace
} // namespace orvane::testing
