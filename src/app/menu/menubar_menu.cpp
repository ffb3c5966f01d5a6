// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/menu/menubar_menu.h"

#include "app/menu/display_menus.h"
#include "app/user_text.h"
#include "core/window_helpers.h"

namespace orvane::app {
namespace {

using Move = void (OrvaneState::*)(DisplayDirection);

// Both rows call the given member of state, one with next and one with previous. They hold state
// by reference, so the state object must outlive the drawn menu.
MenuItem moveMenu(OrvaneState& state, std::string title, Move move, const char* nextTitle,
                  const char* previousTitle) {
    return MenuItem::submenu(
        std::move(title),
        {MenuItem::item(nextTitle, [&state, move] { (state.*move)(DisplayDirection::next); }),
         MenuItem::item(previousTitle,
                        [&state, move] { (state.*move)(DisplayDirection::previous); })});
}

// The row has no action, so choosing it does nothing. It shows the application's name and the
// picture found from its icon name and process.
MenuItem recentAppRow(const ActiveApp& app) {
    return MenuItem::item(app.localizedName, nullptr)
        .withIcon({MenuIcon::Kind::application, app.icon, app.pid});
}

// The item factory leaves keyEquivalent empty, so a key is added afterwards.
MenuItem withKey(MenuItem item, std::string key) {
    item.keyEquivalent = std::move(key);
    return item;
}

} // namespace

MenuItem openAppInMenu(OrvaneState& state) {
    // An empty value means new windows open on the main display, which is why the first row is
    // checked exactly when nothing is chosen.
    const auto& chosen = state.openAppInDisplay.get();
    std::vector<MenuItem> rows{
        MenuItem::item(textKey("Menu", "Main Display"),
                       [&state] { state.openAppInDisplay.set(std::nullopt); })
            .withCheck(!chosen),
        MenuItem::divider()};
    for (const DisplayID display : state.onlineDisplays.get()) {
        // A display with no known name is shown by its number, for example 3.
        const auto name = knownDisplayName(display);
        rows.push_back(MenuItem::item(name ? *name : std::to_string(display), [&state, display] {
                           state.openAppInDisplay.set(display);
                       }).withCheck(chosen == display));
    }
    return MenuItem::submenu(textKey("Menu", "Open App In"), std::move(rows));
}

// The rows appear in this order: moves, Open App In, display settings, recent apps, then Settings
// and Quit.
std::vector<MenuItem> menubarMenu(OrvaneState& state, const MenuCommands& commands) {
    std::vector<MenuItem> menu{
        MenuItem::text(textKey("Menu", "App Windows")),
        moveMenu(state, textKey("Menu", "Front Window"), &OrvaneState::withFrontmostWindow,
                 textKey("Menu", "Next Display"), textKey("Menu", "Previous Display")),
        moveMenu(state, textKey("Menu", "Front App"), &OrvaneState::moveFrontAppWindows,
                 textKey("Menu", "Next Display"), textKey("Menu", "Previous Display")),
        openAppInMenu(state),
        MenuItem::divider(),
        MenuItem::text(textKey("Menu", "Display Settings")),
        mainDisplayMenu(state),
        mirrorDisplayMenu(state),
        MenuItem::divider(),
        moveMenu(state, textKey("Menu", "Recent Apps"), &OrvaneState::moveRecentAppsWindows,
                 textKey("Menu", "To Next Display"), textKey("Menu", "To Previous Display")),
    };
    // One row per recent application follows directly under the Recent Apps submenu.
    for (const ActiveApp& app : state.recentApps())
        menu.push_back(recentAppRow(app));
    // drawMenu turns off separator collapsing, so both of these dividers are drawn.
    menu.push_back(MenuItem::divider());
    menu.push_back(MenuItem::divider());
    // The Settings and Quit rows run the caller's commands and take Control with "," and with "q".
    menu.push_back(
        withKey(MenuItem::item(textKey("Menu", "Settings"), commands.showSettings), ","));
    menu.push_back(withKey(MenuItem::item(textKey("Menu", "Quit"), commands.quit), "q"));
    return menu;
}

} // namespace orvane::app
