// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/orvane_state.h"

#include "core/window_helpers.h"
#include "store/model_actor_database.h"
#include "support/shared_instance.h"

#include <cmath>

namespace orvane {
namespace {

// Once the history passes 100 entries, the 30 oldest are dropped in one step. Trimming therefore
// happens only after 30 further new apps, not on every activation.
constexpr std::size_t historyLimit = 100;
constexpr std::size_t historyTrim = 30;

// The stored recent-app count, when it is a whole number the Settings window could have set.
std::optional<std::int64_t> storedRecentAppNumber() {
    // A missing value, a fraction such as 6.5 or anything outside 5 to 12 gives nothing, and the
    // constructor then leaves the field at its default.
    const auto stored = platform::current().userDefaults.number("recentAppNumber");
    if (!stored || *stored != std::floor(*stored) || *stored < 5 || *stored > 12)
        return std::nullopt;
    return static_cast<std::int64_t>(*stored);
}

} // namespace

// Construction and the creation sequence are kept apart because the sequence calls weak_from_this,
// which works only once a shared_ptr owns the object. The constructor is private, hence the plain
// new rather than make_shared.
std::shared_ptr<OrvaneState> OrvaneState::create(ShortcutLoader loadShortcuts) {
    std::shared_ptr<OrvaneState> state(new OrvaneState(std::move(loadShortcuts)));
    state->runCreationSequence();
    return state;
}

OrvaneState& OrvaneState::shared() {
    return *sharedInstance<OrvaneState>([] {
        return create(
            [](auto onMain) { ModelActorDatabase::shared().fetchAllShortcuts(std::move(onMain)); });
    });
}

OrvaneState::OrvaneState(ShortcutLoader loadShortcuts) : loadShortcuts_(std::move(loadShortcuts)) {
    mainDisplay.set(platform::current().displays.mainDisplay());
    if (const auto stored = storedRecentAppNumber())
        recentAppNumber.set(*stored);
}

// The queued work (loops, shortcut loading) runs on the main queue after this returns, so the
// observers of the running applications exist before any of it.
void OrvaneState::runCreationSequence() {
    updateDisplayBounds();
    observeSystemNotifications();
    updateDisplayLists();
    // Set before the load is posted, so that no shortcut change made between now and the load's
    // arrival is missed.
    loadPending_ = true;
    // The weak capture makes the queued task do nothing if the state has been destroyed before the
    // main queue runs it.
    platform::current().mainQueue.post([weak = weak_from_this()] {
        if (auto state = weak.lock())
            state->registerStoredShortcuts();
    });
    setUpAxObservers();
}

void OrvaneState::updateDisplayBounds() {
    // Entries are only added or overwritten, never erased, so a display that went offline keeps
    // the last bounds read for it.
    for (const DisplayID display : getOnlineDisplays()) {
        const Rect bounds = platform::current().displays.bounds(display);
        displayBounds.modify([&](auto& map) { map[display] = bounds; });
    }
}

void OrvaneState::followMainDisplay() {
    const DisplayID main = platform::current().displays.mainDisplay();
    // Only a real change is written, so an unchanged main display causes no set.
    if (main != mainDisplay.get())
        mainDisplay.set(main);
}

void OrvaneState::updateDisplayLists() {
    onlineDisplays.set(getOnlineDisplays());
    activeDisplays.set(getActiveDisplays());
}

void OrvaneState::refreshDisplayListsIfChanged() {
    auto online = getOnlineDisplays();
    auto active = getActiveDisplays();
    // Both lists are compared before either is written: a change in one list replaces both, and no
    // change writes neither.
    if (online == onlineDisplays.get() && active == activeDisplays.get())
        return;
    onlineDisplays.set(std::move(online));
    activeDisplays.set(std::move(active));
}

std::vector<ActiveApp> OrvaneState::recentApps() const {
    const auto& history = openedApps.get();
    // A negative count reads as zero. With a count of 7 and only 3 entries, all 3 are returned,
    // oldest first and newest last.
    const std::int64_t count = std::max<std::int64_t>(recentAppNumber.get(), 0);
    const std::size_t keep = std::min(history.size(), static_cast<std::size_t>(count));
    return {history.end() - static_cast<std::ptrdiff_t>(keep), history.end()};
}

void OrvaneState::recordActivatedApp(const ActiveApp& app) {
    // Removing any earlier copy first keeps each app in the list at most once, at the end as the
    // most recent.
    openedApps.modify([&](auto& history) { std::erase(history, app); });
    openedApps.modify([&](auto& history) { history.push_back(app); });
    // At 101 entries the 30 oldest go, leaving 71. Re-activating an app already listed does not
    // grow the list, so the next trim needs 30 apps not yet in it.
    if (openedApps.get().size() > historyLimit)
        openedApps.modify(
            [](auto& history) { history.erase(history.begin(), history.begin() + historyTrim); });
}

} // namespace orvane
