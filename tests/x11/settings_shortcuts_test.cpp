// The Shortcuts tab of the running program, driven as a keyboard user drives it: "Settings"
// from the tray menu, Control+Tab to the Shortcuts tab, Tab to a recorder, then the combination
// typed through XTEST. What is recorded is read back from db.sqlite and tried on real windows.

#include "tray_program.h"

#include <cstdlib>

namespace orvane::testing {
namespace {

constexpr std::uint16_t keyK = 40;

class SettingsShortcuts : public TrayProgram {
protected:
    void SetUp() override {
        TrayProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startOrvane({"ORVANE_DEBUG=1"});
    }

    // Control+Tab to the Shortcuts tab, then Tab until a recorder records; gives the action whose
    // recorder took the keyboard first.
    std::string focusARecorderWithTheKeyboard() {
        keys({"ctrl+Tab"});
        for (int tabs = 0; tabs < 10 && recording().empty(); ++tabs)
            keys({"Tab"});
        std::string action;
        EXPECT_TRUE(eventually([&] { return !(action = recording()).empty(); }, 5s)) << log();
        return action;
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

    WindowID settings = 0;
};

TEST_F(SettingsShortcuts, ControlAltKRecordedInTheFirstRecorderMovesTheFrontWindowAtOnce) {
    const auto logo = startLogo(100, 100, 400, 300);
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(focusARecorderWithTheKeyboard(), "0") << "the first recorder: Front Window, Next";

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
    ASSERT_EQ(focusARecorderWithTheKeyboard(), "0");
    keys({"Tab"});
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
    ASSERT_EQ(focusARecorderWithTheKeyboard(), "0");
    ASSERT_FALSE(other->grab(rightArrow, xCommandOption)) << "Orvane holds Command+Option+Right";

    keys({"BackSpace"});
    EXPECT_TRUE(eventually([&] { return storedKeys(0) == "0|0|0|0|1000\n"; })) << storedKeys(0);
    EXPECT_TRUE(eventually([&] { return other->grabEveryLockVariant(rightArrow, xCommandOption); }))
        << log();
}

TEST_F(SettingsShortcuts, ClosingTheWindowWhileRecordingReleasesTheKeyboard) {
    ASSERT_NE(settings = openSettings(), 0u);
    ASSERT_EQ(focusARecorderWithTheKeyboard(), "0");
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
    ASSERT_EQ(focusARecorderWithTheKeyboard(), "0");

    activate(logo.window);
    EXPECT_TRUE(stopped("0")) << log();
    EXPECT_TRUE(eventually([&] { return otherClientGrabsTheKeyboard(); })) << log();
}

} // namespace
} // namespace orvane::testing
