#include "state_fixture.h"

namespace orvane {
namespace {

using testing::runningApp;

class MoveActionsTest : public testing::StateTest {
protected:
    void SetUp() override {
        threeDisplays();
        for (Pid pid : {10, 20, 30})
            desktop.addApplication(runningApp(pid, "App " + std::to_string(pid), "org.app"));
        makeState();
        settle();
    }
    void activate(Pid pid) {
        desktop.setFrontmost(pid);
        state->recordActivatedApp(ActiveApp::fromRunningApp(*desktop.application(pid)));
    }
    // A window in the middle area of a display.
    Window windowOn(Pid pid, DisplayID display) {
        const Rect b = desktop.bounds(display);
        return desktop.addWindow(pid, {{b.minX() + 100, b.minY() + 100}, {400, 300}});
    }
};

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
    state->recentAppNumber.set(1);
    state->moveRecentAppsWindows(DisplayDirection::previous);
    EXPECT_EQ(displayOf(recent), 3u);
    EXPECT_EQ(desktop.frameWrites(old), 0);
}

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
    desktop.setFrontmost(std::nullopt);
    for (const auto direction : {DisplayDirection::next, DisplayDirection::previous}) {
        state->withFrontmostWindow(direction);
        state->moveFrontAppWindows(direction);
        state->moveRecentAppsWindows(direction);
    }
    EXPECT_EQ(desktop.frameWrites(w), 0);
}

TEST_F(MoveActionsTest, AnEmptyHistoryMovesNothing) {
    const Window w = windowOn(10, 1);
    desktop.setFrontmost(10);
    state->moveRecentAppsWindows(DisplayDirection::next);
    EXPECT_EQ(desktop.frameWrites(w), 0);
}

TEST_F(MoveActionsTest, WithOneActiveDisplayEveryActionWritesFramesBack) {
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

} // namespace
} // namespace orvane
