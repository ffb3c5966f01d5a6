// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Orvane driven through its tray icon on the test desktop's XEmbed tray (trayer), as a user
// drives it: a click on the icon, then the arrow keys and Return in the open menu; with
// screenshots of what the user sees.

#include "orvane_program.h"
#include "tray_host.h"

#include <QImage>
#include <algorithm>

namespace orvane::testing {

class TrayProgram : public OrvaneProgram {
protected:
    xcb_connection_t* connection() { return desktop().xcbConnection(); }

    std::optional<FoundWindow> trayIcon() {
        return findTrayIcon(connection(), desktop().rootWindow());
    }
    std::vector<FoundWindow> openMenus() {
        return findOpenMenus(connection(), desktop().rootWindow());
    }
    bool keyboardHeld() {
        return keyboardHeldByAnotherClient(connection(), desktop().rootWindow());
    }
    // Clicks the tray icon with the button and waits until the menu can be typed into: Qt maps
    // the menu's window first and takes the keyboard after, and a key typed in between goes to
    // the window that has the focus, not to the menu.
    bool openMenu(int button = 1) {
        std::optional<FoundWindow> icon;
        if (!eventually([&] { return (icon = trayIcon()).has_value(); })) {
            ADD_FAILURE() << "Orvane's icon is not in the tray\n" << log();
            return false;
        }
        // The first click can come before the tray host has finished embedding the icon; a
        // person clicks again, where the icon is then. Not too soon: on a busy machine the first
        // menu can take seconds to build, and a click while it appears lands outside it and
        // closes it.
        bool open = false;
        std::string clicks;
        for (int attempt = 0; attempt < 3 && !open; ++attempt) {
            if (const auto now = trayIcon())
                icon = now;
            const Point centre = centreOf(icon->area);
            run({"xdotool", "mousemove", std::to_string(int(centre.x)),
                 std::to_string(int(centre.y)), "click", std::to_string(button)});
            clicks += "clicked " + std::to_string(int(centre.x)) + "," +
                      std::to_string(int(centre.y)) + " on icon window " +
                      std::to_string(icon->window) +
                      "; pointer then: " + run({"xdotool", "getmouselocation"});
            open = eventually([&] { return !openMenus().empty(); }, 10s);
        }
        EXPECT_TRUE(open) << "no menu opened\n" << clicks << log();
        if (!open)
            return false;
        const bool typable = eventually([&] { return keyboardHeld(); });
        EXPECT_TRUE(typable) << "the open menu did not take the keyboard\n" << log();
        return typable;
    }
    // Keys typed into the open menu, one by one as a person types them.
    void keys(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            run({"xdotool", "key", "--delay", "60", name});
    }
    // Closed once its window is gone and the keyboard is free again, so that the next click or
    // hot key reaches its own target.
    bool menuClosed() {
        return eventually([&] { return openMenus().empty() && !keyboardHeld(); });
    }

    // Chooses "Settings" in the tray menu and waits until the window manager shows the window
    // active.
    WindowID openSettings() {
        if (!openMenu())
            return 0;
        keys({"Up", "Up", "Return"}); // Settings, the row above Quit
        std::string found;
        EXPECT_TRUE(eventually([&] {
            found = run({"sh", "-c", "xdotool search --name '^Orvane Settings$' || true"});
            return !found.empty();
        })) << log();
        if (found.empty())
            return 0;
        const WindowID window = std::stoul(found);
        EXPECT_TRUE(eventually([&] { return activeWindow() == std::to_string(window) + "\n"; }))
            << "the Settings window did not become active";
        return window;
    }
    // The screen's area as it shows now.
    QImage grab(const Rect& area) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection(),
            xcb_get_image(connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, desktop().rootWindow(),
                          std::int16_t(area.minX()), std::int16_t(area.minY()),
                          std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
            nullptr);
        EXPECT_NE(image, nullptr) << "cannot read the screen";
        if (!image)
            return {};
        const QImage picture =
            QImage(xcb_get_image_data(image), int(area.width()), int(area.height()),
                   int(area.width()) * 4, QImage::Format_RGB32)
                .copy();
        std::free(image);
        return picture;
    }
    // Writes the screen's area to a PNG file in the build folder.
    void screenshot(const Rect& area, const std::string& name) { save(grab(area), name); }
    void save(const QImage& picture, const std::string& name) {
        const std::string file = std::string(ORVANE_SCREENSHOT_DIR) + "/" + name;
        std::filesystem::create_directories(ORVANE_SCREENSHOT_DIR);
        EXPECT_TRUE(picture.save(QString::fromStdString(file))) << file;
    }
    // The area that holds every open menu, with a margin.
    Rect menusArea() {
        const auto menus = openMenus();
        double left = 1e9, top = 1e9, right = 0, bottom = 0;
        for (const FoundWindow& menu : menus) {
            left = std::min(left, menu.area.minX());
            top = std::min(top, menu.area.minY());
            right = std::max(right, menu.area.maxX());
            bottom = std::max(bottom, menu.area.maxY());
        }
        left = std::max(0.0, left - 8);
        top = std::max(0.0, top - 8);
        return {{left, top}, {right + 8 - left, bottom + 8 - top}};
    }
};

} // namespace orvane::testing
