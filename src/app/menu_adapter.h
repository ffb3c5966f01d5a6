// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Draws a menu model with QMenu: text rows disabled, dividers kept as they are, check marks as
// checked actions, key equivalents with Control, which act while the menu is open.

#include "app/menu/menu_model.h"

#include <QIcon>
#include <functional>

class QMenu;

namespace orvane::app {

// The picture of a running application's row: its icon theme entry, else its window's own icon,
// else a generic application icon.
using IconSource = std::function<QIcon(const MenuIcon&)>;

// Replaces the menu's content by the model's rows.
void drawMenu(QMenu& menu, const std::vector<MenuItem>& items, const IconSource& icons);

// One of the menu's own symbols, from the program's resources.
QIcon symbolIcon(const std::string& name);

} // namespace orvane::app
