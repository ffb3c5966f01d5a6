// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "state_fixture.h"

#include <algorithm>
#include <initializer_list>

namespace orvane {
namespace {

using Texts = std::vector<std::string>;
// Shorthand for the Command modifier used by almost every row.
constexpr ModifierSet cmd = Modifier::super;
// The X error that refuses a combination another client holds.
constexpr std::uint8_t badAccess = 10;

// Builds one stored shortcut row; `sig` is the signature handleHotKey looks up, the signature text
// is derived from `id`, and `command` and `shift` choose the modifiers; a row with
// unassignedKeyCode has no key.
AppShortcutSendable row(std::int64_t id, OrvaneShortcut action, std::uint32_t sig,
                        std::uint16_t keyCode, bool command, bool shift = false) {
    return {.persistentIdentifier = {id},
            .shortcutName = action,
            .hotkeySignature = "QZ" + std::to_string(id),
            .sigIG = sig,
            .useCommand = command,
            .useShift = shift,
            .keyCode = keyCode};
}

// Three actions on command with the key codes 0, 1 and 2.
std::vector<AppShortcutSendable> threeRowsOnKeys0To2() {
    // Distinct ids, signatures and keys, so a press on one key can only trigger its own row.
    return {row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 0, true),
            row(2, OrvaneShortcut::moveWindowToPreviousDisplay, 0x515A0002, 1, true),
            row(3, OrvaneShortcut::moveAppWindowsToNextDisplay, 0x515A0003, 2, true)};
}

// Each test starts with three displays and one active application with one window, whose moves the
// tests count through `front`.
class HotKeysTest : public testing::StateTest {
protected:
    static constexpr Pid app = 100;

    void SetUp() override {
        threeDisplays();
        desktop.addApplication(testing::runningApp(app, "Editor", "org.editor"));
        desktop.setActive(app);
        // Remembered so that frameWrites and displayOf can follow this window.
        front = desktop.addWindow(app, {{100, 100}, {800, 600}});
    }
    // ASSERT because a refused press means the combination is not registered; draining the queue
    // is needed because the action only runs from queued work.
    void pressAndRelease(std::uint16_t keyCode, ModifierSet modifiers) {
        ASSERT_TRUE(hotKeys.press(keyCode, modifiers));
        ASSERT_TRUE(hotKeys.release(keyCode, modifiers));
        queue.runUntilIdle();
    }

    // Rows 1 (Command with key 0) and 2 (Command with key 4) are stored; their load is held.
    void startWithTheLoadPending() {
        // The start-up load is held back, so that a test can change rows before deliverHeldLoad
        // lets it arrive.
        holdLoads = true;
        storedRows = {row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 0, true),
                      row(2, OrvaneShortcut::moveAppWindowsToNextDisplay, 0x515A0002, 4, true)};
        makeState();
        settle();
        // Exactly one load must be waiting, or the later deliverHeldLoad would not be the load
        // under test.
        ASSERT_EQ(heldLoads.size(), 1u);
    }

    // Zero until SetUp adds the window.
    Window front = 0;
};

// Row 2 has neither Command nor Shift and row 3 has no key, so neither is registered; row 4 has
// Shift and key 5 and is registered even though its action is none, giving two grabs.
TEST_F(HotKeysTest, StoredRowsWithAModifierAndAKeyAreRegisteredAtStart) {
    storedRows = {
        row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 0, true),
        row(2, OrvaneShortcut::moveWindowToPreviousDisplay, 0x515A0002, 12, false),
        row(3, OrvaneShortcut::moveAppWindowsToNextDisplay, 0x515A0003, unassignedKeyCode, true),
        row(4, OrvaneShortcut::none, 0x515A0004, 5, false, true)};
    makeState();
    settle();

    // appShortcuts keeps every stored row, while shortcutRefs holds only the rows that were
    // registered.
    EXPECT_EQ(state->appShortcuts.get().size(), 4u);
    EXPECT_TRUE(hotKeys.isRegistered(0, cmd));
    EXPECT_TRUE(hotKeys.isRegistered(5, Modifier::shift));
    EXPECT_EQ(hotKeys.registrationCount(), 2u);
    EXPECT_EQ(state->shortcutRefs.get().size(), 2u);
    EXPECT_TRUE(state->shortcutRefs.get().contains({1}));
    EXPECT_FALSE(state->shortcutRefs.get().contains({2}));
    EXPECT_FALSE(state->shortcutRefs.get().contains({3}));
    // The observers of the running applications exist before any shortcut is registered.
    EXPECT_EQ(appLog(), (Texts{"Watching the running applications for new windows: 1 watched",
                               "Hotkey Register Status: 0", "Hotkey Register Status: 0"}));
}

// The press alone moves nothing; the release queues the move, and draining the queue moves the
// window once, from display 1 to display 2.
TEST_F(HotKeysTest, TheActionRunsOnceAfterTheRelease) {
    storedRows = {row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A6139, 0, true)};
    makeState();
    settle();
    // Clearing the log here leaves only the lines written by the press and the release.
    logs.clear();

    ASSERT_TRUE(hotKeys.press(0, cmd));
    queue.runUntilIdle();
    EXPECT_EQ(desktop.frameWrites(front), 0);
    ASSERT_TRUE(hotKeys.release(0, cmd));
    // The handler only queues the action.
    EXPECT_EQ(desktop.frameWrites(front), 0);
    queue.runUntilIdle();

    EXPECT_EQ(desktop.frameWrites(front), 1);
    EXPECT_EQ(displayOf(front), 2u);
    // Press and release each write a system log line, but only one line reaches the application
    // log.
    EXPECT_EQ(desktop.systemLogLines(),
              (Texts{"Hot key with ID 0 and signature 1364877625 was triggered!",
                     "Hot key with ID 0 and signature 1364877625 was triggered!"}));
    EXPECT_EQ(appLog(), Texts{"Hotkey pressed"});
}

// The release's line is written once its action has sent the move, so that writing it does not
// delay the window.
TEST_F(HotKeysTest, TheReleasesLineIsWrittenAfterItsAction) {
    storedRows = {row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A6139, 0, true)};
    makeState();
    settle();

    ASSERT_TRUE(hotKeys.press(0, cmd));
    queue.runUntilIdle();
    // After the press one line exists; after the release, still one until the queue runs, so the
    // release's line is written in the queued work after the frame write.
    EXPECT_EQ(desktop.systemLogLines().size(), 1u);
    ASSERT_TRUE(hotKeys.release(0, cmd));
    EXPECT_EQ(desktop.systemLogLines().size(), 1u);
    EXPECT_EQ(desktop.frameWrites(front), 0);
    queue.runUntilIdle();
    EXPECT_EQ(desktop.frameWrites(front), 1);
    EXPECT_EQ(desktop.systemLogLines().size(), 2u);
}

// Three registrations install three handlers, yet the release of key 1 must move the window only
// once; the previous display of display 1 is display 3.
TEST_F(HotKeysTest, OneReleaseRunsTheActionOnceWhateverTheNumberOfHandlers) {
    storedRows = threeRowsOnKeys0To2();
    makeState();
    settle();
    EXPECT_EQ(hotKeys.handlerCount(), 3u);
    pressAndRelease(1, cmd);
    EXPECT_EQ(desktop.frameWrites(front), 1);
    EXPECT_EQ(displayOf(front), 3u);
}

// Recording row 1 again with Shift and key 3 first releases Command with key 0 (the ViewModel
// line), then grabs the new combination with status 0; the handler count stays at one.
TEST_F(HotKeysTest, RecordingAgainReleasesTheOldCombinationFirst) {
    storedRows = {row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 0, true)};
    makeState();
    settle();
    logs.clear();

    state->registerShortcut(
        row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 3, true, true));
    EXPECT_EQ(logs.texts("ViewModel"), Texts{"Unregister Hotkey"});
    EXPECT_EQ(appLog(), Texts{"Hotkey Register Status: 0"});
    EXPECT_FALSE(hotKeys.isRegistered(0, cmd));
    EXPECT_TRUE(hotKeys.isRegistered(3, cmd | Modifier::shift));
    EXPECT_EQ(hotKeys.handlerCount(), 1u);
    EXPECT_FALSE(hotKeys.press(0, cmd));
    pressAndRelease(3, cmd | Modifier::shift);
    EXPECT_EQ(displayOf(front), 2u);

    // The same combination again is released and registered anew.
    logs.clear();
    // Registering the same combination a second time still leaves a single registration, not two.
    state->registerShortcut(
        row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 3, true, true));
    EXPECT_EQ(appLog(), Texts{"Hotkey Register Status: 0"});
    EXPECT_EQ(hotKeys.registrationCount(), 1u);
}

// A cleared row loses its grab and handler; clearing it again only logs and notifies the
// shortcutRefs observers again, so the count reaches 2 although the refs were already empty.
TEST_F(HotKeysTest, ClearingSilencesTheRowAndAgainOnlyLogs) {
    storedRows = {row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 0, true)};
    makeState();
    settle();
    const auto cleared =
        row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, unassignedKeyCode, false);
    int refsChanges = 0;
    // Counts every notification of shortcutRefs from here on.
    auto watch = state->shortcutRefs.observe([&] { ++refsChanges; });

    state->unregisterHotKey(cleared);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
    EXPECT_EQ(hotKeys.handlerCount(), 0u);
    EXPECT_TRUE(state->shortcutRefs.get().empty());
    state->unregisterHotKey(cleared);
    EXPECT_EQ(logs.texts("ViewModel"), (Texts{"Unregister Hotkey", "Unregister Hotkey"}));
    EXPECT_EQ(refsChanges, 2);
}

// Key 0 is refused as already held by Orvane (status -9878) and key 1 as held by another client
// with X error 10 (status -10); key 2 is granted and still works.
TEST_F(HotKeysTest, ACombinationHeldElsewhereIsReportedAndTheOthersStillWork) {
    hotKeys.refuseGrab(0, cmd, {GrabResult::Outcome::alreadyHeld});
    hotKeys.refuseGrab(1, cmd, {GrabResult::Outcome::heldElsewhere, badAccess});
    storedRows = threeRowsOnKeys0To2();
    makeState();
    settle();
    EXPECT_EQ(appLog(),
              (Texts{"Watching the running applications for new windows: 1 watched",
                     "Hotkey Register Status: -9878 (another shortcut of Orvane holds this "
                     "combination)",
                     "Hotkey Register Status: -10 (another program holds this combination)",
                     "Hotkey Register Status: 0"}));
    const auto& refs = state->shortcutRefs.get();
    EXPECT_EQ(refs.size(), 3u);
    // A refused row keeps its entry in shortcutRefs but has no hot key reference.
    EXPECT_FALSE(refs.at({1}).hotKeyRef);
    // Each registration keeps the desktop's answer, which the Settings window shows.
    EXPECT_EQ(refs.at({1}).grabResult, GrabResult{GrabResult::Outcome::alreadyHeld});
    EXPECT_EQ(refs.at({2}).grabResult, (GrabResult{GrabResult::Outcome::heldElsewhere, badAccess}));
    EXPECT_TRUE(refs.at({3}).grabResult.granted());
    pressAndRelease(2, cmd);
    EXPECT_EQ(displayOf(front), 2u);
}

// Every refusal shows a number of its own, never the 0 of a granted grab, and its reason in
// words on the same line, after the number that tools read.
TEST_F(HotKeysTest, EachRefusalLogsItsOwnStatus) {
    // Each outcome maps to its own status: noSuchKey to -50, noConnection to -256, and a grab held
    // elsewhere to the X error negated, so error 2 becomes -2 as error 10 became -10 above.
    hotKeys.refuseGrab(0, cmd, {GrabResult::Outcome::noSuchKey});
    hotKeys.refuseGrab(1, cmd, {GrabResult::Outcome::noConnection});
    hotKeys.refuseGrab(2, cmd, {GrabResult::Outcome::heldElsewhere, 2}); // BadValue
    storedRows = threeRowsOnKeys0To2();
    makeState();
    settle();
    EXPECT_EQ(appLog(),
              (Texts{"Watching the running applications for new windows: 1 watched",
                     "Hotkey Register Status: -50 (the keyboard has no key with this key code)",
                     "Hotkey Register Status: -256 (the connection to the X server is gone)",
                     "Hotkey Register Status: -2 (the X server refused the key grab with X error "
                     "2)"}));
    // No grab succeeded, so no status 0 line appears and nothing is registered.
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
}

// A known signature bound to the none action and a signature of no row both end without a frame
// write and without a single log record.
TEST_F(HotKeysTest, UnknownSignaturesAndTheNoneActionDoNothing) {
    storedRows = {row(1, OrvaneShortcut::none, 0x515A0001, 0, true)};
    makeState();
    settle();
    logs.clear();
    state->handleHotKey(0x515A0001);
    state->handleHotKey(0x12345678);
    EXPECT_EQ(desktop.totalFrameWrites(), 0);
    EXPECT_TRUE(logs.records().empty());
}

// An event without an identifier is logged as ID 0 with signature 0 and returned as notHandled.
TEST_F(HotKeysTest, AnEventWithoutAnIdentifierIsLoggedAndRefused) {
    storedRows = {row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 0, true)};
    makeState();
    settle();
    EXPECT_EQ(state->hotKeyEventHandler({HotKeyEventKind::released, std::nullopt}),
              HotKeyEventResult::notHandled);
    // Draining the queue makes sure no queued action could still move a window after the checks.
    queue.runUntilIdle();
    EXPECT_EQ(desktop.systemLogLines(), Texts{"Hot key with ID 0 and signature 0 was triggered!"});
    EXPECT_EQ(desktop.totalFrameWrites(), 0);
}

// Mend: on a first start the load can find the store empty; the shortcut recorded afterwards
// used to be registered but do nothing until a restart.
TEST_F(HotKeysTest, AShortcutRecordedAfterAnEmptyLoadFiresAtOnce) {
    makeState();
    settle();
    ASSERT_TRUE(state->appShortcuts.get().empty());
    state->registerShortcut(
        row(7, OrvaneShortcut::moveWindowToPreviousDisplay, 0x515A0007, 9, true));
    EXPECT_EQ(state->appShortcuts.get().size(), 1u);
    pressAndRelease(9, cmd);
    EXPECT_EQ(displayOf(front), 3u);
}

// Mend: a row recorded while the load was pending kept a second registration that could never
// be released.
TEST_F(HotKeysTest, TheLoadKeepsARegistrationMadeWhileItWasPending) {
    // ASSERT_NO_FATAL_FAILURE is needed because an ASSERT inside the helper only returns from the
    // helper.
    ASSERT_NO_FATAL_FAILURE(startWithTheLoadPending());

    // Row 1 is re-recorded and row 3 recorded before the load arrives.
    state->registerShortcut(row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 3, true));
    state->registerShortcut(
        row(3, OrvaneShortcut::moveWindowToPreviousDisplay, 0x515A0003, 6, true));
    // The load arrives after the changes: row 1 now on key 3, row 2 on key 4 and row 3 on key 6
    // give three grabs, and key 0 must not come back.
    deliverHeldLoad();

    EXPECT_EQ(hotKeys.registrationCount(), 3u);
    EXPECT_EQ(hotKeys.handlerCount(), 3u);
    EXPECT_FALSE(hotKeys.isRegistered(0, cmd));
    EXPECT_EQ(state->appShortcuts.get().size(), 3u);

    // Clearing row 1 releases key 3, which shows that the load left no second grab for that row.
    state->unregisterHotKey(row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, 3, true));
    EXPECT_FALSE(hotKeys.isRegistered(3, cmd));
    pressAndRelease(6, cmd);
    EXPECT_EQ(displayOf(front), 3u);
}

// What the recorder does to row 1 (stored with Command and key 0) while the start-up load is
// pending, and what must hold once the load has arrived.
struct PendingChange {
    const char* name;
    // A 0 entry stands for a clear, any other entry for a recording with Command on that key;
    // entries run in order.
    std::vector<std::uint16_t> recordedKeys; // 0 for a clear, else the key recorded with Command
    // Keys registered with Command after the load; its size is also the expected number of grabs,
    // handlers and refs.
    std::vector<std::uint16_t> registeredKeys;
    std::uint16_t rowOneKey;
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const PendingChange& change, std::ostream* out) {
    *out << change.name;
}

class ChangeWhileLoading : public HotKeysTest,
                           public ::testing::WithParamInterface<PendingChange> {};

// Mend: a shortcut cleared while the load was pending was registered again from the copy that the
// load had fetched before the clear.
TEST_P(ChangeWhileLoading, TheRowKeepsItsCurrentStateWhenTheLoadArrives) {
    ASSERT_NO_FATAL_FAILURE(startWithTheLoadPending());

    // Applies the changes in the listed order before the held load is delivered.
    for (const std::uint16_t key : GetParam().recordedKeys) {
        if (key == 0)
            state->unregisterHotKey(row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001,
                                        unassignedKeyCode, false));
        else
            state->registerShortcut(
                row(1, OrvaneShortcut::moveWindowToNextDisplay, 0x515A0001, key, true));
    }
    deliverHeldLoad();

    const auto& expected = GetParam().registeredKeys;
    // Keys 0, 3, 4 and 5 are every key used by the cases; each must be registered exactly when the
    // case lists it.
    for (const std::uint16_t key : std::initializer_list<std::uint16_t>{0, 3, 4, 5}) {
        EXPECT_EQ(hotKeys.isRegistered(key, cmd), std::ranges::count(expected, key) == 1)
            << "key " << key;
    }
    // Equal counts show that no stale grab or handler remains beside the expected ones.
    EXPECT_EQ(hotKeys.registrationCount(), expected.size());
    EXPECT_EQ(hotKeys.handlerCount(), expected.size());
    EXPECT_EQ(state->shortcutRefs.get().size(), expected.size());
    const auto& shortcuts = state->appShortcuts.get();
    // A clear keeps the row, with unassignedKeyCode, so both stored rows remain.
    ASSERT_EQ(shortcuts.size(), 2u);
    const auto rowOne = std::ranges::find(shortcuts, PersistentIdentifier{1},
                                          &AppShortcutSendable::persistentIdentifier);
    ASSERT_NE(rowOne, shortcuts.end());
    EXPECT_EQ(rowOne->keyCode, GetParam().rowOneKey);

    // Row 2, untouched on key 4, must still move the window to display 2.
    pressAndRelease(4, cmd);
    EXPECT_EQ(displayOf(front), 2u) << "the untouched row works";
}

// Cases are named after their `name` field; RecordedThenCleared records key 3 and then clears it,
// leaving only key 4 registered and row 1 without a key.
INSTANTIATE_TEST_SUITE_P(
    HotKeysTest, ChangeWhileLoading,
    ::testing::Values(PendingChange{"Cleared", {0}, {4}, unassignedKeyCode},
                      PendingChange{"Recorded", {3}, {3, 4}, 3},
                      PendingChange{"RecordedThenCleared", {3, 0}, {4}, unassignedKeyCode},
                      PendingChange{"ClearedThenRecorded", {0, 5}, {4, 5}, 5}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace orvane
