// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The desktop's notifications, with the occlusion of this application's own windows added: the
// X11 desktop does not see them, Qt does. A watched window that is shown, exposed or hidden
// posts windowOcclusionChanged, so that the state object reads the display lists again while
// the user looks at the menu or the Settings window.

#include "platform/notification_subscribers.h"

#include <QObject>

class QWidget;

namespace orvane::app {

class OwnWindows final : public QObject, public platform::Notifications {
public:
    explicit OwnWindows(platform::Notifications& desktop) : desktop_(desktop) {}

    platform::Subscription subscribe(SystemNotification name,
                                     std::function<void(const Notification&)> handler) override;
    void watch(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::Notifications& desktop_;
    platform::NotificationSubscribers occlusion_;
};

} // namespace orvane::app
