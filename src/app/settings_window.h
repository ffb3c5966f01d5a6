#pragma once

// The Settings window's home: a top-level window that "Settings" brings forward with a taskbar
// entry, and that closing hides again while Orvane keeps running in the tray.

#include <QWidget>

namespace orvane::app {

class SettingsWindow final : public QWidget {
public:
    SettingsWindow();

    // Shows the window and asks the window manager to raise and activate it.
    void bringAppToFront();
    // A closed Settings window is only hidden, which also removes its taskbar entry; the
    // application goes on in the tray.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace orvane::app
