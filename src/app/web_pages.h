#pragma once

// The Help menu's pages: their addresses, set when Orvane is built, and opening one in the
// desktop's default handler (the browser, or the file's viewer).

#include <functional>
#include <string>
#include <string_view>

class QUrl;

namespace orvane::app {

struct HelpAddresses {
    std::string website;
    std::string documentation;
    std::string licenses;
};

// Opens the address when it is an https or file address; anything else does nothing. What the
// handler answers is not waited for.
void openWebPage(std::string_view address);
// The same, handing the address to `open` in place of the desktop's handler.
void openWebPage(std::string_view address, const std::function<void(const QUrl&)>& open);

} // namespace orvane::app
