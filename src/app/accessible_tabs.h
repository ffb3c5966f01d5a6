// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a screen reader is told of a tab widget, so that one object holds the focus: Qt reports its
// current tab as focused wherever the focus is, and the tab widget as focused with its tab bar,
// its focus proxy. Here the current tab alone holds the focus while the tab bar has it, and the
// tab bar and the tab widget around it report none of their own.

namespace orvane::app {

// Once, before a screen reader first asks for a tab widget.
void installAccessibleTabs();

} // namespace orvane::app
