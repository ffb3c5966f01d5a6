// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Help menu's pages: their addresses, set when Orvane is built, and opening one in the
// desktop's default handler (the browser, or the file's viewer).

#include <functional>
#include <string>
#include <string_view>

class QUrl;
class QWidget;

namespace orvane::app {

struct HelpAddresses {
    std::string website;
    std::string documentation;
    std::string licenses;
};

// Opens the address when it is an https or file address; anything else does nothing. When no
// handler takes the address (xdg-open and a browser are missing), a message box over `parent`
// tells the user so and shows the address to open by hand. Whether the handler then shows the
// page is not waited for.
void openWebPage(std::string_view address, QWidget* parent = nullptr);
// The same, handing the address to `open` in place of the desktop's handler; it answers whether
// a handler took the address.
void openWebPage(std::string_view address, const std::function<bool(const QUrl&)>& open,
                 QWidget* parent = nullptr);

} // namespace orvane::app
