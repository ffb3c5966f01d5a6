// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// System-wide hot keys as X key grabs, typed through XTEST by another client, as a person at
// the keyboard (or xdotool) would type them.

#include "core/orvane_state.h"
#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "keyboard/x_key_codes.h"
#include "other_client.h"
#include "test_desktop.h"
#include "x11/hot_keys.h"

#include <cstdlib>

namespace orvane::testing {
namespace {

// Two identifiers that differ in both signature and key, so a test can tell which registration
// fired.
constexpr HotKeyID firstID{0x515A6162, rightArrow};
constexpr HotKeyID secondID{0x515A6364, leftArrow};

// Each test gets a hot-key object on the desktop's connection, a handler that records every
// hot-key event, and a second client whose XTEST typing the server treats as keyboard input.
class X11HotKeys : public X11DesktopTest {
protected:
    // Nothing below runs when the desktop was skipped or failed to start.
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hotKeys = x11::HotKeys::create(desktop().xcbConnection(), desktop().rootWindow());
        ASSERT_TRUE(hotKeys);
        // The desktop's events go to the hot-key object; the null check matters because TearDown
        // and one test reset hotKeys while this subscription still lives.
        sharedEvents = desktop().addEventHandler([this](const xcb_generic_event_t& event) {
            if (hotKeys)
                hotKeys->handleEvent(event);
        });
        // Added first, this handler is asked last, and since it answers handled, each event stops
        // here.
        recording = hotKeys->addHandler([this](const HotKeyEvent& event) {
            events.push_back(event);
            return HotKeyEventResult::handled;
        });
        other = std::make_unique<OtherClient>();
    }
    // The other client goes first so its grabs are gone, and the recorder goes before the hot-key
    // object it was added to.
    void TearDown() override {
        other.reset();
        recording.reset();
        hotKeys.reset();
        sharedEvents.reset();
        X11DesktopTest::TearDown();
    }

    // Returns 0 when no reference came back, so a refused grab is recorded as a failure but the
    // test goes on.
    HotKeyRef registerCombination(std::uint16_t keyCode, ModifierSet modifiers, HotKeyID id) {
        const GrabResult result = hotKeys->grabHotKey(keyCode, modifiers, id);
        EXPECT_TRUE(result.granted());
        EXPECT_TRUE(result.hotKey);
        return result.hotKey.value_or(0);
    }
    // Only the kinds, in order, so a whole sequence compares at once.
    std::vector<HotKeyEventKind> kinds() const {
        std::vector<HotKeyEventKind> result;
        for (const HotKeyEvent& event : events)
            result.push_back(event.kind);
        return result;
    }
    // Every event that the other client's typing caused has arrived and been handled once both
    // connections had an answer.
    void expectOnePressAndRelease(HotKeyID id) {
        sync(other->connection());
        // Stops the helper when fewer than two events arrived; the next line then demands exactly
        // one press and one release.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(kinds(), (std::vector{HotKeyEventKind::pressed, HotKeyEventKind::released}));
        for (const HotKeyEvent& event : events)
            EXPECT_EQ(event.hotKeyID, id);
    }

    std::unique_ptr<x11::HotKeys> hotKeys;
    platform::Subscription sharedEvents;
    platform::Subscription recording;
    std::unique_ptr<OtherClient> other;
    std::vector<HotKeyEvent> events;
};

// Both arrows are registered and only the right one is typed, so the events must carry firstID and
// never secondID.
TEST_F(X11HotKeys, ACombinationTypedElsewhereGivesOnePressAndOneReleaseWithItsIdentifier) {
    registerCombination(rightArrow, commandOption, firstID);
    registerCombination(leftArrow, commandOption, secondID);
    other->press(commandKey);
    other->press(optionKey);
    other->tap(rightArrow);
    other->release(optionKey);
    other->release(commandKey);
    expectOnePressAndRelease(firstID);
}

TEST_F(X11HotKeys, TheReleaseMatchesItsPressWhenTheModifiersWereLetGoFirst) {
    registerCombination(rightArrow, commandOption, firstID);
    other->typeCommandOption(rightArrow);
    expectOnePressAndRelease(firstID);
}

// Command alone, Command+Option+Control and Command+Option+A are each a different combination from
// the one grabbed, so none may fire.
TEST_F(X11HotKeys, OtherModifiersOrKeysDoNotFire) {
    registerCombination(rightArrow, commandOption, firstID);
    other->press(commandKey);
    other->tap(rightArrow);
    other->press(optionKey);
    other->press(controlKey);
    other->tap(rightArrow);
    other->release(controlKey);
    other->tap(keyA);
    other->release(optionKey);
    other->release(commandKey);
    sync(other->connection());
    EXPECT_TRUE(events.empty());
}

// Num Lock is on while the combination is typed and turned off again afterwards, so the grab must
// also cover the Num Lock variant.
TEST_F(X11HotKeys, NumLockOnStillFires) {
    registerCombination(rightArrow, commandOption, firstID);
    other->tap(numLockKey);
    other->typeCommandOption(rightArrow);
    other->tap(numLockKey);
    expectOnePressAndRelease(firstID);
}

TEST_F(X11HotKeys, ACombinationHeldByAnotherClientFailsWholeAndTheOthersStillWork) {
    // The other client holds only the variant with both locks on: the variants granted before
    // the refusal must be given back.
    ASSERT_TRUE(other->grab(rightArrow, xCommandOption | XCB_MOD_MASK_LOCK | xNumLock));
    const GrabResult refused = hotKeys->grabHotKey(rightArrow, commandOption, firstID);
    // The refusal reports the server's access error along with the outcome.
    EXPECT_EQ(refused, (GrabResult{GrabResult::Outcome::heldElsewhere, XCB_ACCESS}));
    EXPECT_FALSE(refused.hotKey);
    // Lets the server handle the hot-key object's ungrabs before the other client tries the
    // variants it was refused.
    sync();
    EXPECT_TRUE(other->grab(rightArrow, xCommandOption));
    EXPECT_TRUE(other->grab(rightArrow, xCommandOption | XCB_MOD_MASK_LOCK));

    registerCombination(leftArrow, commandOption, secondID);
    other->typeCommandOption(leftArrow);
    expectOnePressAndRelease(secondID);
}

TEST_F(X11HotKeys, RegisteringACombinationTwiceAnswersThatItExists) {
    registerCombination(rightArrow, commandOption, firstID);
    // A second registration of the same key and modifiers is refused even under another
    // identifier.
    const GrabResult again = hotKeys->grabHotKey(rightArrow, commandOption, secondID);
    EXPECT_EQ(again.outcome, GrabResult::Outcome::alreadyHeld);
    EXPECT_FALSE(again.hotKey);
    // The first registration keeps its grab and its identifier.
    other->typeCommandOption(rightArrow);
    expectOnePressAndRelease(firstID);
}

TEST_F(X11HotKeys, AKeyCodeWithoutAKeyIsRefused) {
    // Both codes are expected to have no key in the test keymap.
    const GrabResult noKey = hotKeys->grabHotKey(52, commandOption, firstID);
    EXPECT_EQ(noKey.outcome, GrabResult::Outcome::noSuchKey);
    EXPECT_EQ(hotKeys->grabHotKey(unassignedKeyCode, commandOption, firstID).outcome,
              GrabResult::Outcome::noSuchKey);
    EXPECT_FALSE(noKey.hotKey);
}

TEST_F(X11HotKeys, UnregisteringGivesTheCombinationBackAndSilencesIt) {
    const HotKeyRef ref = registerCombination(rightArrow, commandOption, firstID);
    // While registered, the combination is closed to other clients.
    EXPECT_FALSE(other->grab(rightArrow, xCommandOption));
    hotKeys->releaseHotKey(ref);
    sync();
    // Every lock variant must be free again, not only the plain one.
    EXPECT_TRUE(other->grabEveryLockVariant(rightArrow, xCommandOption));
    other->typeCommandOption(rightArrow);
    sync(other->connection());
    // The other client now holds the keys, and the hot-key object must report nothing.
    EXPECT_TRUE(events.empty());
}

TEST_F(X11HotKeys, DroppingTheHotKeysGivesEveryGrabBack) {
    registerCombination(rightArrow, commandOption, firstID);
    // Destroying the object alone must give the grabs back, without any releaseHotKey call.
    hotKeys.reset();
    sync();
    EXPECT_TRUE(other->grabEveryLockVariant(rightArrow, xCommandOption));
}

// Three presses of the arrow and one release, the modifiers let go before the arrow, still give
// exactly one press and one release.
TEST_F(X11HotKeys, AKeyPressedAgainBeforeItsReleaseFiresOnce) {
    registerCombination(rightArrow, commandOption, firstID);
    other->press(commandKey);
    other->press(optionKey);
    other->press(rightArrow);
    other->press(rightArrow);
    other->press(rightArrow);
    other->release(optionKey);
    other->release(commandKey);
    other->release(rightArrow);
    expectOnePressAndRelease(firstID);
}

TEST_F(X11HotKeys, AHeldKeyRepeatsWithoutReleasesAndFiresOnce) {
    registerCombination(rightArrow, commandOption, firstID);
    const xcb_keycode_t right = other->key(rightArrow);
    int presses = 0;
    // Counts presses of the arrow that reach the desktop's connection; masking with 0x7F drops the
    // bit X sets on events sent by clients.
    const auto counting = desktop().addEventHandler([&](const xcb_generic_event_t& event) {
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        if ((event.response_type & 0x7F) == XCB_KEY_PRESS && key.detail == right)
            ++presses;
    });
    other->press(commandKey);
    other->press(optionKey);
    other->press(rightArrow);
    // The server's auto-repeat sends the held key again and again.
    ASSERT_TRUE(waitUntil([&] { return presses >= 3; }));
    other->release(optionKey);
    other->release(commandKey);
    other->release(rightArrow);
    expectOnePressAndRelease(firstID);
}

// Each event goes to newest, then declining, then the recording handler that handles it, so a
// press and a release log the two decliners twice.
TEST_F(X11HotKeys, HandlersAreAskedNewestFirstUntilOneHandlesTheEvent) {
    std::vector<std::string> asked;
    auto declining = hotKeys->addHandler([&](const HotKeyEvent&) {
        asked.push_back("declining");
        return HotKeyEventResult::notHandled;
    });
    const auto newest = hotKeys->addHandler([&](const HotKeyEvent&) {
        asked.push_back("newest");
        return HotKeyEventResult::notHandled;
    });
    ASSERT_TRUE(declining);
    registerCombination(rightArrow, commandOption, firstID);
    other->typeCommandOption(rightArrow);
    expectOnePressAndRelease(firstID);
    EXPECT_EQ(asked, (std::vector<std::string>{"newest", "declining", "newest", "declining"}));

    // Without the declining ones, the first handler answers at once.
    declining.reset();
    asked.clear();
    events.clear();
    other->typeCommandOption(rightArrow);
    expectOnePressAndRelease(firstID);
    EXPECT_EQ(asked, (std::vector<std::string>{"newest", "newest"}));
}

// Moves Super from Mod4 to Mod3 for one test, and puts the keymap back afterwards.
class X11HotKeysOnAChangedKeymap : public X11HotKeys {
protected:
    // The server's keymap is saved to a file named with the process ID, so parallel runs don't
    // write to the same file.
    void SetUp() override {
        X11HotKeys::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        saved = std::string(::testing::TempDir()) + "orvane-keymap-" + std::to_string(getpid()) +
                ".xkb";
        run({"xkbcomp", "-xkb", std::getenv("DISPLAY"), saved});
    }
    // The keymap is put back only if SetUp got far enough to name the file; -w 0 silences
    // xkbcomp's warnings.
    void TearDown() override {
        if (!saved.empty()) {
            run({"xkbcomp", "-w", "0", saved, std::getenv("DISPLAY")});
            std::remove(saved.c_str());
        }
        X11HotKeys::TearDown();
    }
    std::string saved;
};

TEST_F(X11HotKeysOnAChangedKeymap, GrabsFollowTheModifiersToTheirNewPlace) {
    registerCombination(rightArrow, commandOption, firstID);
    // Super leaves Mod4 and becomes Mod3, while the combination stays registered.
    run({"xmodmap", "-e", "clear mod4", "-e", "add mod3 = Super_L Super_R"});
    // The new modifier map is told when xmodmap sets it; the grab has moved once the
    // combination with Mod4 is free for others again.
    sync();
    ASSERT_TRUE(other->grab(rightArrow, xCommandOption));
    // Mod3 with Mod1 is refused to the other client, so the hot-key object now holds the
    // combination there.
    EXPECT_FALSE(other->grab(rightArrow, XCB_MOD_MASK_3 | XCB_MOD_MASK_1));
    // The other client reads the keymap again before it types with the moved Super.
    other->readKeymap();
    other->typeCommandOption(rightArrow);
    expectOnePressAndRelease(firstID);
}

// The whole road of a hot key: a stored shortcut, registered by the state object at start,
// typed on the keyboard, moves the front window to the next display.
class X11HotKeyActions : public X11HotKeys {
protected:
    // The platform layer gets the hot-key object before any test creates the state object.
    void SetUp() override {
        X11HotKeys::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        installPlatform(*hotKeys, sim.notifications);
    }
    // The state object holds references to hot keys made through hotKeys, so it goes before the
    // base class resets hotKeys.
    void TearDown() override {
        state.reset();
        X11HotKeys::TearDown();
    }

    std::shared_ptr<OrvaneState> state;
};

TEST_F(X11HotKeyActions, AStoredShortcutTypedOnTheKeyboardMovesTheFrontWindow) {
    // One stored shortcut with persistent identifier 1: Command+Option+Right arrow, under
    // firstID's signature, bound to moving a window to the next display.
    const std::vector<AppShortcutSendable> rows{
        {.persistentIdentifier = {1},
         .shortcutName = OrvaneShortcut::moveWindowToNextDisplay,
         .hotkeySignature = "QZab",
         .sigIG = firstID.signature,
         .useCommand = true,
         .useOption = true,
         .keyCode = rightArrow}};
    // The rows reach the state through the queue, later, not during create.
    state = OrvaneState::create(
        [this, rows](auto deliver) { queue.post([deliver, rows] { deliver(rows); }); });
    // Waits until the shortcut for identifier 1 holds a hot-key reference, that is, until its grab
    // was made.
    ASSERT_TRUE(handleEventsUntil([&] {
        const auto& refs = state->shortcutRefs.get();
        return refs.contains({1}) && refs.at({1}).hotKeyRef;
    }));

    const Logo logo = startLogo(200, 150);
    // Raises the logo window and waits until the desktop reports its process as the active
    // application.
    run({"wmctrl", "-i", "-a", std::to_string(logo.window)});
    ASSERT_TRUE(waitUntil([&] {
        const auto front = desktop().activeApplication();
        return front && front->pid == logo.pid;
    }));
    const DisplayID first = displayNamed("DUMMY0");
    const DisplayID second = displayNamed("DUMMY1");
    ASSERT_EQ(getWindowDisplayID(logo.window), first);
    const auto frame = frameOf(logo.window);
    ASSERT_TRUE(frame);
    // The frame the move should give, mapped from the first display's bounds to the second's; the
    // test stops when no mapping is found.
    const auto expected =
        mapFrameBetweenDisplays(*frame, desktop().bounds(first), desktop().bounds(second));
    ASSERT_TRUE(expected);

    // Typed by the other client, the combination reaches the state through the grab, and the
    // window should land on the second display in the expected frame.
    other->typeCommandOption(rightArrow);
    ASSERT_TRUE(handleEventsUntil([&] { return getWindowDisplayID(logo.window) == second; }));
    EXPECT_TRUE(waitForFrame(logo.window, *expected))
        << "expected " << expected->minX() << "," << expected->minY() << " " << expected->width()
        << "x" << expected->height();
    EXPECT_EQ(getWindowDisplayID(logo.window), second);
}

} // namespace
} // namespace orvane::testing
