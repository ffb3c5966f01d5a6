// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A menu as plain values: what each row says and does, with no toolkit behind it, so that its
// content can be checked without a screen. The tray draws it.

#include "platform/applications.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace orvane::app {

// A picture beside a row's title: one of the menu's own symbols ("m.circle.fill", "m.circle",
// "display.2"), or a running application's icon (its desktop entry's icon name and process).
struct MenuIcon {
    enum class Kind { none, symbol, application };
    Kind kind = Kind::none;
    std::string name;
    Pid pid = 0;

    bool operator==(const MenuIcon&) const = default;
};

struct MenuItem {
    enum class Kind { text, item, submenu, divider };

    Kind kind = Kind::item;
    std::string title;
    // What fills the title's "%1" (a display's name or number), which has no translation; empty
    // when the title has no place for one.
    std::string titleArgument;
    MenuIcon icon;
    bool checked = false;
    // A key pressed with Control: "," or "q"; empty for none.
    std::string keyEquivalent;
    // Rows that only show a state have no action and do nothing when chosen.
    std::function<void()> action;
    std::vector<MenuItem> children;

    static MenuItem text(std::string title) { return {Kind::text, std::move(title)}; }
    static MenuItem divider() { return {Kind::divider}; }
    static MenuItem item(std::string title, std::function<void()> action) {
        return {.kind = Kind::item, .title = std::move(title), .action = std::move(action)};
    }
    static MenuItem submenu(std::string title, std::vector<MenuItem> children) {
        return {.kind = Kind::submenu, .title = std::move(title), .children = std::move(children)};
    }
    MenuItem withIcon(MenuIcon picture) && {
        icon = std::move(picture);
        return std::move(*this);
    }
    MenuItem withCheck(bool on) && {
        checked = on;
        return std::move(*this);
    }
    MenuItem withTitleArgument(std::string argument) && {
        titleArgument = std::move(argument);
        return std::move(*this);
    }
};

inline MenuIcon symbol(std::string name) {
    return {MenuIcon::Kind::symbol, std::move(name)};
}

// Whether two menus read and look the same: kinds, titles and their arguments, pictures, check
// marks, keys and submenus. Actions cannot be compared and are not.
bool showsTheSame(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b);

inline bool showsTheSame(const MenuItem& a, const MenuItem& b) {
    return a.kind == b.kind && a.title == b.title && a.titleArgument == b.titleArgument &&
           a.icon == b.icon && a.checked == b.checked && a.keyEquivalent == b.keyEquivalent &&
           !a.action == !b.action && showsTheSame(a.children, b.children);
}

inline bool showsTheSame(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const MenuItem& x, const MenuItem& y) { return showsTheSame(x, y); });
}

} // namespace orvane::app
