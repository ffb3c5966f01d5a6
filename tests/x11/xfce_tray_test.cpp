// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Orvane's icon on Xfce's panel, which hosts StatusNotifierItems and draws their exported menus
// itself, light or dark as the build names the desktop: the panel draws the theme icon in its
// own colours, and either click opens the panel's menu beside the icon.

#include "tray_program.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace orvane::testing {
namespace {

constexpr bool darkPanel = testDesktopKind.ends_with("-dark");

class XfceTray : public TrayProgram {
protected:
    // The panel lies along the foot of the first output (1920x1080), the tray at its right end.
    static constexpr int panelHeight = 26;
    const Rect panel{{0, 1080 - panelHeight}, {1920, panelHeight}};

    // Where the panel drew the icon: what differs from the panel's own colour at its left end.
    std::optional<QRect> iconArea() {
        const QImage strip = grab(panel);
        const QRgb background = strip.pixel(4, panelHeight / 2);
        QRect drawn;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = strip.width() / 2; x < strip.width(); ++x)
                if (strip.pixel(x, y) != background)
                    drawn |= QRect(x, y, 1, 1);
        if (drawn.width() < 8 || drawn.height() < 8)
            return std::nullopt;
        return drawn.translated(0, int(panel.minY()));
    }
    // Clicks the icon until the panel shows a menu: the panel draws the icon before it has
    // fetched the menu over the bus, and on a busy machine a first click can find none yet; a
    // person clicks again. Not too soon, so that a click does not close a menu on its way.
    std::vector<FoundWindow> clickForMenu(const QRect& icon, int button) {
        std::vector<FoundWindow> menus;
        for (int attempt = 0; attempt < 3 && menus.empty(); ++attempt) {
            run({"xdotool", "mousemove", std::to_string(icon.center().x()),
                 std::to_string(icon.center().y()), "click", std::to_string(button)});
            eventually(
                [&] {
                    return !(menus = findHostMenus(connection(), desktop().rootWindow())).empty();
                },
                std::chrono::seconds(10));
        }
        return menus;
    }
    std::string bus(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"gdbus", "call", "--session"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run(command);
    }
    // A property of the watcher, or nothing while there is none.
    std::string watcherProperty(const std::string& name) {
        return run({"sh", "-c",
                    "gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path "
                    "/StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get "
                    "org.kde.StatusNotifierWatcher " +
                        name + " 2>/dev/null || true"});
    }
    // The whole menu as the panel reads it, where the item says it is.
    std::string menuLayout() {
        return bus({"--dest", item, "--object-path", "/Menu", "--method",
                    "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"});
    }
    std::string itemProperty(const std::string& name) {
        return bus({"--dest", item, "--object-path", "/StatusNotifierItem", "--method",
                    "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name});
    }
    // Started once the panel hosts items; returns once Orvane's item is registered.
    void startOrvaneInThePanel() {
        EXPECT_TRUE(eventually([&] {
            return watcherProperty("IsStatusNotifierHostRegistered") == "(<true>,)\n";
        })) << "the panel hosts no items";
        startOrvane();
        awaitItem();
    }
    // Waits until Orvane's item is registered with the panel's watcher, under the bus name of
    // Qt's connection, which it keeps in `item`.
    bool awaitItem() {
        std::string items;
        const bool registered = eventually([&] {
            items = watcherProperty("RegisteredStatusNotifierItems");
            const auto start = items.find("':");
            if (start == std::string::npos)
                return false;
            item = items.substr(start + 1, items.find('/', start) - start - 1);
            return true;
        });
        EXPECT_TRUE(registered) << "no item registered: " << items << log();
        return registered;
    }

    std::string item;
};

// The host is told that the icon is a menu, with the theme icon's name and the menu that Qt
// exports, passed on with the key names that the panel's menu library reads.
TEST_F(XfceTray, TheItemIsAMenuWithTheThemeIconAndTheExportedMenu) {
    startOrvaneInThePanel();
    ASSERT_FALSE(item.empty());
    EXPECT_EQ(itemProperty("ItemIsMenu"), "(<true>,)\n");
    EXPECT_EQ(itemProperty("IconName"), "(<'orvane-symbolic'>,)\n");
    EXPECT_EQ(itemProperty("Menu"), "(<objectpath '/Menu'>,)\n");
    const std::string layout = menuLayout();
    EXPECT_NE(layout.find("'label': <'Quit'>"), std::string::npos) << layout;
    EXPECT_NE(layout.find("'toggle-state': <1>"), std::string::npos) << layout;
}

// Each key hint names its key as an X keysym, as the panel's menu library reads it: "," as
// "comma" (Qt writes ",", which the panel cannot read and shows no hint for). Settings and Quit
// carry the only hints.
TEST_F(XfceTray, TheKeyHintsNameTheirKeysAsThePanelReadsThem) {
    startOrvaneInThePanel();
    const std::string layout = menuLayout();
    const std::regex hint("'label': <'([^']*)'>, 'shortcut': <([^>]*)>");
    std::vector<std::string> hints;
    for (auto match = std::sregex_iterator(layout.begin(), layout.end(), hint);
         match != std::sregex_iterator(); ++match)
        hints.push_back((*match)[1].str() + " " + (*match)[2].str());
    EXPECT_EQ(hints, (std::vector<std::string>{"Settings [['Control', 'comma']]",
                                               "Quit [['Control', 'Q']]"}))
        << layout;
    std::size_t anyHint = 0;
    for (auto at = layout.find("'shortcut'"); at != std::string::npos;
         at = layout.find("'shortcut'", at + 1))
        ++anyHint;
    EXPECT_EQ(anyHint, hints.size()) << "a hint on another row: " << layout;
}

// The panel's menu library also reads a row's properties alone, for a row that changed: the key
// hint of "Settings" has the keysym name there too (they once came as Qt wrote them, ",").
TEST_F(XfceTray, TheKeyHintsOfSingleRowsNameTheirKeysAsThePanelReadsThem) {
    startOrvaneInThePanel();
    const std::string layout = menuLayout();
    std::smatch row;
    ASSERT_TRUE(
        std::regex_search(layout, row, std::regex(R"(\((\d+), \{[^}]*'label': <'Settings'>)")))
        << layout;
    const std::string id = row[1].str();
    const std::string group =
        bus({"--dest", item, "--object-path", "/Menu", "--method",
             "com.canonical.dbusmenu.GetGroupProperties", "--", "[" + id + "]", "['shortcut']"});
    EXPECT_NE(group.find("'shortcut': <[['Control', 'comma']]>"), std::string::npos) << group;
    const std::string single = bus({"--dest", item, "--object-path", "/Menu", "--method",
                                    "com.canonical.dbusmenu.GetProperty", "--", id, "shortcut"});
    EXPECT_EQ(single, "(<[['Control', 'comma']]>,)\n");
}

// The exported rows and dividers, in order, are those of Orvane's own menu: the divider of "Open
// App In" and the two dividers in a row before "Settings" are all there.
TEST_F(XfceTray, TheExportedMenuHasTheRowsAndDividersOfOrvanesMenu) {
    startOrvaneInThePanel();
    const std::string layout = menuLayout();
    const std::regex row("'label': <'([^']*)'>|'type': <'separator'>");
    std::vector<std::string> rows;
    for (auto match = std::sregex_iterator(layout.begin(), layout.end(), row);
         match != std::sregex_iterator(); ++match)
        rows.push_back((*match)[1].matched ? (*match)[1].str() : "---");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "---"), 5) << layout;
    const auto openAppIn = std::find(rows.begin(), rows.end(), "Open App In");
    ASSERT_GE(rows.end() - openAppIn, 3) << layout;
    EXPECT_EQ(std::vector<std::string>(openAppIn, openAppIn + 3),
              (std::vector<std::string>{"Open App In", "Main Display", "---"}));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(rows.end() - 4, rows.end()),
              (std::vector<std::string>{"---", "---", "Settings", "Quit"}));
}

// A row chosen in the panel's menu acts, and the change reaches the panel: the menu announces a
// new revision, and the next opening checks the chosen row.
TEST_F(XfceTray, AChoiceInThePanelsMenuComesBackToThePanel) {
    startOrvaneInThePanel();
    const std::string before = menuLayout();
    const auto openAppIn = before.find("'label': <'Open App In'>");
    ASSERT_NE(openAppIn, std::string::npos) << before;
    std::smatch row;
    const std::string rest = before.substr(openAppIn);
    ASSERT_TRUE(std::regex_search(rest, row, std::regex(R"(\((\d+), \{[^}]*'label': <'DUMMY0'>)")))
        << before;
    bus({"--dest", item, "--object-path", "/Menu", "--method", "com.canonical.dbusmenu.Event", "--",
         row[1].str(), "clicked", "<0>", "0"});
    std::string after;
    EXPECT_TRUE(eventually([&] {
        bus({"--dest", item, "--object-path", "/Menu", "--method",
             "com.canonical.dbusmenu.AboutToShow", "--", "0"});
        after = menuLayout();
        return after.find("'label': <'DUMMY0'>, 'toggle-state': <1>") != std::string::npos;
    })) << after;
    EXPECT_EQ(after.find("'label': <'Main Display'>, 'toggle-state': <1>"), std::string::npos)
        << after;
    const auto revision = [](const std::string& layout) {
        return std::stoul(layout.substr(std::string("(uint32 ").size()));
    };
    EXPECT_GT(revision(after), revision(before)) << "no change announced";
}

// Qt's own item would have the left click open Orvane's menu over the panel and the right click
// the panel's: here both open the panel's, beside the icon.
TEST_F(XfceTray, BothClicksOpenThePanelsMenuBesideTheIcon) {
    startOrvaneInThePanel();
    std::optional<QRect> icon;
    ASSERT_TRUE(eventually([&] { return (icon = iconArea()).has_value(); })) << log();
    for (const int button : {1, 3}) {
        const std::vector<FoundWindow> menus = clickForMenu(*icon, button);
        ASSERT_FALSE(menus.empty()) << "button " << button << " opened no menu of the panel\n"
                                    << log();
        EXPECT_TRUE(openMenus().empty()) << "button " << button << " opened Orvane's own menu";
        const Rect iconRect{{double(icon->x()), double(icon->y())},
                            {double(icon->width()), double(icon->height())}};
        const Rect& menu = menus.front().area;
        EXPECT_TRUE(menu.maxY() <= iconRect.minY() || menu.minY() >= iconRect.maxY())
            << "button " << button << ": the menu covers the icon";
        if (button == 1) {
            // The menu with "Open App In" open, whose row "Main Display" is checked.
            keys({"Down", "Down", "Down", "Right"});
            const Rect shown{{menu.minX() - 240, menu.minY() - 8},
                             {menu.width() + 248, 1080 - menu.minY() + 8}};
            EXPECT_TRUE(eventually([&] {
                return findHostMenus(connection(), desktop().rootWindow()).size() == 2;
            })) << "no submenu";
            screenshot(shown, darkPanel ? "tray-xfce-dark.png" : "tray-xfce-light.png");
            keys({"Escape"});
        }
        keys({"Escape"});
        EXPECT_TRUE(eventually(
            [&] { return findHostMenus(connection(), desktop().rootWindow()).empty(); }));
    }
}

// The panel sizes its menu by the rows it holds when it opens it. Orvane added the rows of new
// recent applications only when the panel asked for the menu, after it had opened it: the menu
// opened cut short, with a scroll arrow and Settings and Quit hidden, and whole only the second
// time. The exported menu follows the recent applications while it is closed, and the first
// opening shows what the second shows.
TEST_F(XfceTray, AMenuThatGrewOpensWholeTheFirstTime) {
    startOrvaneInThePanel();
    std::optional<QRect> icon;
    ASSERT_TRUE(eventually([&] { return (icon = iconArea()).has_value(); })) << log();
    // The panel has built its menu once, before the list grows.
    ASSERT_FALSE(clickForMenu(*icon, 1).empty()) << log();
    keys({"Escape"});
    ASSERT_TRUE(
        eventually([&] { return findHostMenus(connection(), desktop().rootWindow()).empty(); }));
    const auto rows = [](const std::string& layout) {
        std::size_t count = 0;
        for (auto at = layout.find("'label'"); at != std::string::npos;
             at = layout.find("'label'", at + 1))
            ++count;
        return count;
    };
    const std::size_t before = rows(menuLayout());

    // The menu's announcements and the panel's reads of it, to open the menu once the panel has
    // read it after the last change, as a person opens it a while after switching applications.
    const std::string panelName =
        bus({"--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
             "org.freedesktop.DBus.GetNameOwner", "org.kde.StatusNotifierWatcher"});
    const std::string host = panelName.substr(2, panelName.find('\'', 2) - 2);
    const auto traffic = data / "menu-traffic";
    startClient(
        {"sh", "-c",
         "exec stdbuf -oL dbus-monitor --session \"interface='com.canonical.dbusmenu'\" >\"$0\"",
         traffic.string()});
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(traffic); }));

    constexpr int grown = 5;
    for (int index = 0; index < grown; ++index)
        activate(startLogo(100 + 40 * index, 100 + 40 * index).window);
    std::string layout;
    EXPECT_TRUE(eventually([&] { return rows(layout = menuLayout()) == before + grown; }))
        << "the closed menu does not hold the recent applications: " << layout;
    // dbus-monitor writes a line per message, with its sender and member.
    const auto panelReadAfterLastChange = [&](const std::string& seen) {
        const auto changed = seen.rfind("path=/Menu; interface=com.canonical.dbusmenu; "
                                        "member=LayoutUpdated");
        if (changed == std::string::npos)
            return false;
        std::istringstream lines(seen.substr(changed));
        for (std::string line; std::getline(lines, line);)
            if (line.find("sender=" + host + " ") != std::string::npos &&
                line.find("member=GetLayout") != std::string::npos)
                return true;
        return false;
    };
    std::string seen;
    EXPECT_TRUE(eventually([&] { return panelReadAfterLastChange(seen = readFile(traffic)); }))
        << "the panel did not read the menu after its last change (panel " << host << ")\n"
        << seen;

    // Where the menu opened and what it showed.
    const auto openOnce = [&](const std::string& picture) -> std::pair<Rect, QImage> {
        const std::vector<FoundWindow> menus = clickForMenu(*icon, 1);
        if (menus.empty())
            return {};
        // Drawn once the panel has laid it out: rows on it (a window not painted yet is of one
        // colour), and the same picture twice in a row.
        const auto painted = [](const QImage& image) {
            int marked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    marked += image.pixel(x, y) != image.pixel(0, 0) ? 1 : 0;
            return marked > image.width() * image.height() / 50;
        };
        QImage shown;
        eventually([&] {
            const QImage now = grab(menus.front().area);
            const bool settled = !shown.isNull() && now == shown && painted(now);
            shown = now;
            return settled;
        });
        save(shown, picture);
        keys({"Escape"});
        eventually([&] { return findHostMenus(connection(), desktop().rootWindow()).empty(); });
        return {menus.front().area, shown};
    };
    const auto [first, firstPicture] = openOnce("tray-xfce-grown-first.png");
    const auto [second, secondPicture] = openOnce("tray-xfce-grown-second.png");
    ASSERT_GT(first.height(), 0) << "the panel opened no menu\n" << log();
    EXPECT_EQ(first.height(), second.height()) << "the first opening is cut short";
    EXPECT_EQ(first.minY(), second.minY());
    EXPECT_LE(first.maxY(), panel.minY()) << "the menu reaches over the panel";
    EXPECT_TRUE(firstPicture == secondPicture)
        << "the first opening shows other rows than the second (a scroll arrow, blank space)";
}

// Started before the panel (at login, say), Orvane shows its Settings window and puts its icon
// into the panel once the panel runs: as a StatusNotifierItem whose menu the panel draws, though
// the panel took the XEmbed tray's selection before it registered its host.
TEST_F(XfceTray, ThePanelThatStartsAfterOrvaneHostsItsIcon) {
    EXPECT_TRUE(eventually([&] {
        return watcherProperty("IsStatusNotifierHostRegistered") == "(<true>,)\n";
    })) << "the panel hosts no items";
    run({"xfce4-panel", "--quit"});
    ASSERT_TRUE(eventually([&] {
        return watcherProperty("IsStatusNotifierHostRegistered").empty();
    })) << "the panel did not quit";
    startOrvane();
    EXPECT_TRUE(eventually([&] { return linesOfLog("orvane: warning: no tray runs") == 1; }))
        << log();

    // The panel as the test desktop starts it, with its settings in the desktop's home.
    const std::string home = std::string(std::getenv("ORVANE_TEST_DESKTOP")) + "/home";
    startClient({"env", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                 "XDG_CACHE_HOME=" + home + "/.cache", "xfce4-panel"});
    ASSERT_TRUE(awaitItem());
    EXPECT_EQ(itemProperty("ItemIsMenu"), "(<true>,)\n");
    EXPECT_TRUE(eventually([&] { return iconArea().has_value(); })) << log();
}

// The panel draws the symbolic theme icon in its text colour: dark on the light panel, light on
// the dark one.
TEST_F(XfceTray, TheMarkIsDrawnInThePanelsTextColour) {
    startOrvaneInThePanel();
    std::optional<QRect> icon;
    ASSERT_TRUE(eventually([&] { return (icon = iconArea()).has_value(); })) << log();
    const QImage strip = grab(panel);
    const int background = qGray(strip.pixel(4, panelHeight / 2));
    int darkest = 255;
    int lightest = 0;
    for (int y = icon->top(); y <= icon->bottom(); ++y)
        for (int x = icon->left(); x <= icon->right(); ++x) {
            const int grey = qGray(strip.pixel(x, y - int(panel.minY())));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    if (darkPanel)
        EXPECT_GT(lightest, background + 100) << "the mark is not light on the dark panel";
    else
        EXPECT_LT(darkest, background - 100) << "the mark is not dark on the light panel";
    EXPECT_GE(icon->height(), 14) << "the mark does not fill the panel's 16-pixel icon size";
    const Rect around{{1920 - 160, panel.minY()}, {160, panel.height()}};
    save(grab(around).scaled(160 * 3, panelHeight * 3),
         darkPanel ? "tray-icon-xfce-dark.png" : "tray-icon-xfce-light.png");
}

} // namespace
} // namespace orvane::testing
