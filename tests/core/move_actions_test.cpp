// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "state_fixture.h"

namespace orvane {
namespace {

using testing::runningApp;

// Three displays side by side (1, 2, 3) and three running applications 10, 20 and 30; settle runs
// the state's queued startup work before each test.
class MoveActionsTest : public testing::StateTest {
protected:
    void SetUp() override {
        threeDisplays();
        for (Pid pid : {10, 20, 30})
            desktop.addApplication(runningApp(pid, "App " + std::to_string(pid), "org.app"));
        makeState();
        settle();
    }
    // Makes pid the desktop's active application and also records it in the state's history;
    // calling it several times in a row builds the history oldest first.
    void activate(Pid pid) {
        desktop.setActive(pid);
        state->recordActivatedApp(ActiveApp::fromRunningApp(*desktop.application(pid)));
    }
    // A window in the middle area of a display.
    Window windowOn(Pid pid, DisplayID display) {
        // Offset 100,100 from the display's top-left with a 400x300 size, so the window's centre
        // lies on that display for each of the three, e.g. on display 1 the centre is (300, 250).
        const Rect b = desktop.bounds(display);
        return desktop.addWindow(pid, {{b.minX() + 100, b.minY() + 100}, {400, 300}});
    }
};

// Neighbours follow the active list 1, 2, 3 and wrap: next of 3 is 1 and previous of 1 is 3. Only
// the first window added, the front one, moves.
TEST_F(MoveActionsTest, FrontWindowGoesToTheNeighbourOfItsDisplay) {
    const Window first = windowOn(10, 3);
    const Window second = windowOn(10, 1);
    activate(10);
    state->withFrontmostWindow(DisplayDirection::next);
    EXPECT_EQ(displayOf(first), 1u);
    EXPECT_EQ(desktop.frameWrites(second), 0);
    state->withFrontmostWindow(DisplayDirection::previous);
    EXPECT_EQ(displayOf(first), 3u);
}

// Each window steps from its own display: 1 goes to 2 and 2 goes to 3, while application 20's
// window is never written.
TEST_F(MoveActionsTest, FrontAppWindowsEachGoToTheNeighbourOfTheirOwnDisplay) {
    const Window on1 = windowOn(10, 1);
    const Window on2 = windowOn(10, 2);
    const Window other = windowOn(20, 1);
    activate(10);
    state->moveFrontAppWindows(DisplayDirection::next);
    EXPECT_EQ(displayOf(on1), 2u);
    EXPECT_EQ(displayOf(on2), 3u);
    EXPECT_EQ(desktop.frameWrites(other), 0);
    state->moveFrontAppWindows(DisplayDirection::previous);
    EXPECT_EQ(displayOf(on1), 1u);
    EXPECT_EQ(displayOf(on2), 2u);
}

// With the history 10, 20, 30, the front window of 30 is on display 1, so every window of all
// recent applications goes to display 2, the next of 1, whatever display it started on.
TEST_F(MoveActionsTest, RecentAppsAllGoToTheDisplayNextToTheFrontWindow) {
    const Window a2 = windowOn(10, 2);
    const Window a3 = windowOn(10, 3);
    const Window b2 = windowOn(20, 2);
    const Window front = windowOn(30, 1);
    activate(10);
    activate(20);
    activate(30);
    const Rect before = desktop.frame(a2);

    state->moveRecentAppsWindows(DisplayDirection::next);
    for (const Window w : {a2, a3, b2, front})
        EXPECT_EQ(displayOf(w), 2u) << w;
    // Already there: its own frame is written back.
    EXPECT_EQ(desktop.frameWrites(a2), 1);
    EXPECT_EQ(desktop.frame(a2), before);
}

TEST_F(MoveActionsTest, OnlyTheRecentAppsMove) {
    const Window old = windowOn(10, 1);
    const Window recent = windowOn(20, 1);
    activate(10);
    activate(20);
    // With the count set to 1, only the newest history entry, 20, is recent; its window on 1 goes
    // previous and wraps to 3.
    state->recentAppNumber.set(1);
    state->moveRecentAppsWindows(DisplayDirection::previous);
    EXPECT_EQ(displayOf(recent), 3u);
    EXPECT_EQ(desktop.frameWrites(old), 0);
}

// Application 10's window list cannot be read and one of 20's windows has no readable size; both
// are left unwritten while the other windows still move, so one failure does not stop the rest.
TEST_F(MoveActionsTest, AnApplicationWhoseWindowsCannotBeReadIsSkipped) {
    const Window unreadable = windowOn(10, 1);
    const Window noSize = windowOn(20, 1);
    const Window fine = windowOn(20, 1);
    const Window front = windowOn(30, 1);
    desktop.setSizeReadable(noSize, false);
    activate(10);
    activate(20);
    activate(30);
    desktop.setWindowsReadable(10, false);
    state->moveRecentAppsWindows(DisplayDirection::next);
    EXPECT_EQ(desktop.frameWrites(unreadable), 0);
    EXPECT_EQ(desktop.frameWrites(noSize), 0);
    EXPECT_EQ(displayOf(fine), 2u);
    EXPECT_EQ(displayOf(front), 2u);
}

TEST_F(MoveActionsTest, NothingMovesWithoutAFrontmostApplication) {
    const Window w = windowOn(10, 1);
    activate(10);
    // Clearing the active application after recording it keeps the history non-empty, so only the
    // missing frontmost application stops all three actions.
    desktop.setActive(std::nullopt);
    for (const auto direction : {DisplayDirection::next, DisplayDirection::previous}) {
        state->withFrontmostWindow(direction);
        state->moveFrontAppWindows(direction);
        state->moveRecentAppsWindows(direction);
    }
    EXPECT_EQ(desktop.frameWrites(w), 0);
}

TEST_F(MoveActionsTest, AnEmptyHistoryMovesNothing) {
    const Window w = windowOn(10, 1);
    // Sets the active application without recording it, so the history stays empty and nothing is
    // moved even though a frontmost application exists.
    desktop.setActive(10);
    state->moveRecentAppsWindows(DisplayDirection::next);
    EXPECT_EQ(desktop.frameWrites(w), 0);
}

TEST_F(MoveActionsTest, WithOneActiveDisplayEveryActionWritesFramesBack) {
    // Mirroring 2 and 3 leaves 1 as the only active display, its own neighbour in both directions;
    // each of the three actions still writes the frame once, unchanged, giving 3 writes.
    desktop.setMirrored(2, true);
    desktop.setMirrored(3, true);
    const Window w = windowOn(10, 1);
    const Rect before = desktop.frame(w);
    activate(10);
    state->withFrontmostWindow(DisplayDirection::next);
    state->moveFrontAppWindows(DisplayDirection::previous);
    state->moveRecentAppsWindows(DisplayDirection::next);
    EXPECT_EQ(desktop.frameWrites(w), 3);
    EXPECT_EQ(desktop.frame(w), before);
}

// What one stored action does, found by the signature of its row. The rows carry the raw values
// that the store keeps, so a remapped value or a crossed branch moves other windows or elsewhere.
struct DispatchCase {
    // The raw stored action value, 0 to 6; the test also builds the row's signature from it.
    std::int64_t raw;
    DisplayID front, second, other; // where each window ends
    // Indices in the order front, second, other: 0, 1 and 2.
    std::vector<int> written;       // which of them got a frame write
};

// Makes a failing case print as its raw value.
void PrintTo(const DispatchCase& c, std::ostream* out) {
    *out << "raw value " << c.raw;
}

class DispatcherTest : public MoveActionsTest,
                       public ::testing::WithParamInterface<DispatchCase> {};

// Stores one row per raw value 0 to 6, each with identifier raw + 1 and its own signature, a fixed
// base plus raw, then fires only the signature of the case's row.
TEST_P(DispatcherTest, TheRowWithTheSignatureRunsItsAction) {
    const DispatchCase& c = GetParam();
    std::vector<AppShortcutSendable> rows;
    for (std::int64_t raw = 0; raw <= 6; ++raw)
        rows.push_back({.persistentIdentifier = {raw + 1},
                        .shortcutName = *orvaneShortcutFromRaw(raw),
                        .sigIG = 0x515A0100u + static_cast<std::uint32_t>(raw)});
    state->appShortcuts.set(std::move(rows));
    // The front application 30 has a window on 1 (its front window) and one on 2; the older recent
    // application 10 has one on 3.
    const Window other = windowOn(10, 3);
    const Window front = windowOn(30, 1);
    const Window second = windowOn(30, 2);
    activate(10);
    activate(30);

    // Built with the same formula as the rows, so only the row with raw c.raw matches.
    state->handleHotKey(0x515A0100u + static_cast<std::uint32_t>(c.raw));

    EXPECT_EQ(displayOf(front), c.front);
    EXPECT_EQ(displayOf(second), c.second);
    EXPECT_EQ(displayOf(other), c.other);
    std::vector<int> written;
    // Collects by index which windows got any frame write, so a case tells a moved window from one
    // that was never touched.
    for (int i = 0; const Window w : {front, second, other}) {
        if (desktop.frameWrites(w) > 0)
            written.push_back(i);
        ++i;
    }
    EXPECT_EQ(written, c.written);
}

// For raw 4 the front window is on 1, so all windows of 10 and 30 go to 2, including other from 3
// and second, already there but written back; raw 6 is expected to move and write nothing. Names
// come out as raw0 to raw6.
INSTANTIATE_TEST_SUITE_P(
    EveryAction, DispatcherTest,
    ::testing::Values(DispatchCase{0, 2, 2, 3, {0}},       // front window, next
                      DispatchCase{1, 3, 2, 3, {0}},       // front window, previous
                      DispatchCase{2, 2, 3, 3, {0, 1}},    // front app, next
                      DispatchCase{3, 3, 1, 3, {0, 1}},    // front app, previous
                      DispatchCase{4, 2, 2, 2, {0, 1, 2}}, // recent apps, next of 1
                      DispatchCase{5, 3, 3, 3, {0, 1, 2}}, // recent apps, previous of 1
                      DispatchCase{6, 1, 2, 3, {}}),       // none
    [](const auto& test) { return "raw" + std::to_string(test.param.raw); });

} // namespace
} // namespace orvane
