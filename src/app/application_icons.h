// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The picture of a running application in the menu: its desktop entry's icon from the icon
// theme, else the picture its window carries (_NET_WM_ICON), else a generic application icon.
// Pictures are kept by application, so that opening the menu reads no window twice.

#include "app/menu/menu_model.h"
#include "x11/desktop.h"

#include <QIcon>
#include <map>
#include <utility>

namespace orvane::app {

class ApplicationIcons {
public:
    explicit ApplicationIcons(x11::Desktop& desktop) : desktop_(desktop) {}
    QIcon operator()(const MenuIcon& icon);

private:
    QIcon windowIcon(Pid pid);

    x11::Desktop& desktop_;
    std::map<std::pair<std::string, Pid>, QIcon> kept_;
};

} // namespace orvane::app
