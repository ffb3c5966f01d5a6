// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one state object of window and display control: the recent-app history, the display
// lists and bounds, the chosen displays, the window observers, the stored shortcuts and their
// hot-key registrations. It lives on the main thread; every field announces its changes.

#include "core/active_app.h"
#include "core/display_changes.h"
#include "core/observation.h"
#include "platform/platform.h"
#include "store/shortcut.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orvane {

enum class DisplayDirection { next, previous };

namespace testing {
struct ObserverBookkeeping;
}

// The platform references of one registered shortcut; the hot key is missing when its grab
// failed. The handler stays installed while a copy of the registration holds it. The grab's
// answer stays with it, so that the Settings window can tell a refused shortcut from one that
// works.
struct HotKeyRegistration {
    std::optional<HotKeyRef> hotKeyRef;
    std::shared_ptr<platform::Subscription> handlerRef;
    GrabResult grabResult;
};

class OrvaneState : public std::enable_shared_from_this<OrvaneState> {
public:
    // Fetches every stored shortcut away from the main thread and hands the copies to the
    // callback on the main queue.
    using ShortcutLoader =
        std::function<void(std::function<void(std::vector<AppShortcutSendable>)>)>;

    enum Field {
        openedAppsField,
        recentAppNumberField,
        displayBoundsField,
        mainDisplayField,
        onlineDisplaysField,
        activeDisplaysField,
        openAppInDisplayField,
        axObserversField,
        appShortcutsField,
        shortcutRefsField,
        openSettingsField,
    };

    // Makes a state object and runs its creation sequence; the loading task and the
    // notification loops are queued on the main queue and run after this returns.
    static std::shared_ptr<OrvaneState> create(ShortcutLoader loadShortcuts);
    // The process's state object over the shared store, created on first use (on the main
    // thread, with the desktop installed); it ends with the other shared instances.
    static OrvaneState& shared();

    OrvaneState(const OrvaneState&) = delete;
    OrvaneState& operator=(const OrvaneState&) = delete;

    ObservationRegistrar registrar;
    Observed<std::vector<ActiveApp>> openedApps{registrar, openedAppsField};
    Observed<std::int64_t> recentAppNumber{registrar, recentAppNumberField, 7};
    Observed<std::map<DisplayID, Rect>> displayBounds{registrar, displayBoundsField};
    Observed<DisplayID> mainDisplay{registrar, mainDisplayField};
    Observed<std::vector<DisplayID>> onlineDisplays{registrar, onlineDisplaysField};
    Observed<std::vector<DisplayID>> activeDisplays{registrar, activeDisplaysField};
    Observed<std::optional<DisplayID>> openAppInDisplay{registrar, openAppInDisplayField};
    Observed<std::unordered_map<ActiveApp, std::shared_ptr<WindowWatch>, ActiveAppHash>>
        axObservers{registrar, axObserversField};
    Observed<std::vector<AppShortcutSendable>> appShortcuts{registrar, appShortcutsField};
    Observed<std::map<PersistentIdentifier, HotKeyRegistration>> shortcutRefs{registrar,
                                                                              shortcutRefsField};
    Observed<std::function<void()>> openSettings{registrar, openSettingsField};

    // The arrangements this session's mirrors were made from; not observed.
    MirroredArrangements mirroredArrangements;

    // Displays.
    void updateDisplayBounds();
    // `mainDisplay` becomes the desktop's main display when that is another one: after every
    // change of the arrangement, applied or refused, and whenever the desktop tells that its
    // displays changed, so that the menu's mark never stays on a display that is not the main
    // one.
    void followMainDisplay();
    void updateDisplayLists();
    void refreshDisplayListsIfChanged();

    // Recent applications.
    std::vector<ActiveApp> recentApps() const;
    void recordActivatedApp(const ActiveApp& app);

    // Hot keys.
    HotKeyRegistration registerHotKey(std::uint16_t keyCode, std::uint32_t signature,
                                      ModifierFlags flags);
    void registerShortcut(const AppShortcutSendable& shortcut);
    void unregisterHotKey(const AppShortcutSendable& shortcut);
    HotKeyEventResult hotKeyEventHandler(const HotKeyEvent& event);

    // Actions.
    void handleHotKey(std::uint32_t signature);
    void withFrontmostWindow(DisplayDirection direction);
    void moveFrontAppWindows(DisplayDirection direction);
    void moveRecentAppsWindows(DisplayDirection direction);

    // "Open App In".
    void moveAppWindowsToSpecifiedDisplay(Pid pid);

private:
    // Tests drive the observer bookkeeping directly.
    friend struct testing::ObserverBookkeeping;

    // The steps of creation.
    explicit OrvaneState(ShortcutLoader loadShortcuts);
    void runCreationSequence();
    void observeSystemNotifications();
    void registerStoredShortcuts();
    void registerLoadedShortcuts(std::vector<AppShortcutSendable> loaded);
    void setUpAxObservers();

    // Window observer bookkeeping, driven by the creation and the notification loops.
    void addAxObserver(const ActiveApp& app);
    std::shared_ptr<WindowWatch> createAxObserver(const ActiveApp& app);
    static void addAxNotifications(const std::weak_ptr<OrvaneState>& state, const ActiveApp& app,
                                   const std::shared_ptr<WindowWatch>& observer);
    void removeAxObserver(const ActiveApp& app);
    void handleAxNotification(Pid pid, const std::string& notification);
    void stopObserving(const ActiveApp& app, WindowWatch& observer);

    // A window that the "Open App In" move sent to a display, the top-left corner it had then,
    // and when. Until the window manager has moved it, the application's next new window finds
    // it where it was, and it is not sent again: for a second, after which a manager that kept
    // it there may be asked once more.
    struct SentWindow {
        Point corner;
        DisplayID target = 0;
        platform::MainQueue::Clock::time_point at;
    };
    using SentWindows = std::map<WindowID, SentWindow>;
    // Sent there from that corner within the second.
    static bool onItsWay(const SentWindow& sent, Point corner, DisplayID target);
    // Sends the windows whose top-left corner is not on the "Open App In" display there, unless
    // they were sent already; gives the windows sent, those of `sent` still on their way among
    // them.
    SentWindows sendToOpenAppInDisplay(Pid pid, const std::vector<WindowID>& windows,
                                       const SentWindows& sent);

    ShortcutLoader loadShortcuts_;
    std::vector<platform::Subscription> notificationLoops_;
    // From the moment the start-up load is queued until it arrives: the newest copy of every row
    // recorded or cleared meanwhile, whose registration the load must leave as it is.
    bool loadPending_ = false;
    std::map<PersistentIdentifier, AppShortcutSendable> changedWhileLoading_;
    // By application, while it is observed.
    std::map<Pid, SentWindows> sentToOpenAppIn_;
};

} // namespace orvane
