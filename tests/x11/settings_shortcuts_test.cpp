// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Shortcuts tab of the running program, driven as a keyboard user drives it: "Settings"
// from the tray menu, Control+Tab to the Shortcuts tab, Tab to a recorder and Space to record
// there, then the combination typed through XTEST. What is recorded is read back from db.sqlite
// and tried on real windows; what the window says is read as a screen reader reads it, through
// the AT-SPI accessibility tree.

#include "accessibility_tree.h"
#include "tray_program.h"

#include <cstdlib>

namespace orvane::testing {
namespace {

constexpr std::uint16_t keyD = 2;
constexpr std::uint16_t keyK = 40;
constexpr std::uint16_t tabKey = 48;
constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t keyY = 16;
constexpr const char* refusedShiftAlone = "Add Ctrl, Alt or Super to this key";
constexpr std::uint16_t xControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr const char* rowNames[] = {
    "Front Window: Move to Next Display", "Front Window: Move to Previous Display",
    "Front App: Move to Next Display",    "Front App: Move to Previous Display",
    "Recent Apps: Move to Next Display",  "Recent Apps: Move to Previous Display",
};

class SettingsShortcuts : public TrayProgram {
protected:
    void SetUp() override {
        TrayProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(bus.running()) << bus.problem();
        std::vector<std::string> environment = bus.environment();
        environment.push_back("ORVANE_DEBUG=1");
        orvane = startOrvane(environment);
    }

    // Control+Tab to the Shortcuts tab, Tab to the first recorder and Space to record there; gives
    // the action whose recorder took the keyboard.
    std::string recordWithTheKeyboard() {
        keys({"ctrl+Tab", "Tab", "space"});
        std::string action;
        EXPECT_TRUE(eventually([&] { return !(action = recording()).empty(); })) << log();
        return action;
    }
    // The recorders as a screen reader finds them, by their rows' names, in the order shown.
    std::vector<AccessibleObject> recorders() {
        std::vector<AccessibleObject> found;
        for (const char* row : rowNames)
            for (AccessibleObject& object : tree().named("Orvane", row))
                found.push_back(std::move(object));
        return found;
    }
    // The first recorder's accessible description once it has been the same twice in a row.
    std::string firstRecorderSays(const std::string& expected) {
        std::string said;
        eventually([&] {
            const auto found = recorders();
            said = found.empty() ? "(no recorder in the tree)" : tree().description(found.front());
            return said == expected;
        });
        return said;
    }
    bool firstRecorderHasTheFocus() {
        const auto found = recorders();
        return !found.empty() && tree().hasState(found.front(), AccessibleState::focused);
    }
    bool shownAsText(const std::string& text) {
        for (const AccessibleObject& label : tree().named("Orvane", text))
            if (tree().hasState(label, AccessibleState::showing))
                return true;
        return false;
    }
    AccessibilityTree& tree() {
        if (!tree_)
            tree_ = std::make_unique<AccessibilityTree>(bus);
        EXPECT_TRUE(tree_->connected()) << tree_->problem();
        return *tree_;
    }
    // The action of the last recording that started, or nothing.
    std::string recording() {
        const std::string text = log();
        const std::string started = "Recording the shortcut of action ";
        const auto at = text.rfind(started);
        if (at == std::string::npos)
            return {};
        return text.substr(at + started.size(), text.find('\n', at) - at - started.size());
    }
    bool stopped(const std::string& action) {
        return eventually([&] {
            return log().find("Stopped recording the shortcut of action " + action) !=
                   std::string::npos;
        });
    }
    // control|option|command|shift|keyCode of the action's row in db.sqlite.
    std::string storedKeys(int action) {
        return run({"sqlite3", (data / storeRelativePath).string(),
                    "SELECT useControl, useOption, useCommand, useShift, keyCode FROM AppShortcut "
                    "WHERE shortcutName = " +
                        std::to_string(action)});
    }
    // Whether another client gets the whole keyboard; it lets go at once.
    bool otherClientGrabsTheKeyboard() {
        xcb_connection_t* connection = other->connection();
        const auto cookie =
            xcb_grab_keyboard(connection, 0, desktop().rootWindow(), XCB_CURRENT_TIME,
                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(connection, cookie, nullptr);
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (granted) {
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
            xcb_flush(connection);
        }
        return granted;
    }
    QImage windowPicture() {
        const Rect frame = frameOf(settings).value_or(Rect{});
        return grab(frame);
    }
    // The window's picture once it has stopped changing.
    QImage settledPicture() {
        QImage last;
        eventually([&] {
            QImage now = windowPicture();
            const bool settled = !now.isNull() && now == last;
            last = std::move(now);
            return settled;
        });
        return last;
    }

    // Loads other keyboard layouts for the rest of the test, as setxkbmap's arguments give them;
    // the desktop's own come back at its end.
    void loadLayouts(const std::vector<std::string>& arguments) {
        const std::string query = run({"setxkbmap", "-query"});
        const auto value = [&](const std::string& name) {
            const auto at = query.find(name + ":");
            if (at == std::string::npos)
                return std::string();
            const auto start = query.find_first_not_of(' ', at + name.size() + 1);
            return query.substr(start, query.find('\n', start) - start);
        };
        restoreLayouts = {"setxkbmap", "-layout", value("layout"), "-option", ""};
        if (const std::string options = value("options"); !options.empty())
            restoreLayouts.insert(restoreLayouts.end(), {"-option", options});
        std::vector<std::string> command{"setxkbmap"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        run(command);
        other->readKeymap();
    }
    void TearDown() override {
        if (!restoreLayouts.empty())
            run(restoreLayouts);
        TrayProgram::TearDown();
    }
    // Every object of Orvane's that a screen reader finds with the state.
    std::vector<AccessibleObject> objectsThat(AccessibleState state) {
        const auto application = tree().application("Orvane");
        if (!application)
            return {};
        return tree().findAll(*application, [&](const AccessibleObject& object) {
            return tree().hasState(object, state);
        });
    }
    std::string listed(const std::vector<AccessibleObject>& objects) {
        std::string text;
        for (const AccessibleObject& object : objects)
            text += tree().roleName(object) + " \"" + tree().name(object) + "\"; ";
        return text;
    }

    SessionBus bus;
    pid_t orvane = -1;
    std::vector<std::string> restoreLayouts;
    WindowID settings = 0;

private:
    std::unique_ptr<AccessibilityTree> tree_;
};

TEST_F(SettingsShortcuts, ControlAltKRecordedInTheFirstRecorderMovesTheFrontWindowAtOnce) {
    const auto logo = startLogo(100, 100, 400, 300);
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0") << "the first recorder: Front Window, Next";

    // The picture of a recorder while it records, with Control held.
    const QImage recordingNothing = windowPicture();
    other->press(controlKey);
    QImage shown;
    EXPECT_TRUE(eventually([&] {
        const QImage before = windowPicture();
        shown = windowPicture();
        return shown != recordingNothing && shown == before;
    }));
    save(shown, "shortcut-recorder-recording.png");
    other->release(controlKey);

    other->typeWith({controlKey, optionKey}, keyK);
    EXPECT_TRUE(eventually([&] { return storedKeys(0) == "1|1|0|0|40\n"; })) << storedKeys(0);
    EXPECT_TRUE(stopped("0")) << log();

    activate(logo.window);
    const Rect onNext = expectedOnNeighbour(logo.window, true);
    other->typeWith({controlKey, optionKey}, keyK);
    EXPECT_TRUE(waitForFrame(logo.window, onNext)) << log();
}

// While it records, the recorder holds the whole keyboard: Orvane's own hot keys do not fire.
TEST_F(SettingsShortcuts, RecordingACombinationOrvaneHoldsRecordsItAndMovesNothing) {
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    keys({"Escape", "Tab", "space"});
    ASSERT_TRUE(eventually([&] { return recording() == "1"; })) << log();
    const Point before = frameOf(settings).value_or(Rect{}).origin;

    type(rightArrow); // Command+Option+Right, the first row's shortcut
    EXPECT_TRUE(eventually([&] { return storedKeys(1) == "0|1|1|0|124\n"; })) << storedKeys(1);
    EXPECT_TRUE(stopped("1"));
    EXPECT_EQ(linesOfLog("Hotkey pressed"), 0u) << log();
    // It grows to fit the new text, but stays where it is.
    EXPECT_EQ(frameOf(settings).value_or(Rect{}).origin, before);
}

TEST_F(SettingsShortcuts, ClearingReleasesTheHotKeyForOtherClients) {
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    ASSERT_FALSE(other->grab(rightArrow, xCommandOption)) << "Orvane holds Command+Option+Right";

    keys({"BackSpace"});
    EXPECT_TRUE(eventually([&] { return storedKeys(0) == "0|0|0|0|1000\n"; })) << storedKeys(0);
    EXPECT_TRUE(eventually([&] { return other->grabEveryLockVariant(rightArrow, xCommandOption); }))
        << log();
}

TEST_F(SettingsShortcuts, ClosingTheWindowWhileRecordingReleasesTheKeyboard) {
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    ASSERT_TRUE(eventually([&] { return !otherClientGrabsTheKeyboard(); }));

    run({"wmctrl", "-c", "Orvane Settings"});
    EXPECT_TRUE(eventually([&] { return otherClientGrabsTheKeyboard(); })) << log();
    EXPECT_TRUE(stopped("0"));
}

// The recorder holds the keyboard, yet another window can still be activated (by a click, or
// the window manager): the recording ends there and then.
TEST_F(SettingsShortcuts, AnotherWindowActivatedWhileRecordingEndsTheRecording) {
    const auto logo = startLogo(100, 100, 400, 300);
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");

    activate(logo.window);
    EXPECT_TRUE(stopped("0")) << log();
    EXPECT_TRUE(eventually([&] { return otherClientGrabsTheKeyboard(); })) << log();
}

// Tab and Shift+Tab pass through the recorders: neither the focus they bring nor Shift+Tab itself
// is taken as a shortcut, which would leave every other program without Shift+Tab.
TEST_F(SettingsShortcuts, ShiftTabOutOfARecorderStoresNothing) {
    ASSERT_NE(settings = openSettings(), 0u);
    const std::string stored = storedKeys(0);
    keys({"ctrl+Tab", "Tab"});
    EXPECT_TRUE(eventually([&] { return firstRecorderHasTheFocus(); })) << log();
    keys({"shift+Tab"});
    EXPECT_TRUE(eventually([&] { return !firstRecorderHasTheFocus(); })) << log();
    EXPECT_EQ(recording(), "") << "the focus alone started a recording\n" << log();

    // Out of a recording, too.
    keys({"Tab", "space"});
    ASSERT_TRUE(eventually([&] { return recording() == "0"; })) << log();
    keys({"shift+Tab"});
    EXPECT_TRUE(stopped("0")) << log();
    EXPECT_EQ(storedKeys(0), stored);
    EXPECT_TRUE(other->grabEveryLockVariant(tabKey, XCB_MOD_MASK_SHIFT))
        << "Shift+Tab is taken from the other programs\n"
        << log();
}

// k, then Shift+Tab to go back: Shift must not join the k that is pending, to be saved a second
// later once the focus has gone, and take the capital K from every program.
TEST_F(SettingsShortcuts, AKeyThenShiftTabStoresNothingAndLeavesShiftKToOthers) {
    ASSERT_NE(settings = openSettings(), 0u);
    const std::string stored = storedKeys(0);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    keys({"k", "shift+Tab"});
    EXPECT_TRUE(stopped("0")) << log();
    // A combination completed by a modifier is saved 1 second after it: three pass without one.
    EXPECT_FALSE(eventually([&] { return storedKeys(0) != stored; }, 3s)) << storedKeys(0);
    EXPECT_EQ(linesOfLog("Hotkey Register Status"), std::size(testing::storedKeys)) << log();
    EXPECT_TRUE(other->grabEveryLockVariant(keyK, XCB_MOD_MASK_SHIFT))
        << "Shift+K is taken from the other programs\n"
        << log();
}

// Shift alone with a letter is no global shortcut: refused where the user looks and for a screen
// reader, and the row stays as it was.
TEST_F(SettingsShortcuts, ShiftKIsRefusedAndTheRowStays) {
    ASSERT_NE(settings = openSettings(), 0u);
    const std::string stored = storedKeys(0);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    other->typeWith({shiftKey}, keyK);
    const std::string expected = std::string("Recording, ") + refusedShiftAlone;
    EXPECT_EQ(firstRecorderSays(expected), expected) << log();
    EXPECT_TRUE(shownAsText(refusedShiftAlone));
    save(settledPicture(), "shortcut-refused.png");

    keys({"Escape"});
    EXPECT_TRUE(stopped("0")) << log();
    EXPECT_EQ(storedKeys(0), stored);
    EXPECT_EQ(firstRecorderSays("Alt+Super+Right"), "Alt+Super+Right");
    EXPECT_TRUE(other->grabEveryLockVariant(keyK, XCB_MOD_MASK_SHIFT)) << log();
}

// Two layouts switched with Shift+Alt, as wherever two alphabets are typed: Shift and Alt are the
// modifiers they are, also when the layout makes the second of them ISO_Next_Group, and K is the
// key. Orvane then holds no part of the layout switch.
TEST_F(SettingsShortcuts, UnderAShiftAltLayoutSwitchShiftAltKRecordsShiftAltK) {
    loadLayouts({"-layout", "us,ru", "-option", "grp:alt_shift_toggle"});
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    other->typeWith({shiftKey, optionKey}, keyK);
    EXPECT_TRUE(eventually([&] { return storedKeys(0) == "0|1|0|1|40\n"; }))
        << storedKeys(0) << log();
    EXPECT_TRUE(stopped("0"));
    EXPECT_TRUE(other->grabEveryLockVariant(optionKey, XCB_MOD_MASK_SHIFT))
        << "Orvane holds Shift with the Alt key\n"
        << log();
    EXPECT_TRUE(other->grabEveryLockVariant(shiftKey, XCB_MOD_MASK_1))
        << "Orvane holds Alt with the Shift key\n"
        << log();
}

// Named as Linux desktops name the key, on the screen and for a screen reader.
TEST_F(SettingsShortcuts, ControlAltReturnReadsControlAltReturn) {
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    other->typeWith({controlKey, optionKey}, returnKey);
    EXPECT_TRUE(eventually([&] { return storedKeys(0) == "1|1|0|0|36\n"; })) << storedKeys(0);
    EXPECT_EQ(firstRecorderSays("Ctrl+Alt+Return"), "Ctrl+Alt+Return") << log();
    EXPECT_TRUE(shownAsText("Ctrl+Alt+Return"));
    save(settledPicture(), "shortcut-return.png");
}

// The key's name is the current layout's, also after the layout changed while Orvane runs: the
// key beside T is Y under us and Z under de.
TEST_F(SettingsShortcuts, KeyNamesFollowTheLayoutWhileOrvaneRuns) {
    loadLayouts({"-layout", "us"});
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    other->typeWith({controlKey, optionKey}, keyY);
    EXPECT_TRUE(eventually([&] { return storedKeys(0) == "1|1|0|0|16\n"; })) << storedKeys(0);
    EXPECT_EQ(firstRecorderSays("Ctrl+Alt+Y"), "Ctrl+Alt+Y") << log();

    run({"setxkbmap", "-layout", "de"});
    EXPECT_EQ(firstRecorderSays("Ctrl+Alt+Z"), "Ctrl+Alt+Z") << log();
    run({"setxkbmap", "-layout", "us"});
    EXPECT_EQ(firstRecorderSays("Ctrl+Alt+Y"), "Ctrl+Alt+Y") << log();
}

// A screen reader finds each recorder as a push button, one object with the focus, and a name on
// everything it can focus.
TEST_F(SettingsShortcuts, RecordersArePushButtonsAndOneObjectHoldsTheFocus) {
    ASSERT_NE(settings = openSettings(), 0u);
    keys({"ctrl+Tab"});
    // On the tab bar, the focus is the current tab's alone.
    std::vector<AccessibleObject> focused;
    EXPECT_TRUE(eventually([&] {
        focused = objectsThat(AccessibleState::focused);
        return focused.size() == 1 && tree().roleName(focused.front()) == "page tab";
    })) << listed(focused);
    keys({"Tab"});
    EXPECT_TRUE(eventually([&] { return firstRecorderHasTheFocus(); })) << log();
    std::vector<AccessibleObject> found;
    ASSERT_TRUE(eventually([&] { return (found = recorders()).size() == 6; })) << found.size();
    for (const AccessibleObject& recorder : found)
        EXPECT_EQ(tree().roleName(recorder), "push button") << tree().name(recorder);

    focused = objectsThat(AccessibleState::focused);
    EXPECT_EQ(focused, std::vector<AccessibleObject>{found.front()}) << listed(focused);
    std::vector<AccessibleObject> unnamed;
    for (const AccessibleObject& object : objectsThat(AccessibleState::focusable))
        if (tree().name(object).empty())
            unnamed.push_back(object);
    EXPECT_EQ(unnamed, std::vector<AccessibleObject>{}) << listed(unnamed);
}

// The row is saved and the grab tried as always; the window tells that the shortcut will not
// work, beside it and to a screen reader.
TEST_F(SettingsShortcuts, ACombinationAnotherClientHoldsShowsUsedByAnotherProgram) {
    ASSERT_TRUE(other->grabEveryLockVariant(keyD, xControlAlt));
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    other->typeWith({controlKey, optionKey}, keyD);
    EXPECT_TRUE(eventually([&] { return storedKeys(0) == "1|1|0|0|2\n"; })) << storedKeys(0);
    EXPECT_TRUE(stopped("0"));
    EXPECT_EQ(linesOfLog("Hotkey Register Status: -10"), 1u) << log();

    EXPECT_EQ(firstRecorderSays("Ctrl+Alt+D, Used by another program"),
              "Ctrl+Alt+D, Used by another program");
    EXPECT_TRUE(shownAsText("Used by another program"));
    save(settledPicture(), "shortcut-used-by-another-program.png");

    // A new recording that the desktop grants takes the mark away.
    keys({"space"});
    ASSERT_TRUE(eventually([&] { return recording() == "0"; })) << log();
    other->typeWith({controlKey, optionKey}, keyK);
    EXPECT_EQ(firstRecorderSays("Ctrl+Alt+K"), "Ctrl+Alt+K");
    EXPECT_FALSE(other->grab(keyK, xControlAlt)) << "Orvane holds Control+Alt+K";
}

// A recording that the store refuses is not shown as saved and does not work for the session:
// the recorder shows the stored shortcut again, the window says why, the hot keys stay as stored.
TEST_F(SettingsShortcuts, ARefusedSaveShowsNotSavedAndTheStoredShortcut) {
    ASSERT_NE(settings = openSettings(), 0u);
    const std::string stored = storedKeys(0);
    // From here on the store refuses every change of a shortcut, with SQLite's words for a full
    // disk, as a full disk or a read-only file refuses it.
    run({"sqlite3", (data / storeRelativePath).string(),
         "CREATE TRIGGER refuse BEFORE UPDATE ON AppShortcut BEGIN "
         "SELECT RAISE(ABORT, 'database or disk is full'); END"});
    ASSERT_EQ(recordWithTheKeyboard(), "0");
    other->typeWith({controlKey, optionKey}, keyK);
    EXPECT_TRUE(stopped("0")) << log();

    EXPECT_EQ(firstRecorderSays("Alt+Super+Right, Not saved: database or disk is full"),
              "Alt+Super+Right, Not saved: database or disk is full")
        << log();
    EXPECT_TRUE(shownAsText("Not saved: database or disk is full"));
    EXPECT_EQ(storedKeys(0), stored);
    EXPECT_TRUE(other->grab(keyK, xControlAlt)) << "the refused combination works";
    EXPECT_FALSE(other->grab(rightArrow, xCommandOption)) << "the stored one does not";
    save(settledPicture(), "shortcut-not-saved.png");
}

// Each recorder is read by its row's name, and says what it holds; recording, it says so.
TEST_F(SettingsShortcuts, AScreenReaderReadsEachRecorderByItsRowAndHearsItsState) {
    ASSERT_NE(settings = openSettings(), 0u);
    keys({"ctrl+Tab"});
    std::vector<AccessibleObject> found;
    ASSERT_TRUE(eventually([&] { return (found = recorders()).size() == 6; })) << found.size();
    for (std::size_t row = 0; row < found.size(); ++row) {
        EXPECT_EQ(tree().name(found[row]), rowNames[row]);
        EXPECT_NE(tree().description(found[row]), "") << rowNames[row];
    }
    EXPECT_EQ(firstRecorderSays("Alt+Super+Right"), "Alt+Super+Right");

    keys({"Tab", "space"});
    ASSERT_TRUE(eventually([&] { return recording() == "0"; })) << log();
    EXPECT_EQ(firstRecorderSays("Recording"), "Recording");
    keys({"BackSpace"});
    EXPECT_TRUE(stopped("0")) << log();
    EXPECT_EQ(firstRecorderSays("No shortcut"), "No shortcut");
}

// Refused when Orvane starts: another client took the stored combination first.
TEST_F(SettingsShortcuts, AStoredShortcutRefusedAtStartShowsUsedByAnotherProgram) {
    EXPECT_EQ(endClientWith(orvane, SIGTERM, 20s), "exit status 0");
    ASSERT_TRUE(other->grabEveryLockVariant(rightArrow, xCommandOption));
    std::vector<std::string> environment = bus.environment();
    environment.push_back("ORVANE_DEBUG=1");
    orvane = startOrvane(environment);
    ASSERT_NE(settings = openSettings(), 0u);
    keys({"ctrl+Tab"});
    EXPECT_EQ(firstRecorderSays("Alt+Super+Right, Used by another program"),
              "Alt+Super+Right, Used by another program")
        << log();
}

} // namespace
} // namespace orvane::testing
