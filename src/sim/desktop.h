// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An in-memory desktop: displays with their arrangement, applications with windows, a front
// application and the system log. Tests build the desktop they need and inspect what the core
// did to it. Everything is plain data; nothing here talks to a real desktop.

#include "platform/platform.h"
#include "platform/window_watches.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::sim {

class Desktop final : public platform::Displays,
                      public platform::Windows,
                      public platform::Applications,
                      public platform::SystemLog,
                      public platform::DisplayConfiguration {
public:
    // --- arrangement -----------------------------------------------------------------------
    // Displays keep the order in which they were added. The first one is the main display
    // until another is chosen; its bounds should start at the origin.
    DisplayID addDisplay(DisplayID id, Rect bounds, std::string name = {});
    void setMainDisplay(DisplayID display);
    void setBounds(DisplayID display, Rect bounds);
    // Unplugged: neither online nor active, no screen, and its bounds read as empty.
    void unplug(DisplayID display);
    // A mirror copy: online but not active, and without a screen of its own.
    void setMirrored(DisplayID display, bool mirrored);
    void removeScreenNumber(DisplayID display);
    void setName(DisplayID display, std::string name);
    // The sizes the display can show, as a monitor's modes; without them it shows any size.
    void setModes(DisplayID display, std::vector<Size> sizes);
    // The display moves to the end of the lists, as when the server lists its outputs anew.
    void moveDisplayLast(DisplayID display);
    void failDisplayLists(bool fail) { failDisplayLists_ = fail; }
    // Every later configuration is refused and changes nothing.
    void refuseConfigurations(bool refuse) { refuseConfigurations_ = refuse; }
    // The configurations begun so far, refused ones included.
    int configurationCount() const { return configurations_; }

    // --- applications and windows ----------------------------------------------------------
    void addApplication(RunningApplication application);
    // The process ends: the application and its windows are gone.
    void terminate(Pid application);
    void setOwnDesktopId(std::optional<std::string> id) { ownDesktopId_ = std::move(id); }
    void setActive(std::optional<Pid> application) { active_ = application; }
    void setWindowsReadable(Pid application, bool readable);
    // Windows of an application are listed front to back in the order they were added.
    WindowID addWindow(Pid application, Rect frame);
    void removeWindow(WindowID window);
    // A new window: watches of its application that listen for "AXWindowCreated" hear of it.
    WindowID openWindow(Pid application, Rect frame);
    // Watch creation for the application fails with this status.
    void failWatchCreation(Pid application, int status);
    // The notifications live watches of the application currently listen for.
    std::set<std::string> watchedNotifications(Pid application) const {
        return watches_.notifications(application);
    }
    std::size_t liveWatchCount() const { return watches_.liveCount(); }
    // Delivers a window notification to the live watches of the application.
    void notifyWatches(Pid application, const std::string& name) {
        watches_.notify(application, name);
    }
    void setPositionReadable(WindowID window, bool readable);
    void setSizeReadable(WindowID window, bool readable);
    void refuseWrites(WindowID window, bool position, bool size);
    Rect frame(WindowID window) const;
    int frameWrites(WindowID window) const;
    int totalFrameWrites() const;

    const std::vector<std::string>& systemLogLines() const { return systemLog_; }

    // --- platform::Displays ----------------------------------------------------------------
    std::vector<DisplayID> onlineDisplays() override;
    std::vector<DisplayID> activeDisplays() override;
    DisplayID mainDisplay() override { return main_; }
    std::string displayName(DisplayID display) override;
    Rect bounds(DisplayID display) override;
    std::vector<Screen> screens() override;

    // --- platform::DisplayConfiguration ----------------------------------------------------
    // Bounds stay in the display space: after a change of main display every display's bounds
    // are taken relative to the new main display's origin.
    bool arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) override;
    // A mirror copy shows all of its master's area, and both take the size that mirrorSize
    // tells.
    bool mirror(DisplayID display, DisplayID master,
                const std::vector<DisplayPlacement>& placements) override;
    bool stopMirroring(DisplayID display, const std::vector<DisplayPlacement>& placements) override;
    std::optional<DisplayID> mirroredDisplay(DisplayID display) override;
    // The size a display had before mirror() changed it, else its size.
    std::optional<Size> ownSize(DisplayID display) override;
    std::optional<Size> mirrorSize(DisplayID display, DisplayID master) override;

    // --- platform::Windows -----------------------------------------------------------
    std::optional<std::vector<WindowID>> windows(Pid application) override;
    std::optional<Point> position(WindowID window) override;
    std::optional<Size> size(WindowID window) override;
    void writeFrame(WindowID window, Point origin, Size size) override;
    std::shared_ptr<WindowWatch> createWatch(Pid application, WindowEventCallback callback,
                                             int& status) override;
    void addNotification(WindowWatch& watch, Pid application, const std::string& name) override;
    void removeNotification(WindowWatch& watch, Pid application, const std::string& name) override;

    // --- platform::Applications ---------------------------------------------------------------
    std::optional<RunningApplication> activeApplication() override;
    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> application(Pid pid) override;
    std::optional<std::string> ownDesktopId() override { return ownDesktopId_; }

    // --- platform::SystemLog ---------------------------------------------------------------
    void write(std::string_view line) override { systemLog_.emplace_back(line); }

private:
    struct SimDisplay {
        DisplayID id;
        Rect bounds;
        std::string name;
        bool online = true;
        bool mirrored = false;
        // What it shows when it is a mirror copy made by mirror(); none for setMirrored().
        std::optional<DisplayID> master;
        bool hasScreenNumber = true;
        std::vector<Size> modes;
        // The size it had before mirror() gave it another.
        std::optional<Size> sizeBefore;
    };
    struct SimApplication {
        RunningApplication record;
        bool windowsReadable = true;
    };
    struct SimWindow {
        Pid owner;
        Rect frame;
        bool positionReadable = true;
        bool sizeReadable = true;
        bool refusesPosition = false;
        bool refusesSize = false;
        int writes = 0;
    };

    SimDisplay& display(DisplayID id);
    const SimDisplay* findDisplay(DisplayID id) const;
    // Moves the displays, then their mirror copies with them, and puts the main display at the
    // origin.
    void place(const std::vector<DisplayPlacement>& placements);
    SimWindow& window(WindowID id);
    const SimWindow& window(WindowID id) const;

    std::vector<SimDisplay> displays_;
    DisplayID main_ = 0;
    bool failDisplayLists_ = false;
    bool refuseConfigurations_ = false;
    int configurations_ = 0;
    std::vector<SimApplication> applications_;
    std::optional<Pid> active_;
    std::map<WindowID, SimWindow> windows_;
    WindowID nextWindow_ = 1;
    std::vector<std::string> systemLog_;
    std::optional<std::string> ownDesktopId_;
    std::map<Pid, int> watchFailures_;
    platform::WindowWatches watches_;
};

} // namespace orvane::sim
