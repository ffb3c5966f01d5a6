// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The menus' and the Settings window's own symbols, drawn in one colour of the palette, as
// symbolic icons of a desktop theme are: the text colour, the highlighted text colour on a
// highlighted row and the disabled text colour on a disabled one. The pictures are monochrome
// SVGs whose gaps are transparent, so that they read in a light and in a dark palette alike.

#include <QIcon>
#include <QString>

namespace orvane::app {

// The SVG at a resource path, such as ":/icons/m.circle.svg".
QIcon symbolicIcon(const QString& resource);

} // namespace orvane::app
