// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An in-memory desktop: displays with their arrangement, applications with windows, a front
// application and the system log. Tests build the desktop they need and inspect what the core
// did to it. Everything is plain data; nothing here talks to a real desktop.

#include "platform/platform.h"
#include "platform/window_watches.h"

#include <limits>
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
    // A panel of that height at the foot of the display: its work area ends above it.
    void addPanel(DisplayID display, double height);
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
    // The sizes the window takes, as its size hints say; a size written is kept within them.
    void setSizeLimits(WindowID window, Size minimum, Size maximum);
    // As a window manager does: a maximised window fills the work area of the display holding
    // its centre, a fullscreen one the display's bounds, and its own frame is kept for when it
    // leaves the state. A frame written to a window in such a state becomes the one kept, and
    // the window fills the display of the written frame's centre.
    enum class SizingState { none, maximised, fullscreen };
    void setSizingState(WindowID window, SizingState state);
    SizingState sizingState(WindowID window) const;
    Rect frame(WindowID window) const;
    int frameWrites(WindowID window) const;
    int totalFrameWrites() const;
    // Frames read as a server answers them: one read for each prepareFrames that names a window
    // whose frame is not at hand, and one for each position or size of such a window. A frame is
    // at hand once read, until the window is written.
    int frameReads() const { return frameReads_; }
    // While held, frames written are taken (and counted) but not carried out until
    // applyHeldWrites(), as by a window manager busy with other work: reads give the old frames.
    void holdWrites(bool hold) { holdWrites_ = hold; }
    void applyHeldWrites();

    const std::vector<std::string>& systemLogLines() const { return systemLog_; }

    // --- platform::Displays ----------------------------------------------------------------
    std::vector<DisplayID> onlineDisplays() override;
    std::vector<DisplayID> activeDisplays() override;
    DisplayID mainDisplay() override { return main_; }
    std::string displayName(DisplayID display) override;
    Rect bounds(DisplayID display) override;
    Rect workArea(DisplayID display) override;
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
    Size sizeTaken(WindowID window, Size wanted) override;
    std::optional<Rect> leaveSizingStates(WindowID window) override;
    void retakeSizingStates(WindowID window) override;
    void prepareFrames(const std::vector<WindowID>& windows) override;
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
        double panelHeight = 0;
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
        Size minimum{0, 0};
        Size maximum{std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
        SizingState state = SizingState::none;
        // Its own frame while it is in a sizing state; the state it left while it has left one.
        Rect ownFrame;
        SizingState left = SizingState::none;
        int writes = 0;
    };

    SimDisplay& display(DisplayID id);
    const SimDisplay* findDisplay(DisplayID id) const;
    // Moves the displays, then their mirror copies with them, and puts the main display at the
    // origin.
    void place(const std::vector<DisplayPlacement>& placements);
    SimWindow& window(WindowID id);
    // Fills the display holding the window's centre as its state asks.
    void fill(SimWindow& window);
    const SimWindow& window(WindowID id) const;
    // Counts a read of the window's frame unless it is at hand; it is at hand afterwards.
    void readFrame(WindowID id);
    void carryOut(WindowID id, Point origin, Size size);

    std::vector<SimDisplay> displays_;
    DisplayID main_ = 0;
    bool failDisplayLists_ = false;
    bool refuseConfigurations_ = false;
    int configurations_ = 0;
    std::vector<SimApplication> applications_;
    std::optional<Pid> active_;
    std::map<WindowID, SimWindow> windows_;
    WindowID nextWindow_ = 1;
    std::set<WindowID> framesAtHand_;
    int frameReads_ = 0;
    bool holdWrites_ = false;
    struct HeldWrite {
        WindowID window;
        Point origin;
        Size size;
    };
    std::vector<HeldWrite> heldWrites_;
    std::vector<std::string> systemLog_;
    std::optional<std::string> ownDesktopId_;
    std::map<Pid, int> watchFailures_;
    platform::WindowWatches watches_;
};

} // namespace orvane::sim
