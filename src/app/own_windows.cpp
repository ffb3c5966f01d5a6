// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/own_windows.h"

#include <QEvent>
#include <QWidget>

namespace orvane::app {

platform::Subscription OwnWindows::subscribe(SystemNotification name,
                                             std::function<void(const Notification&)> handler) {
    // Occlusion changes come from this object's own subscribers. Every other notification goes to
    // the desktop.
    if (name == SystemNotification::windowOcclusionChanged)
        return occlusion_.add(name, std::move(handler));
    return desktop_.subscribe(name, std::move(handler));
}

void OwnWindows::watch(QWidget& window) {
    window.installEventFilter(this);
}

bool OwnWindows::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        // Each of these four window events posts one occlusion change.
        occlusion_.post(SystemNotification::windowOcclusionChanged, {.objectIsWindow = true});
        break;
    default:
        break;
    }
    // The base filter's result is returned, so the event still reaches the window.
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::app
