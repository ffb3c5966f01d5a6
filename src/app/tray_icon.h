// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Orvane's icon in a tray and where its menu opens beside it.

#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvane::app {

// The name of the mark in the installed icon theme (hicolor), drawn in one colour: a
// StatusNotifierItem host draws it at its own size and in its own text colour.
inline constexpr const char* trayIconThemeName = "orvane-symbolic";

// The tray icon: the mark drawn by hand for each size, the largest drawing that fits shown whole
// in the middle of whatever square slot the tray gives (an XEmbed tray paints these pictures, a
// StatusNotifierItem host gets them too); named after the theme icon when the theme holds it.
QIcon trayIcon();

// Where a menu of the given size opens beside an icon: below it when it fits there, else above,
// else to its right, else to its left, else on the side with the most room; along that side it
// starts at the icon's edge and stays on the screen. Never over the icon while the screen has
// room beside it.
QPoint menuPositionBeside(const QRect& icon, const QSize& menu, const QRect& screen);

// The icon's area when the tray does not tell it (a StatusNotifierItem host): the strip of the
// panel that the pointer is in, from the screen's edge to its work area, at the pointer; the
// pointer alone when it is in the work area.
QRect panelStripAt(const QPoint& pointer, const QRect& screen, const QRect& workArea);

} // namespace orvane::app
