// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A menu model written out one row a line, the way a person reads the open menu: submenus
// indented under their title, "(...)" for text rows, "---" for dividers, then after the title
// the check mark, the symbol or application icon, the key equivalent, and "inert" for a row
// that does nothing when chosen.

#include "app/menu/menu_model.h"

#include <string>
#include <vector>

namespace orvane::testing {

// The title as the menu shows it in English: the text key with its "%1" filled in.
inline std::string shownTitle(const app::MenuItem& item) {
    std::string title = item.title;
    if (const auto at = title.find("%1"); !item.titleArgument.empty() && at != std::string::npos)
        title.replace(at, 2, item.titleArgument);
    return title;
}

inline void writeMenu(const std::vector<app::MenuItem>& items, const std::string& indent,
                      std::vector<std::string>& lines) {
    using Kind = app::MenuItem::Kind;
    for (const app::MenuItem& item : items) {
        std::string line = indent;
        switch (item.kind) {
        case Kind::divider:
            line += "---";
            break;
        case Kind::text:
            line += "(" + shownTitle(item) + ")";
            break;
        case Kind::submenu:
            line += "> " + shownTitle(item);
            break;
        case Kind::item:
            line += shownTitle(item);
            break;
        }
        if (item.checked)
            line += " [checkmark]";
        if (item.icon.kind == app::MenuIcon::Kind::symbol)
            line += " [" + item.icon.name + "]";
        if (item.icon.kind == app::MenuIcon::Kind::application)
            line += " [app icon " + item.icon.name + "]";
        if (!item.keyEquivalent.empty())
            line += " Ctrl+" + item.keyEquivalent;
        if (item.kind == Kind::item && !item.action)
            line += " inert";
        lines.push_back(line);
        writeMenu(item.children, indent + "  ", lines);
    }
}

inline std::vector<std::string> menuText(const std::vector<app::MenuItem>& items) {
    std::vector<std::string> lines;
    writeMenu(items, "", lines);
    return lines;
}

inline std::vector<std::string> menuText(const app::MenuItem& item) {
    return menuText(std::vector<app::MenuItem>{item});
}

// The row reached by following the titles from the top of the menu.
inline const app::MenuItem* findRow(const std::vector<app::MenuItem>& items,
                                    std::vector<std::string> path) {
    const std::vector<app::MenuItem>* level = &items;
    const app::MenuItem* found = nullptr;
    for (const std::string& title : path) {
        found = nullptr;
        for (const app::MenuItem& item : *level)
            if (shownTitle(item) == title && item.kind != app::MenuItem::Kind::divider) {
                found = &item;
                break;
            }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

} // namespace orvane::testing
