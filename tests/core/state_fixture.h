// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/orvane_state.h"
#include "core/window_moves.h"
#include "sim_desktop_test.h"

#include <deque>

namespace orvane::testing {

// A complete record, as the desktop gives it for an ordinary application.
inline RunningApplication runningApp(Pid pid, std::string name, std::string bundleID) {
    return {.pid = pid,
            .name = std::move(name),
            .desktopId = std::move(bundleID),
            .desktopEntryPath = "/usr/share/applications/app.desktop",
            .executablePath = "/usr/bin/app",
            .icon = "app",
            .isActive = false};
}

// The state object's observer bookkeeping, which in the program only its creation, its
// notification loops and its observers call; the tests drive it directly.
struct ObserverBookkeeping {
    static void addAxObserver(OrvaneState& state, const ActiveApp& app) {
        state.addAxObserver(app);
    }
    static void removeAxObserver(OrvaneState& state, const ActiveApp& app) {
        state.removeAxObserver(app);
    }
    static void handleAxNotification(OrvaneState& state, Pid pid, const std::string& name) {
        state.handleAxNotification(pid, name);
    }
};

// A state object on the in-memory desktop. Its stored shortcuts come from `storedRows`; the load
// is delivered on the main queue, or held until `deliverHeldLoad` when `holdLoads` is set.
class StateTest : public SimDesktopTest {
protected:
    std::shared_ptr<OrvaneState> makeState() {
        state = OrvaneState::create([this](auto deliver) {
            if (holdLoads) {
                heldLoads.push_back(std::move(deliver));
                return;
            }
            queue.post([this, deliver] { deliver(storedRows); });
        });
        return state;
    }
    // Runs the creation's queued work: loops subscribe, observers register, shortcuts load.
    void settle() {
        queue.runUntilIdle();
        background.runAll();
        queue.runUntilIdle();
    }
    void deliverHeldLoad() {
        auto deliver = std::move(heldLoads.front());
        heldLoads.pop_front();
        deliver(storedRows);
    }
    void threeDisplays() {
        desktop.addDisplay(1, {{0, 0}, {1920, 1080}}, "DUMMY0");
        desktop.addDisplay(2, {{1920, 0}, {2560, 1440}}, "DUMMY1");
        desktop.addDisplay(3, {{4480, 0}, {1280, 1024}}, "DUMMY2");
    }
    DisplayID displayOf(Window window) { return getWindowDisplayIDQuietly(window); }

    std::vector<AppShortcutSendable> storedRows;
    bool holdLoads = false;
    std::deque<std::function<void(std::vector<AppShortcutSendable>)>> heldLoads;
    std::shared_ptr<OrvaneState> state;

private:
    DisplayID getWindowDisplayIDQuietly(Window window) {
        const Rect f = desktop.frame(window);
        const Point centre{f.minX() + f.width() / 2, f.minY() + f.height() / 2};
        for (const DisplayID id : desktop.activeDisplays())
            if (desktop.bounds(id).contains(centre))
                return id;
        return 0;
    }
};

} // namespace orvane::testing
