// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display submenus of the tray menu name the displays by their monitors, on outputs that
// carry an EDID, as a driver gives them for the monitors it reads.

#include "edid_blocks.h"
#include "tray_program.h"
#include "x11/xcb_reply.h"

#include <xcb/randr.h>

namespace orvane::testing {
namespace {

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
