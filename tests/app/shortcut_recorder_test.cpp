// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/recorder/shortcut_recorder.h"
#include "keyboard/keyboard_layout.h"
#include "state_fixture.h"
#include "temporary_store.h"

#include <gmock/gmock.h>
#include <numeric>

namespace orvane::app {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// Key codes that the tests press. keyCap below gives a cap only for keyK and key1; for every other
// code here it returns nothing.
constexpr std::uint16_t keyK = 40;
constexpr std::uint16_t key1 = 18;
constexpr std::uint16_t keyF5 = 96;
constexpr std::uint16_t keySpace = 49;
constexpr std::uint16_t keyReturn = 36;
constexpr std::uint16_t keyLeftArrow = 123;
constexpr std::uint16_t keyLeftAlt = 58;
// Short names for the flags that recordModifiers takes. They combine with |, as in option | shift,
// and each call passes every modifier held at that moment.
constexpr ModifierFlags command = modifierFlag::command;
constexpr ModifierFlags option = modifierFlag::option;
constexpr ModifierFlags control = modifierFlag::control;
constexpr ModifierFlags shift = modifierFlag::shift;

// The key caps of a US layout for the keys these tests press; nothing for any other code.
std::optional<std::string> keyCap(std::uint16_t keyCode) {
    // Matched by code alone. makeRecorder passes this function to every recorder in place of the
    // current layout's lookup.
    if (keyCode == keyK)
        return "K";
    if (keyCode == key1)
        return "1";
    return std::nullopt;
}

// A recorder over one stored row of a store in a temporary folder, with the state object on the
// in-memory desktop and its virtual clock.
class ShortcutRecorderTest : public testing::StateTest {
protected:
    // The state must exist before any recorder is made, so makeState and settle come first. The
    // inserted row holds no key yet: tests compare its keyCode with unassignedKeyCode.
    void SetUp() override {
        makeState();
        settle();
        container = testing::openStore(folder.storeFile());
        // row keeps what insert returns. stored() later finds the row in the file by its
        // persistentIdentifier.
        row = container->mainContext().insert(
            newAppShortcut(OrvaneShortcut::moveWindowToNextDisplay, "QZab"));
        recorder = makeRecorder(row);
    }

    // A recorder starts from the AppShortcut it is given, not from the store. A test that edits
    // row therefore makes a new recorder.
    std::unique_ptr<ShortcutRecorder> makeRecorder(const AppShortcut& shortcut) {
        return std::make_unique<ShortcutRecorder>(shortcut, *state, *container, keyCap);
    }
    // The row as the store file holds it now.
    AppShortcut stored() const {
        // Reads through the main context on each call, so it shows what saves wrote, not what the
        // recorder holds. The refused-save test compares the two.
        for (const auto& each : container->mainContext().fetchAppShortcuts())
            if (each.persistentIdentifier == row.persistentIdentifier)
                return each;
        // Throwing rather than returning a default makes a test fail at once if its row vanished.
        throw std::runtime_error("the row is gone");
    }
    // A row that already holds Command+K, registered as at start-up.
    void storeCommandK() {
        // Edits row in memory, saves only its keys, registers as start-up does, then rebuilds the
        // recorder so it starts from the stored Command+K. The logs are cleared last, so tests see
        // only what follows.
        row.useCommand = true;
        row.keyCode = keyK;
        container->mainContext().saveShortcutKeys(row);
        state->registerShortcut(row.sendable());
        recorder = makeRecorder(row);
        logs.clear();
    }
    // From now on the store refuses every change of a row with SQLite's words for a full disk,
    // as a full disk or a file made read-only does, until allowWrites.
    void refuseWrites() {
        // The trigger lives in the store file, so it binds the container's own connection too. It
        // aborts every UPDATE of AppShortcut with that message. Inserts are not stopped.
        testing::openByHand(folder.storeFile())
            .exec("CREATE TRIGGER refuse BEFORE UPDATE ON AppShortcut BEGIN "
                  "SELECT RAISE(ABORT, 'database or disk is full'); END");
    }
    // Call only after refuseWrites: SQLite's DROP TRIGGER without IF EXISTS fails on a missing
    // trigger.
    void allowWrites() { testing::openByHand(folder.storeFile()).exec("DROP TRIGGER refuse"); }
    // The order of a full recording: focus first, then the modifiers, then the key. With a
    // complete combination, the key-down commits at once.
    void record(ModifierFlags modifiers, std::uint16_t keyCode) {
        recorder->handleFocusChange(true);
        recorder->recordModifiers(modifiers);
        recorder->recordKeyDown(keyCode);
    }
    // The pieces the control shows, such as {"Super+", "K"}.
    Texts shown() const { return recorder->appearance().texts; }
    // One "Hotkey Register Status" line is logged per grab attempt. Counting them tells how many
    // registrations were tried.
    std::size_t registrations() const {
        std::size_t count = 0;
        for (const auto& text : appLog())
            count += text.starts_with("Hotkey Register Status") ? 1 : 0;
        return count;
    }

    testing::TemporaryFolder folder;
    std::shared_ptr<ModelContainer> container;
    AppShortcut row;
    std::unique_ptr<ShortcutRecorder> recorder;
};

// Modifiers held before the key make the combination complete at the key-down. The save, the grab
// and the loss of focus all happen without the clock moving. A pending() equal to TaskID{} means
// no wait is queued. Command shows as "Super+" and registers as Modifier::super.
TEST_F(ShortcutRecorderTest, CommandHeldThenKCommitsAtTheKeyDown) {
    logs.clear();
    recorder->handleFocusChange(true);
    recorder->recordModifiers(command);
    recorder->recordKeyDown(keyK);

    const AppShortcut saved = stored();
    EXPECT_TRUE(saved.useCommand);
    EXPECT_FALSE(saved.useOption || saved.useControl || saved.useShift);
    EXPECT_EQ(saved.keyCode, keyK);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::super));
    EXPECT_EQ(registrations(), 1u);
    EXPECT_EQ(recorder->pending(), TaskID{});
    EXPECT_FALSE(recorder->isFocused());
    EXPECT_EQ(recorder->appearance(), (RecorderAppearance{{"Super+", "K"}, false, false}));

    // Five more seconds check that no late task registers the combination again.
    queue.advance(5s);
    EXPECT_EQ(registrations(), 1u) << "nothing more happens once committed";
}

// Key first, then modifier: the commit waits 1s. Trace: the modifier at 900ms starts the wait. The
// repeated key-down 500ms later is no change, so it does not restart the wait. At 999ms after the
// modifier nothing is stored; at 1000ms the combination commits.
TEST_F(ShortcutRecorderTest, KThenCommandCommitsOneSecondAfterTheLastChange) {
    recorder->handleFocusChange(true);
    recorder->recordKeyDown(keyK);
    queue.advance(900ms);
    recorder->recordModifiers(command);
    EXPECT_EQ(shown(), (Texts{"Super+", "K"}));
    // The key repeats while held: no change, so the wait goes on from the modifier.
    queue.advance(500ms);
    recorder->recordKeyDown(keyK);
    queue.advance(499ms);
    EXPECT_EQ(stored().keyCode, unassignedKeyCode);
    EXPECT_FALSE(hotKeys.isRegistered(keyK, Modifier::super));

    queue.advance(1ms);
    EXPECT_TRUE(stored().useCommand);
    EXPECT_EQ(stored().keyCode, keyK);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::super));
    EXPECT_FALSE(recorder->isFocused());
    EXPECT_EQ(recorder->pending(), TaskID{});
}

// Trace: option arrives with the key at 0. Option|shift at 800ms restarts the wait. At 1600ms,
// 800ms after the last change, nothing is stored. At 1800ms, 1000ms after it, the combination
// commits with both modifiers.
TEST_F(ShortcutRecorderTest, EachChangeOfThePendingValuesStartsTheWaitAgain) {
    recorder->handleFocusChange(true);
    recorder->recordKeyDown(keyK);
    recorder->recordModifiers(option);
    queue.advance(800ms);
    recorder->recordModifiers(option | shift);
    queue.advance(800ms);
    EXPECT_EQ(stored().keyCode, unassignedKeyCode);
    queue.advance(200ms);
    EXPECT_TRUE(stored().useOption);
    EXPECT_TRUE(stored().useShift);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::alt | Modifier::shift));
}

// A modifier without a key waits 2s, not 1s. At 1999ms it is still held. At 2000ms it is dropped,
// yet the focus stays and the control shows "Recording..." again. The row is unchanged and nothing
// is registered.
TEST_F(ShortcutRecorderTest, AModifierAloneIsDroppedTwoSecondsAfterItsLastChange) {
    recorder->handleFocusChange(true);
    recorder->recordModifiers(control);
    EXPECT_EQ(shown(), (Texts{"Ctrl+", "?"})) << "no key yet: the key cap of no key";
    queue.advance(1999ms);
    EXPECT_TRUE(recorder->hasTEMPModifier());

    queue.advance(1ms);
    EXPECT_EQ(recorder->pending(), TaskID{});
    EXPECT_TRUE(recorder->isFocused());
    EXPECT_EQ(recorder->appearance(), (RecorderAppearance{{"Recording..."}, false, true}));
    EXPECT_EQ(stored(), row);
    EXPECT_FALSE(stored().useControl);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
}

// A key without a modifier never shows as pending. The text stays "Recording...", and after 2s the
// task ends with nothing written.
TEST_F(ShortcutRecorderTest, AKeyAloneIsDroppedTwoSecondsLaterAndNothingIsWritten) {
    recorder->handleFocusChange(true);
    recorder->recordKeyDown(keyK);
    EXPECT_EQ(shown(), (Texts{"Recording..."}));
    queue.advance(2s);
    EXPECT_EQ(recorder->pending(), TaskID{});
    EXPECT_EQ(stored().keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
}

// Cancelling with Shift pending ends the focus and the wait. The stored Command+K and its hot key
// stay. No "ViewModel" line is logged, so nothing was unregistered.
TEST_F(ShortcutRecorderTest, CancelLeavesTheRowAndItsHotKey) {
    storeCommandK();
    recorder->handleFocusChange(true);
    recorder->recordModifiers(shift);
    recorder->cancelRecording();

    EXPECT_FALSE(recorder->isFocused());
    EXPECT_EQ(recorder->pending(), TaskID{});
    EXPECT_TRUE(stored().useCommand);
    EXPECT_FALSE(stored().useShift);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::super));
    EXPECT_EQ(shown(), (Texts{"Super+", "K"}));
    queue.advance(5s);
    EXPECT_EQ(stored().keyCode, keyK);
    EXPECT_THAT(logs.texts("ViewModel"), ::testing::IsEmpty());
}

// Clearing writes the empty row and unregisters once. It also removes the row from
// state->shortcutRefs and shows "Click to Record".
TEST_F(ShortcutRecorderTest, ClearEmptiesTheRowAndReleasesItsHotKey) {
    storeCommandK();
    recorder->handleFocusChange(true);
    recorder->clearAndStopRecording();

    const AppShortcut saved = stored();
    EXPECT_FALSE(saved.useCommand || saved.useOption || saved.useControl || saved.useShift);
    EXPECT_EQ(saved.keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
    EXPECT_FALSE(state->shortcutRefs.get().contains(row.persistentIdentifier));
    EXPECT_EQ(logs.texts("ViewModel"), Texts{"Unregister Hotkey"});
    EXPECT_FALSE(recorder->isFocused());
    EXPECT_EQ(shown(), Texts{"Click to Record"});
}

// A complete combination survives the loss of focus. The wait that began at 0 goes on: at 500ms
// the control shows the stored, empty row, and at 1000ms the combination commits and shows as
// Alt+K.
TEST_F(ShortcutRecorderTest, FocusLostWithACompleteCombinationPendingStillCommits) {
    recorder->handleFocusChange(true);
    recorder->recordKeyDown(keyK);
    recorder->recordModifiers(option);
    queue.advance(500ms);
    recorder->handleFocusChange(false);
    EXPECT_EQ(shown(), Texts{"Click to Record"}) << "the row shows as soon as the focus is gone";

    queue.advance(500ms);
    EXPECT_TRUE(stored().useOption);
    EXPECT_EQ(stored().keyCode, keyK);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::alt));
    EXPECT_EQ(shown(), (Texts{"Alt+", "K"}));
}

// Here the control shows the stored Command+K at once. The lone Control stays pending until 2s
// after it was pressed (1s, then 1s more). It is then dropped, and the row keeps keyK without
// Control.
TEST_F(ShortcutRecorderTest, FocusLostWithAModifierAloneShowsTheRowAndDropsItLater) {
    storeCommandK();
    recorder->handleFocusChange(true);
    recorder->recordModifiers(control);
    queue.advance(1s);
    recorder->handleFocusChange(false);
    EXPECT_EQ(recorder->appearance(), (RecorderAppearance{{"Super+", "K"}, false, false}));
    EXPECT_TRUE(recorder->hasTEMPModifier());

    queue.advance(1s);
    EXPECT_EQ(recorder->pending(), TaskID{});
    EXPECT_EQ(stored().keyCode, keyK);
    EXPECT_FALSE(stored().useControl);
}

// The recorder is destroyed 500ms into its 1s wait, and this must cancel the queued save. After 5s
// nothing is stored or registered, nothing is logged and the queue is empty.
TEST_F(ShortcutRecorderTest, ASaveTaskCancelledWithItsRecorderWritesNothing) {
    recorder->handleFocusChange(true);
    recorder->recordKeyDown(keyK);
    recorder->recordModifiers(command);
    queue.advance(500ms);
    logs.clear();
    recorder.reset();

    queue.advance(5s);
    EXPECT_EQ(stored(), row);
    EXPECT_EQ(stored().keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
    EXPECT_THAT(logs.records(), ::testing::IsEmpty());
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(ShortcutRecorderTest, TheModifiersShowInOneOrderWhateverTheOrderOfPressing) {
    // Four pressing orders, each beginning with a different modifier. The |= makes each call pass
    // everything held so far.
    const std::vector<std::vector<ModifierFlags>> pressingOrders = {
        {control, option, shift, command},
        {command, shift, option, control},
        {shift, command, control, option},
        {option, control, command, shift},
    };
    for (const auto& order : pressingOrders) {
        // A fresh recorder for each order, so nothing pending carries over.
        auto each = makeRecorder(row);
        each->handleFocusChange(true);
        ModifierFlags held = 0;
        for (const ModifierFlags modifier : order)
            each->recordModifiers(held |= modifier);
        // Before the key the pieces read Ctrl, Alt, Shift, Super, with "?" for the missing key.
        // After keyK commits, they join to one fixed string.
        EXPECT_EQ(each->appearance().texts, (Texts{"Ctrl+", "Alt+", "Shift+", "Super+", "?"}));
        each->recordKeyDown(keyK);
        const auto texts = each->appearance().texts;
        EXPECT_EQ(std::accumulate(texts.begin(), texts.end(), std::string()),
                  "Ctrl+Alt+Shift+Super+K");
    }
}

// What appearance returns for each mix of stored keys, focus and pending modifiers. A stored key
// alone, or a stored modifier alone, shows like an empty row. Pending modifiers replace the stored
// shortcut in the text.
TEST_F(ShortcutRecorderTest, WhatTheControlShows) {
    struct Case {
        const char* what;
        bool commandStored;
        std::uint16_t keyStored;
        bool focused;
        ModifierFlags pendingModifiers;
        RecorderAppearance shown;
    };
    const Case cases[] = {
        {"a new row", false, unassignedKeyCode, false, 0, {{"Click to Record"}}},
        {"a key with no modifier", false, keyK, false, 0, {{"Click to Record"}}},
        {"a modifier with no key", true, unassignedKeyCode, false, 0, {{"Click to Record"}}},
        {"a stored shortcut", true, keyK, false, 0, {{"Super+", "K"}}},
        {"recording a new row", false, unassignedKeyCode, true, 0, {{"Recording..."}, false, true}},
        {"recording over a stored shortcut", true, keyK, true, 0, {{"Super+", "K"}, true, true}},
        {"shift pending: 1, not !", true, keyK, true, shift, {{"Shift+", "?"}, false, true}},
    };
    for (const Case& each : cases) {
        AppShortcut shortcut = row;
        shortcut.useCommand = each.commandStored;
        shortcut.keyCode = each.keyStored;
        auto shortcutControl = makeRecorder(shortcut);
        // Unfocused cases pass false. Only cases with pending modifiers call recordModifiers.
        shortcutControl->handleFocusChange(each.focused);
        if (each.pendingModifiers)
            shortcutControl->recordModifiers(each.pendingModifiers);
        EXPECT_EQ(shortcutControl->appearance(), each.shown) << each.what;
    }
}

// Shift+1 is refused first. Ctrl+Shift+1 then commits at the key-down and shows key1's own cap
// "1", since keyCap is asked by code and not by the shifted character.
TEST_F(ShortcutRecorderTest, ShiftWithAFunctionKeyShowsTheKeysOwnCap) {
    recorder->handleFocusChange(true);
    recorder->recordModifiers(shift);
    recorder->recordKeyDown(key1);
    EXPECT_EQ(shown(), (Texts{"Recording..."})) << "Shift+1 is refused, below";
    recorder->recordModifiers(control | shift);
    recorder->recordKeyDown(key1);
    EXPECT_EQ(shown(), (Texts{"Ctrl+", "Shift+", "1"})) << "1, not !";
    EXPECT_TRUE(hotKeys.isRegistered(key1, Modifier::control | Modifier::shift));
}

// Shift alone with a key that types text would take a capital letter, a character, a space or a
// new line from every program: refused, said while recording goes on, nothing written. With a
// key that types nothing Shift alone is a shortcut.
TEST_F(ShortcutRecorderTest, ShiftAloneWithAKeyThatTypesTextIsRefused) {
    // keyFirst presses the key before Shift. refused chooses which outcome the loop checks.
    struct Case {
        const char* what;
        std::uint16_t keyCode;
        bool keyFirst;
        bool refused;
    };
    // K, 1, Space and Return type text, so Shift alone is refused with them. F5 and Left type
    // nothing, so Shift alone is accepted.
    const Case cases[] = {
        {"Shift+K", keyK, false, true},           {"K, then Shift", keyK, true, true},
        {"Shift+1", key1, false, true},           {"Shift+Space", keySpace, false, true},
        {"Shift+Return", keyReturn, false, true}, {"Shift+F5", keyF5, false, false},
        {"F5, then Shift", keyF5, true, false},   {"Shift+Left", keyLeftArrow, false, false},
    };
    for (const Case& each : cases) {
        // Each case starts from a stored Command+K with its grab, so a refusal shows as that row
        // and grab kept.
        storeCommandK();
        logs.clear();
        recorder->handleFocusChange(true);
        if (each.keyFirst)
            recorder->recordKeyDown(each.keyCode);
        recorder->recordModifiers(shift);
        if (!each.keyFirst)
            recorder->recordKeyDown(each.keyCode);
        // One second covers the key-first wait. With Shift first, the key-down has already
        // committed or been refused.
        queue.advance(1s);

        if (!each.refused) {
            EXPECT_TRUE(stored().useShift && !stored().useCommand) << each.what;
            EXPECT_EQ(stored().keyCode, each.keyCode) << each.what;
            EXPECT_TRUE(hotKeys.isRegistered(each.keyCode, Modifier::shift)) << each.what;
            EXPECT_EQ(recorder->appearance().problem, UserText{}) << each.what;
            // Releases the accepted Shift grab, so the next case's storeCommandK starts with one
            // registration.
            state->unregisterHotKey(recorder->shortcut().sendable());
            continue;
        }
        // Refused: the stored row and its grab are unchanged, with one registration. The focus
        // stays, no wait is queued, and the problem text asks for another modifier.
        EXPECT_TRUE(stored().useCommand) << each.what;
        EXPECT_FALSE(stored().useShift) << each.what;
        EXPECT_EQ(stored().keyCode, keyK) << each.what;
        EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::super)) << each.what;
        EXPECT_FALSE(hotKeys.isRegistered(each.keyCode, Modifier::shift)) << each.what;
        EXPECT_EQ(hotKeys.registrationCount(), 1u) << each.what;
        EXPECT_TRUE(recorder->isFocused()) << each.what << ": recording goes on";
        EXPECT_EQ(recorder->pending(), TaskID{}) << each.what;
        EXPECT_EQ(recorder->appearance(),
                  (RecorderAppearance{
                      {"Super+", "K"}, true, true, {"Add Ctrl, Alt or Super to this key"}}))
            << each.what;

        // The next key tries again; the word goes with the next recording at the latest.
        recorder->recordModifiers(control | shift);
        // Ctrl+Shift with the same key commits at once and clears the problem text.
        recorder->recordKeyDown(each.keyCode);
        EXPECT_TRUE(stored().useControl && stored().useShift) << each.what;
        EXPECT_EQ(recorder->appearance().problem, UserText{}) << each.what;
        // Releases this grab before the next case.
        state->unregisterHotKey(recorder->shortcut().sendable());
    }
}

// A stored row is loaded as it is, also one that the recorder would refuse today.
TEST_F(ShortcutRecorderTest, AStoredShiftWithALetterIsShownAsItIs) {
    // saveShortcutKeys writes without the recorder's Shift check, so a stored Shift+K exists to
    // load. It shows with the default appearance fields.
    row.useShift = true;
    row.keyCode = keyK;
    container->mainContext().saveShortcutKeys(row);
    recorder = makeRecorder(row);
    EXPECT_EQ(recorder->appearance(), (RecorderAppearance{{"Shift+", "K"}}));
}

// A modifier key is never the key of a combination, also when the layout makes it a layout
// switch and the modifiers held do not show it: recording waits for a real key.
TEST_F(ShortcutRecorderTest, AModifierKeysCodeIsNeverTheKey) {
    // With Shift held, each code from 54 through 63 goes down in turn. None becomes the pending
    // key. After 5s nothing is saved or registered, since the lone Shift drops after 2s.
    recorder->handleFocusChange(true);
    recorder->recordModifiers(shift);
    for (std::uint16_t modifierKey = 54; modifierKey <= 63; ++modifierKey)
        recorder->recordKeyDown(modifierKey);
    EXPECT_EQ(recorder->pending().keyCode, unassignedKeyCode);
    queue.advance(5s);
    EXPECT_EQ(stored().keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);

    // keyLeftAlt with Shift and Option held is skipped as well. keyK then commits Shift+Option+K
    // at the key-down.
    recorder->handleFocusChange(true);
    recorder->recordModifiers(shift | option);
    recorder->recordKeyDown(keyLeftAlt);
    recorder->recordKeyDown(keyK);
    EXPECT_TRUE(stored().useShift && stored().useOption);
    EXPECT_EQ(stored().keyCode, keyK);
}

// The key's name is the current layout's: when the layout changes the control shows it anew.
TEST_F(ShortcutRecorderTest, TheKeysNameFollowsTheLayout) {
    // The lambda captures cap by reference, so each call returns cap's current value. Changing cap
    // between the posts changes the name the recorder gets for keyCode 16.
    std::string cap = "Y";
    row.useControl = true;
    row.keyCode = 16;
    recorder = std::make_unique<ShortcutRecorder>(row, *state, *container,
                                                  [&](std::uint16_t) { return cap; });
    int changes = 0;
    recorder->setOnChange([&] { ++changes; });
    EXPECT_EQ(shown(), (Texts{"Ctrl+", "Y"}));

    // Either notification must fire onChange and rebuild the text. cap swaps Y and Z, so each post
    // must bring the new cap.
    for (const auto notification : {selectedKeyboardInputSourceChangedNotification,
                                    enabledKeyboardInputSourcesChangedNotification}) {
        changes = 0;
        cap = cap == "Y" ? "Z" : "Y";
        NotificationCenter::defaultCenter().post(notification);
        EXPECT_GT(changes, 0) << notification;
        EXPECT_EQ(shown(), (Texts{"Ctrl+", cap})) << notification;
    }
    // Posting after the recorder is destroyed checks that its destruction ends its handling of the
    // notification.
    recorder.reset();
    NotificationCenter::defaultCenter().post(selectedKeyboardInputSourceChangedNotification);
}

// Replacing Command+K with Ctrl+Alt+1 unregisters the old grab ("Unregister Hotkey" once), leaving
// exactly one registration.
TEST_F(ShortcutRecorderTest, ARecordingReplacesTheRowsEarlierHotKey) {
    storeCommandK();
    recorder->handleFocusChange(true);
    recorder->recordModifiers(control | option);
    recorder->recordKeyDown(key1);
    EXPECT_FALSE(hotKeys.isRegistered(keyK, Modifier::super));
    EXPECT_TRUE(hotKeys.isRegistered(key1, Modifier::control | Modifier::alt));
    EXPECT_EQ(hotKeys.registrationCount(), 1u);
    EXPECT_EQ(logs.texts("ViewModel"), Texts{"Unregister Hotkey"});
}

// Focus alone queues nothing. A wait starts only with a key or modifier change.
TEST_F(ShortcutRecorderTest, GainingTheFocusAloneStartsNoWait) {
    recorder->handleFocusChange(true);
    EXPECT_EQ(queue.pending(), 0u);
}

// The row is saved, the grab is tried and its status logged, as always; the refusal shows beside
// the shortcut until a grab of the row succeeds.
TEST_F(ShortcutRecorderTest, ACombinationAnotherProgramHoldsIsSavedAndShownAsNotWorking) {
    // The hot keys refuse Ctrl+K as held elsewhere with badAccess. The row is still saved and the
    // status still logged. The appearance carries the reason and sets its last field, refused.
    hotKeys.refuseGrab(keyK, Modifier::control,
                       {GrabResult::Outcome::heldElsewhere, GrabResult::badAccess});
    int changes = 0;
    recorder->setOnChange([&] { ++changes; });
    logs.clear();
    record(control, keyK);

    EXPECT_TRUE(stored().useControl);
    EXPECT_EQ(stored().keyCode, keyK);
    EXPECT_EQ(appLog(),
              Texts{"Hotkey Register Status: -10 (another program holds this combination)"});
    EXPECT_EQ(
        recorder->appearance(),
        (RecorderAppearance{{"Ctrl+", "K"}, false, false, {"Used by another program"}, true}));

    // A combination that grabs fine fires onChange and clears both the problem and refused.
    changes = 0;
    record(option, keyK);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::alt));
    EXPECT_EQ(recorder->appearance(), (RecorderAppearance{{"Alt+", "K"}}));
}

// The registrations of the start-up load may arrive after the Settings window has made its
// recorders: a refused one shows as soon as it arrives.
TEST_F(ShortcutRecorderTest, AStoredShortcutRefusedAtStartIsShownWhenTheLoadArrives) {
    // holdLoads keeps the new state's start-up load back until deliverHeldLoad. The recorder is
    // thus made before the registration results arrive, and storedRows names the row that load
    // registers.
    recorder.reset();
    holdLoads = true;
    makeState();
    settle();
    hotKeys.refuseGrab(keyK, Modifier::super,
                       {GrabResult::Outcome::heldElsewhere, GrabResult::badAccess});
    row.useCommand = true;
    row.keyCode = keyK;
    container->mainContext().saveShortcutKeys(row);
    storedRows = {row.sendable()};
    recorder = makeRecorder(row);
    int changes = 0;
    recorder->setOnChange([&] { ++changes; });
    // Before the load arrives, no problem shows.
    EXPECT_EQ(recorder->appearance().problem, UserText{});

    deliverHeldLoad();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(recorder->appearance().problem, UserText{"Used by another program"});
    EXPECT_TRUE(recorder->appearance().refused);
    // Clearing the shortcut leaves nothing to warn of.
    recorder->clearAndStopRecording();
    EXPECT_EQ(recorder->appearance(), (RecorderAppearance{{"Click to Record"}}));
}

TEST(RefusalText, AGrabRefusedForAnotherReasonSaysThatReason) {
    using Outcome = GrabResult::Outcome;
    // Only heldElsewhere with badAccess says "another program". Any other error code gives the X
    // server text, with the code as its argument, here "2".
    const std::pair<GrabResult, UserText> cases[] = {
        {{Outcome::granted}, {}},
        {{Outcome::heldElsewhere, GrabResult::badAccess}, {"Used by another program"}},
        {{Outcome::heldElsewhere, 2}, {"Refused by the X server (error %1)", "2"}},
        {{Outcome::alreadyHeld}, {"Used by another Orvane shortcut"}},
        {{Outcome::noSuchKey}, {"No such key on this keyboard"}},
        {{Outcome::noConnection}, {"No connection to the X server"}},
    };
    // text.key, the message pattern, names a failing case.
    for (const auto& [result, text] : cases)
        EXPECT_EQ(refusalText(result), text) << text.key;
}

// A recording the store refuses must not look saved, nor work until a restart drops it: the
// control shows the stored shortcut again with the reason, and the hot keys stay as stored.
TEST_F(ShortcutRecorderTest, ASaveTheStoreRefusesGoesBackToTheStoredShortcutAndItsHotKey) {
    // The commit's UPDATE fails. The stored row, the recorder's own shortcut and the hot keys all
    // stay Command+K, and no wait is left. The problem carries SQLite's message, and a "View" line
    // is logged.
    storeCommandK();
    refuseWrites();
    record(control | option, key1);

    EXPECT_TRUE(stored().useCommand);
    EXPECT_EQ(stored().keyCode, keyK);
    EXPECT_EQ(recorder->shortcut().keyCode, keyK);
    EXPECT_TRUE(recorder->shortcut().useCommand);
    EXPECT_FALSE(recorder->shortcut().useControl);
    EXPECT_EQ(recorder->appearance(),
              (RecorderAppearance{
                  {"Super+", "K"}, false, false, {"Not saved: %1", "database or disk is full"}}));
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::super));
    EXPECT_FALSE(hotKeys.isRegistered(key1, Modifier::control | Modifier::alt));
    EXPECT_EQ(hotKeys.registrationCount(), 1u);
    EXPECT_EQ(recorder->pending(), TaskID{});
    EXPECT_THAT(logs.texts("View"), ::testing::Contains(::testing::StartsWith(
                                        "Failed to save the shortcut of action 0")));

    // A refused clear keeps the shortcut, and it keeps working.
    recorder->handleFocusChange(true);
    // Clearing is an UPDATE too, so it fails the same way and Command+K stays registered.
    recorder->clearAndStopRecording();
    EXPECT_EQ(stored().keyCode, keyK);
    EXPECT_EQ(recorder->shortcut().keyCode, keyK);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::super));
    EXPECT_EQ(recorder->appearance().problem,
              (UserText{"Not saved: %1", "database or disk is full"}));

    // With the trigger gone, the same recording saves and grabs Ctrl+Alt+1. It releases Command+K
    // and clears the problem.
    allowWrites();
    record(control | option, key1);
    EXPECT_EQ(stored().keyCode, key1);
    EXPECT_TRUE(hotKeys.isRegistered(key1, Modifier::control | Modifier::alt));
    EXPECT_FALSE(hotKeys.isRegistered(keyK, Modifier::super));
    EXPECT_EQ(recorder->appearance(), (RecorderAppearance{{"Ctrl+", "Alt+", "1"}}));
}

} // namespace
} // namespace orvane::app
