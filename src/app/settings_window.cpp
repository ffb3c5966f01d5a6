#include "app/settings_window.h"

#include <QCloseEvent>

namespace orvane::app {

SettingsWindow::SettingsWindow() {
    setWindowTitle("Orvane Settings");
    resize(560, 420);
}

// Qt sends _NET_ACTIVE_WINDOW to an EWMH window manager for activateWindow(); a window manager
// with focus-stealing prevention honours it because it comes from the user's menu choice.
void SettingsWindow::bringAppToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    if (applicationShouldTerminateAfterLastWindowClosed())
        return QWidget::closeEvent(event);
    event->ignore();
    hide();
}

} // namespace orvane::app
