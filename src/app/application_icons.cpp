// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/application_icons.h"

#include "app/symbolic_icon.h"
#include "x11/window_icon.h"

#include <QImage>
#include <QPixmap>

namespace orvane::app {

QIcon ApplicationIcons::operator()(const MenuIcon& icon) {
    // Pictures are cached by icon name and process together, so one name shared by two processes
    // can have two pictures, and whatever picture is found first is kept for later calls.
    const auto key = std::make_pair(icon.name, icon.pid);
    if (const auto found = kept_.find(key); found != kept_.end())
        return found->second;
    QIcon picture = QIcon::fromTheme(QString::fromStdString(icon.name));
    if (picture.isNull())
        picture = windowIcon(icon.pid);
    if (picture.isNull())
        picture = QIcon::fromTheme("application-x-executable");
    if (picture.isNull())
        picture = symbolicIcon(":/icons/application.svg");
    kept_[key] = picture;
    return picture;
}

QIcon ApplicationIcons::windowIcon(Pid pid) {
    // Only the first window of the process is read.
    const auto windows = desktop_.windows(pid);
    if (!windows || windows->empty())
        return {};
    // The picture is asked for at 16 pixels.
    const auto image = x11::readWindowIcon(desktop_.xcbConnection(),
                                           static_cast<xcb_window_t>(windows->front()), 16);
    if (!image)
        return {};
    // The pixels are ARGB numbers, which is what QImage's ARGB32 holds on every byte order.
    const QImage picture(reinterpret_cast<const uchar*>(image->argb.data()), int(image->width),
                         int(image->height), QImage::Format_ARGB32);
    // The QImage wraps image's buffer without owning it; copy() gives the pixmap pixels of its own
    // that outlive image.
    return QIcon(QPixmap::fromImage(picture.copy()));
}

} // namespace orvane::app
