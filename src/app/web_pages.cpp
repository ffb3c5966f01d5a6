// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/web_pages.h"

#include "app/settings_values.h"
#include "support/log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace orvane::app {
namespace {

// Not modal: the user may copy the address into a browser while the box stays open.
void tellNoHandlerOpens(const QString& address, QWidget* parent) {
    // The failure goes to the log as well, so it is recorded even if the user closes the box at
    // once.
    log::appLogger().error("No application opens %s", address.toStdString());
    auto* box = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::translate("WebPages", "Cannot Open the Page"),
        QCoreApplication::translate("WebPages",
                                    "No application on this desktop opens web pages or files, "
                                    "so the page cannot be shown. Its address:"),
        QMessageBox::Close, parent);
    // The address goes in the informative text, and the interaction flags make it selectable, so
    // it can be copied by mouse or keyboard.
    box->setInformativeText(address);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Nothing else keeps the pointer, so deleting on close frees the box; open() returns at once
    // instead of waiting for the user.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

void openWebPage(std::string_view address, QWidget* parent) {
    // Passes the desktop's own opener, QDesktopServices::openUrl, to the overload below.
    openWebPage(
        address, [](const QUrl& url) { return QDesktopServices::openUrl(url); }, parent);
}

void openWebPage(std::string_view address, const std::function<bool(const QUrl&)>& open,
                 QWidget* parent) {
    // An address that opensAsWebPage refuses is dropped silently, with no attempt to open it and
    // no message box.
    if (!opensAsWebPage(address))
        return;
    const QUrl url(QString::fromUtf8(address.data(), qsizetype(address.size())), QUrl::StrictMode);
    if (!open(url))
        tellNoHandlerOpens(url.toString(QUrl::FullyEncoded), parent);
}

} // namespace orvane::app
