#include "app/web_pages.h"

#include "app/settings_values.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvane::app {

void openWebPage(std::string_view address) {
    openWebPage(address, [](const QUrl& url) { QDesktopServices::openUrl(url); });
}

void openWebPage(std::string_view address, const std::function<void(const QUrl&)>& open) {
    if (!opensAsWebPage(address))
        return;
    open(QUrl(QString::fromUtf8(address.data(), qsizetype(address.size())), QUrl::StrictMode));
}

} // namespace orvane::app
