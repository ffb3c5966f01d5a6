// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder control and the Shortcuts tab on Qt's offscreen platform, over a store in a
// temporary folder and the state object on the in-memory desktop. Key events carry the X key
// code and the modifiers held before them, as X delivers them.

#include "app/shortcuts_tab.h"
#include "keyboard/x_key_codes.h"
#include "offscreen_application.h"
#include "state_fixture.h"
#include "temporary_store.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <tuple>

namespace orvane::app {
namespace {

constexpr std::uint16_t keyK = 40;
constexpr std::uint32_t xKeyK = 45;
constexpr std::uint32_t xKeyEscape = 9;
constexpr std::uint32_t xKeyTab = 23;
constexpr std::uint32_t xKeySpace = 65;
constexpr std::uint32_t xKeyLeftShift = 50;
constexpr std::uint32_t xKeyLeftAlt = 64;
constexpr std::uint32_t xKeyLeftControl = 37;
constexpr std::uint32_t keysymISONextGroup = 0xFE08;

std::optional<std::uint16_t> virtualKeyFor(std::uint32_t xKeyCode) {
    return virtualKeyForXKeyCode(xKeyCode, nullptr);
}

std::optional<std::string> keyCap(std::uint16_t keyCode) {
    if (keyCode == keyK)
        return "K";
    if (keyCode == 36)
        return "Return";
    if (keyCode == 124)
        return "\u2192";
    return std::nullopt;
}

class ShortcutsTabTest : public testing::StateTest {
public:
    void SetUp() override {
        makeState();
        settle();
        container = testing::openStore(folder.storeFile());
    }
    AppShortcut addRow(OrvaneShortcut action, const std::string& signature) {
        return container->mainContext().insert(newAppShortcut(action, signature));
    }
    void addAllRows() {
        for (const OrvaneShortcut action : allOrvaneShortcuts)
            addRow(action, "QZ0" + std::to_string(rawValue(action)));
    }
    // The tab in a window of its own, with a button before it where the focus starts.
    void openTab() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QToolButton(window.get());
        before->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(before);
        tab = new ShortcutsTab(*state, container, virtualKeyFor, window.get(), keyCap);
        layout->addWidget(tab);
        window->show();
        QApplication::setActiveWindow(window.get());
        before->setFocus();
        QApplication::processEvents();
    }
    AppShortcut stored(OrvaneShortcut action) const {
        for (const auto& row : container->mainContext().fetchAppShortcuts())
            if (row.shortcutName == action)
                return row;
        throw std::runtime_error("no row");
    }
    ShortcutRecordView* first() const {
        return tab->recorderFor(OrvaneShortcut::moveWindowToNextDisplay);
    }

    // Sends what X gives for one key: the held modifiers are those before the event.
    static void key(QWidget* to, QEvent::Type type, int qtKey, Qt::KeyboardModifiers before,
                    std::uint32_t xKeyCode = 0, std::uint32_t keysym = 0) {
        QKeyEvent event(type, qtKey, before, xKeyCode, keysym, 0);
        QApplication::sendEvent(to, &event);
    }
    static void pressTab(QWidget* from) { key(from, QEvent::KeyPress, Qt::Key_Tab, {}, xKeyTab); }
    // Shift+Tab as X gives it: Shift goes down, then Tab comes as Backtab with Shift held.
    static void pressShiftTab(QWidget* to) {
        key(to, QEvent::KeyPress, Qt::Key_Shift, {});
        key(to, QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, xKeyTab);
        QWidget* focused = QApplication::focusWidget();
        key(focused ? focused : to, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    }
    static void pressSpace(QWidget* to) { key(to, QEvent::KeyPress, Qt::Key_Space, {}, xKeySpace); }
    void pressControlAltK(QWidget* to) {
        key(to, QEvent::KeyPress, Qt::Key_Control, {});
        key(to, QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
        key(to, QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, xKeyK);
    }
    void focusFirstRecorderWithTab() {
        before->setFocus();
        pressTab(before);
        QApplication::processEvents();
    }
    // As a keyboard user records: Tab to the first recorder, then Space.
    void recordInFirstRecorder() {
        focusFirstRecorderWithTab();
        pressSpace(first());
        QApplication::processEvents();
    }

    testing::TemporaryFolder folder;
    std::shared_ptr<ModelContainer> container;
    std::unique_ptr<QWidget> window;
    QToolButton* before = nullptr;
    ShortcutsTab* tab = nullptr;
};

TEST_F(ShortcutsTabTest, TabReachesTheFirstRecorderAndControlAltKIsRecordedThere) {
    addAllRows();
    openTab();
    focusFirstRecorderWithTab();
    ASSERT_TRUE(first()->hasFocus());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the focus alone records nothing";
    EXPECT_EQ(first()->text(), "Click to Record");
    pressSpace(first());
    EXPECT_EQ(QWidget::keyboardGrabber(), first());
    EXPECT_EQ(first()->text(), "Recording...");
    EXPECT_TRUE(first()->cancelButton()->isVisibleTo(first()));

    pressControlAltK(first());

    const AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
    EXPECT_TRUE(row.useControl);
    EXPECT_TRUE(row.useOption);
    EXPECT_FALSE(row.useCommand || row.useShift);
    EXPECT_EQ(row.keyCode, keyK);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::control | Modifier::alt));
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_TRUE(first()->hasFocus()) << "the focus stays where the user recorded";
    EXPECT_EQ(first()->text(), "Ctrl+Alt+K");
    EXPECT_FALSE(first()->cancelButton()->isVisibleTo(first()));
}

TEST_F(ShortcutsTabTest, SuperIsCommandAndCapsLockIsIgnored) {
    addAllRows();
    openTab();
    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_CapsLock, {});
    key(first(), QEvent::KeyPress, Qt::Key_Super_L, {});
    EXPECT_EQ(first()->text(), "Super+?");
    key(first(), QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier, xKeyK);
    const AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
    EXPECT_TRUE(row.useCommand);
    EXPECT_FALSE(row.useControl || row.useOption || row.useShift);
    EXPECT_EQ(row.keyCode, keyK);
}

TEST_F(ShortcutsTabTest, ReleasingTheModifierTakesItOutOfThePendingCombination) {
    addAllRows();
    openTab();
    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Super_L, {});
    key(first(), QEvent::KeyRelease, Qt::Key_Super_L, Qt::MetaModifier);
    key(first(), QEvent::KeyPress, Qt::Key_Shift, {});
    key(first(), QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(first()->recorder().hasTEMPModifier());
    EXPECT_EQ(first()->text(), "Recording...");
}

// The keyboard is the recorder's only while it records: every way out lets it go.
TEST_F(ShortcutsTabTest, EveryWayOutOfARecordingReleasesTheKeyboard) {
    const std::vector<std::pair<const char*, std::function<void(ShortcutsTabTest&)>>> waysOut = {
        {"the cancel button", [](auto& t) { t.first()->cancelButton()->click(); }},
        {"the clear button", [](auto& t) { t.first()->clearButton()->click(); }},
        {"the focus moved", [](auto& t) { t.before->setFocus(); }},
        {"the window hidden", [](auto& t) { t.window->hide(); }},
        {"the window closed", [](auto& t) { t.window->close(); }},
        {"the control destroyed", [](auto& t) { delete t.first(); }},
        {"Escape",
         [](auto& t) { key(t.first(), QEvent::KeyPress, Qt::Key_Escape, {}, xKeyEscape); }},
        {"Tab", [](auto& t) { pressTab(t.first()); }},
        {"Shift+Tab", [](auto& t) { pressShiftTab(t.first()); }},
        {"Backspace", [](auto& t) { key(t.first(), QEvent::KeyPress, Qt::Key_Backspace, {}, 22); }},
    };
    addAllRows();
    for (const auto& [way, leave] : waysOut) {
        openTab();
        recordInFirstRecorder();
        ASSERT_EQ(QWidget::keyboardGrabber(), first()) << way;
        leave(*this);
        QApplication::processEvents();
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way;
        window.reset();
    }
}

// Tab and Shift+Tab move the focus through the recorders like through any control, whether one
// records or not, and take nothing; the keys that end a recording leave the focus on it.
TEST_F(ShortcutsTabTest, WhereTheFocusGoesWhenARecordingEnds) {
    const auto* previousRow = "the next recorder";
    const std::vector<std::tuple<const char*, std::function<void(ShortcutsTabTest&)>, const char*>>
        ways = {
            {"Tab", [](auto& t) { pressTab(t.first()); }, previousRow},
            {"Shift+Tab", [](auto& t) { pressShiftTab(t.first()); }, "the button before"},
            {"Escape",
             [](auto& t) { key(t.first(), QEvent::KeyPress, Qt::Key_Escape, {}, xKeyEscape); },
             "the recorder"},
            {"Backspace",
             [](auto& t) { key(t.first(), QEvent::KeyPress, Qt::Key_Backspace, {}, 22); },
             "the recorder"},
            {"the cancel button", [](auto& t) { t.first()->cancelButton()->click(); },
             "the recorder"},
            {"the clear button", [](auto& t) { t.first()->clearButton()->click(); },
             "the recorder"},
            {"Control+Alt+K", [](auto& t) { t.pressControlAltK(t.first()); }, "the recorder"},
        };
    addAllRows();
    for (const auto& [way, leave, where] : ways) {
        openTab();
        recordInFirstRecorder();
        leave(*this);
        QApplication::processEvents();
        const std::map<std::string, QWidget*> places = {
            {"the recorder", first()},
            {"the next recorder", tab->recorderFor(OrvaneShortcut::moveWindowToPreviousDisplay)},
            {"the button before", before}};
        EXPECT_EQ(QApplication::focusWidget(), places.at(where)) << way;
        EXPECT_FALSE(first()->recorder().isFocused()) << way;
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way;
        window.reset();
    }
}

// Shift+Tab out of a recording takes nothing: not Shift+Tab, and not Shift once it is let go.
TEST_F(ShortcutsTabTest, ShiftTabOutOfARecordingStoresNothing) {
    addAllRows();
    openTab();
    recordInFirstRecorder();
    pressShiftTab(first());
    queue.advance(std::chrono::seconds(3));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), before);
    const AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
    EXPECT_FALSE(row.useShift);
    EXPECT_EQ(row.keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
    EXPECT_EQ(first()->text(), "Click to Record");
}

// A key pressed first, then a focus key: the focus key's modifier must not join the key, or k and
// then Shift+Tab would save Shift+K, a second later, and take the capital K from every program.
TEST_F(ShortcutsTabTest, AKeyThenAFocusKeyStoresNothing) {
    const std::vector<std::pair<const char*, std::function<void(ShortcutsTabTest&)>>> focusKeys = {
        {"Shift+Tab", [](auto& t) { pressShiftTab(t.first()); }},
        {"Tab", [](auto& t) { pressTab(t.first()); }},
        {"Ctrl+Tab",
         [](auto& t) {
             key(t.first(), QEvent::KeyPress, Qt::Key_Control, {}, xKeyLeftControl);
             key(t.first(), QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, xKeyTab);
         }},
        {"Ctrl+Shift+Tab",
         [](auto& t) {
             key(t.first(), QEvent::KeyPress, Qt::Key_Control, {}, xKeyLeftControl);
             key(t.first(), QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, xKeyLeftShift);
             key(t.first(), QEvent::KeyPress, Qt::Key_Backtab,
                 Qt::ControlModifier | Qt::ShiftModifier, xKeyTab);
         }},
    };
    addAllRows();
    for (const auto& [way, focusKey] : focusKeys) {
        openTab();
        recordInFirstRecorder();
        key(first(), QEvent::KeyPress, Qt::Key_K, {}, xKeyK);
        focusKey(*this);
        queue.advance(std::chrono::seconds(3));
        QApplication::processEvents();
        const AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
        EXPECT_FALSE(row.useShift || row.useControl) << way;
        EXPECT_EQ(row.keyCode, unassignedKeyCode) << way;
        EXPECT_EQ(hotKeys.registrationCount(), 0u) << way;
        EXPECT_FALSE(first()->recorder().isFocused()) << way;
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way;
        window.reset();
    }
}

// Under grp:alt_shift_toggle the Alt key pressed after Shift is ISO_Next_Group, and X holds no
// Alt for it: it is still the Alt key, never the key, and K completes Shift+Alt+K.
TEST_F(ShortcutsTabTest, AKeyTheLayoutMakesALayoutSwitchCountsAsItsModifier) {
    addAllRows();
    openTab();
    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Shift, {}, xKeyLeftShift);
    key(first(), QEvent::KeyPress, Qt::Key_unknown, Qt::ShiftModifier, xKeyLeftAlt,
        keysymISONextGroup);
    EXPECT_EQ(first()->text(), "Alt+Shift+?");
    EXPECT_EQ(stored(OrvaneShortcut::moveWindowToNextDisplay).keyCode, unassignedKeyCode);
    key(first(), QEvent::KeyPress, Qt::Key_K, Qt::ShiftModifier, xKeyK);

    const AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
    EXPECT_TRUE(row.useShift && row.useOption);
    EXPECT_FALSE(row.useControl || row.useCommand);
    EXPECT_EQ(row.keyCode, keyK);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::shift | Modifier::alt));
}

// Shift+K on purpose: refused where the user looks and for a screen reader; the row stays.
TEST_F(ShortcutsTabTest, ShiftWithALetterIsRefusedBesideTheRecorder) {
    addAllRows();
    openTab();
    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Shift, {}, xKeyLeftShift);
    key(first(), QEvent::KeyPress, Qt::Key_K, Qt::ShiftModifier, xKeyK);
    QApplication::processEvents();
    EXPECT_EQ(stored(OrvaneShortcut::moveWindowToNextDisplay).keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
    EXPECT_EQ(QWidget::keyboardGrabber(), first()) << "recording goes on";
    EXPECT_EQ(first()->problem(), "Add Ctrl, Alt or Super to this key");
    EXPECT_EQ(first()->accessibleDescription(), "Recording, Add Ctrl, Alt or Super to this key");
}

// Shown by the names Linux desktops use, the arrows as arrows; a screen reader hears the names.
TEST_F(ShortcutsTabTest, KeysAreShownAndSpokenByTheirNames) {
    addAllRows();
    AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
    row.useControl = row.useOption = true;
    row.keyCode = 36;
    container->mainContext().saveShortcutKeys(row);
    row = stored(OrvaneShortcut::moveWindowToPreviousDisplay);
    row.useControl = row.useOption = true;
    row.keyCode = 124;
    container->mainContext().saveShortcutKeys(row);
    openTab();
    const auto* second = tab->recorderFor(OrvaneShortcut::moveWindowToPreviousDisplay);
    EXPECT_EQ(first()->text(), "Ctrl+Alt+Return");
    EXPECT_EQ(first()->accessibleDescription(), "Ctrl+Alt+Return");
    EXPECT_EQ(second->text(), "Ctrl+Alt+\u2192");
    EXPECT_EQ(second->accessibleDescription(), "Ctrl+Alt+Right");
}

// A screen reader reads a recorder as the push button it is, named by its row, and can press it.
TEST_F(ShortcutsTabTest, ARecorderIsReadAsAPushButton) {
    addAllRows();
    openTab();
    QAccessibleInterface* readAs = QAccessible::queryAccessibleInterface(first());
    ASSERT_NE(readAs, nullptr);
    EXPECT_EQ(readAs->role(), QAccessible::Button);
    EXPECT_EQ(readAs->text(QAccessible::Name), "Front Window: Move to Next Display");
    EXPECT_EQ(readAs->text(QAccessible::Description), "No shortcut");
    QAccessibleActionInterface* actions = readAs->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(first()->recorder().isFocused());
    EXPECT_EQ(readAs->text(QAccessible::Description), "Recording");
    first()->cancelButton()->click();
}

TEST_F(ShortcutsTabTest, EscapeCancelsAndBackspaceClearsButWithAModifierBothAreRecorded) {
    addAllRows();
    AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
    row.useCommand = true;
    row.keyCode = keyK;
    container->mainContext().saveShortcutKeys(row);
    state->registerShortcut(row.sendable());
    openTab();

    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Escape, {}, xKeyEscape);
    EXPECT_EQ(stored(OrvaneShortcut::moveWindowToNextDisplay).keyCode, keyK);
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::super));

    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Control, {});
    key(first(), QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier, xKeyEscape);
    EXPECT_TRUE(stored(OrvaneShortcut::moveWindowToNextDisplay).useControl);
    EXPECT_EQ(stored(OrvaneShortcut::moveWindowToNextDisplay).keyCode, 53) << "Escape";

    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Backspace, {}, 22);
    EXPECT_EQ(stored(OrvaneShortcut::moveWindowToNextDisplay).keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);
    EXPECT_EQ(first()->text(), "Click to Record");
}

// Tab and Shift+Tab pass through a recorder on the way to other controls; a window gives its
// focus back when it becomes active, a page passes it on when shown: none of these is the user's
// choice of a new shortcut, and none may start a recording. A click, Space or Return is.
TEST_F(ShortcutsTabTest, FocusAloneNeverRecordsAClickSpaceOrReturnDoes) {
    addAllRows();
    openTab();
    focusFirstRecorderWithTab();
    ASSERT_TRUE(first()->hasFocus());
    EXPECT_FALSE(first()->recorder().isFocused()) << "Tab";
    pressTab(first());
    ShortcutRecordView* second = tab->recorderFor(OrvaneShortcut::moveWindowToPreviousDisplay);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_FALSE(second->recorder().isFocused()) << "Tab from a recorder";
    pressShiftTab(second);
    ASSERT_TRUE(first()->hasFocus());
    EXPECT_FALSE(first()->recorder().isFocused()) << "Shift+Tab";
    pressShiftTab(first());
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(stored(OrvaneShortcut::moveWindowToNextDisplay).keyCode, unassignedKeyCode);
    EXPECT_EQ(hotKeys.registrationCount(), 0u);

    const std::vector<std::pair<const char*, std::function<void(ShortcutsTabTest&)>>> starts = {
        {"Space", [](auto& t) { pressSpace(t.first()); }},
        {"Return", [](auto& t) { key(t.first(), QEvent::KeyPress, Qt::Key_Return, {}, 36); }},
        {"a click",
         [](auto& t) {
             QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                               Qt::LeftButton, Qt::LeftButton, {});
             QApplication::sendEvent(t.first(), &click);
         }},
    };
    for (const auto& [way, start] : starts) {
        focusFirstRecorderWithTab();
        start(*this);
        EXPECT_TRUE(first()->recorder().isFocused()) << way;
        EXPECT_EQ(QWidget::keyboardGrabber(), first()) << way;
        first()->cancelButton()->click();
    }
}

// A window gives its focus back when it becomes active, a page passes it on when shown: neither
// is the user's choice of the recorder, and neither may start a recording.
TEST_F(ShortcutsTabTest, AFocusTheUserDidNotGiveToARecorderStartsNoRecording) {
    addAllRows();
    window = std::make_unique<QWidget>();
    (new QVBoxLayout(window.get()))
        ->addWidget(tab = new ShortcutsTab(*state, container, virtualKeyFor, window.get(), keyCap));
    window->show();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    ASSERT_TRUE(first()->hasFocus());
    EXPECT_FALSE(first()->recorder().isFocused());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    // As a tab's page passes the focus on when the page changes.
    tab->recorderFor(OrvaneShortcut::moveWindowToPreviousDisplay)->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    first()->setFocus(Qt::OtherFocusReason);

    key(first(), QEvent::KeyPress, Qt::Key_Space, {}, 65);
    EXPECT_TRUE(first()->recorder().isFocused());
    EXPECT_EQ(QWidget::keyboardGrabber(), first());
    pressControlAltK(first());
    EXPECT_EQ(stored(OrvaneShortcut::moveWindowToNextDisplay).keyCode, keyK);
}

TEST_F(ShortcutsTabTest, TabMovesFromRecorderToRecorderInTheOrderShown) {
    addAllRows();
    openTab();
    focusFirstRecorderWithTab();
    // Every action but none, in their order.
    const auto order = std::span(allOrvaneShortcuts).first(6);
    for (const OrvaneShortcut action : order) {
        ASSERT_TRUE(tab->recorderFor(action)->hasFocus()) << rawValue(action);
        pressTab(QApplication::focusWidget());
        QApplication::processEvents();
    }
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(ShortcutsTabTest, ThreeGreyHeadersAndSixRowsWithARecorderWhereARowIsStored) {
    for (const OrvaneShortcut action : allOrvaneShortcuts)
        if (action != OrvaneShortcut::moveAppWindowsToPreviousDisplay)
            addRow(action, "QZ0" + std::to_string(rawValue(action)));
    openTab();
    QStringList texts;
    for (const QLabel* label : tab->findChildren<QLabel*>())
        if (!dynamic_cast<ShortcutRecordView*>(label->parentWidget()))
            texts << label->text();
    EXPECT_EQ(texts,
              (QStringList{"Front Window", "Move to Next Display", "Move to Previous Display",
                           "Front App", "Move to Next Display", "Move to Previous Display",
                           "Recent Apps", "Move to Next Display", "Move to Previous Display"}));
    const auto* header = tab->findChildren<QLabel*>().front();
    EXPECT_EQ(header->foregroundRole(), QPalette::PlaceholderText);
    int recorders = 0;
    for (const QWidget* child : tab->findChildren<QWidget*>())
        recorders += dynamic_cast<const ShortcutRecordView*>(child) ? 1 : 0;
    EXPECT_EQ(recorders, 5);
    EXPECT_EQ(tab->recorderFor(OrvaneShortcut::moveAppWindowsToPreviousDisplay), nullptr);
    EXPECT_EQ(first()->text(), "Click to Record");
}

TEST_F(ShortcutsTabTest, ARowAddedOrChangedInTheStoreShowsWithoutReopening) {
    addRow(OrvaneShortcut::moveWindowToNextDisplay, "QZaa");
    openTab();
    EXPECT_EQ(tab->recorderFor(OrvaneShortcut::moveRecentAppsToNextDisplay), nullptr);

    // As the seeding does it on the store's worker, whose announcement comes on the main queue.
    ModelContext worker(container->file(),
                        [this] { queue.post([this] { container->announceChanges(); }); });
    worker.insert(newAppShortcut(OrvaneShortcut::moveRecentAppsToNextDisplay, "QZbb"));
    queue.runUntilIdle();
    QApplication::processEvents();
    ASSERT_NE(tab->recorderFor(OrvaneShortcut::moveRecentAppsToNextDisplay), nullptr);

    AppShortcut row = stored(OrvaneShortcut::moveWindowToNextDisplay);
    row.useShift = true;
    row.keyCode = keyK;
    container->mainContext().saveShortcutKeys(row);
    QApplication::processEvents();
    EXPECT_EQ(first()->text(), "Shift+K");
}

TEST_F(ShortcutsTabTest, ARecordingInProgressSurvivesAChangeOfAnotherRow) {
    addAllRows();
    openTab();
    recordInFirstRecorder();
    ShortcutRecordView* recording = first();
    key(recording, QEvent::KeyPress, Qt::Key_Control, {});

    AppShortcut other = stored(OrvaneShortcut::moveRecentAppsToNextDisplay);
    other.useOption = true;
    other.keyCode = keyK;
    container->mainContext().saveShortcutKeys(other);
    QApplication::processEvents();

    EXPECT_EQ(first(), recording);
    EXPECT_EQ(QWidget::keyboardGrabber(), recording);
    EXPECT_EQ(recording->text(), "Ctrl+?");
}

TEST_F(ShortcutsTabTest, ARecorderKeepsOneHeightWhetherItRecordsOrNot) {
    addAllRows();
    openTab();
    const auto settledHeight = [&] {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        return first()->height();
    };
    const int idle = settledHeight();
    const int idleHint = first()->sizeHint().height();
    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Control, {});
    EXPECT_EQ(settledHeight(), idle);
    EXPECT_EQ(first()->sizeHint().height(), idleHint);
    first()->cancelButton()->click();
    EXPECT_EQ(settledHeight(), idle);
}

// Beside the recorder, in words that a screen reader reads as its description too.
TEST_F(ShortcutsTabTest, ARefusedGrabAndARefusedSaveSayWhyBesideTheRecorder) {
    addAllRows();
    hotKeys.refuseGrab(keyK, Modifier::control | Modifier::alt,
                       {GrabResult::Outcome::heldElsewhere, GrabResult::badAccess});
    openTab();
    const auto shownBeside = [&] {
        for (const QLabel* label : first()->findChildren<QLabel*>())
            if (label->isVisibleTo(window.get()) && label->text() == first()->problem())
                return true;
        return false;
    };
    EXPECT_EQ(first()->problem(), "");
    EXPECT_FALSE(shownBeside());

    recordInFirstRecorder();
    pressControlAltK(first());
    EXPECT_EQ(first()->text(), "Ctrl+Alt+K");
    EXPECT_EQ(first()->problem(), "Used by another program");
    EXPECT_TRUE(shownBeside());
    EXPECT_EQ(first()->accessibleDescription(), "Ctrl+Alt+K, Used by another program");

    testing::openByHand(folder.storeFile())
        .exec("CREATE TRIGGER refuse BEFORE UPDATE ON AppShortcut BEGIN "
              "SELECT RAISE(ABORT, 'attempt to write a readonly database'); END");
    pressSpace(first());
    key(first(), QEvent::KeyPress, Qt::Key_Super_L, {});
    key(first(), QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier, xKeyK);
    QApplication::processEvents();
    EXPECT_EQ(first()->text(), "Ctrl+Alt+K") << "what the store holds";
    EXPECT_EQ(first()->problem(), "Not saved: attempt to write a readonly database");
    EXPECT_TRUE(shownBeside());
    EXPECT_EQ(first()->accessibleDescription(),
              "Ctrl+Alt+K, Not saved: attempt to write a readonly database");
    EXPECT_FALSE(hotKeys.isRegistered(keyK, Modifier::super));
}

// Mend: on a first start on a full disk the rows that could not be made had no recorder and no
// word of why. Every action has its recorder; a row not made says so, and its first save that
// works makes it, registered as any recorded shortcut is.
TEST_F(ShortcutsTabTest, ARowTheStoreCouldNotMakeHasItsRecorderAndIsMadeByALaterSave) {
    for (const OrvaneShortcut action : allOrvaneShortcuts) {
        if (rawValue(action) < 4)
            addRow(action, "QZ0" + std::to_string(rawValue(action)));
        else
            container->noteRowNotMade(action, "database or disk is full");
    }
    const auto refuse = [&] {
        testing::openByHand(folder.storeFile())
            .exec("CREATE TRIGGER refuse BEFORE INSERT ON AppShortcut BEGIN "
                  "SELECT RAISE(ABORT, 'database or disk is full'); END");
    };
    refuse();
    openTab();
    const auto recent = [&] {
        return tab->recorderFor(OrvaneShortcut::moveRecentAppsToNextDisplay);
    };
    for (const OrvaneShortcut action : allOrvaneShortcuts) {
        if (action == OrvaneShortcut::none)
            continue;
        SCOPED_TRACE(rawValue(action));
        ASSERT_NE(tab->recorderFor(action), nullptr);
        EXPECT_EQ(tab->recorderFor(action)->problem(),
                  rawValue(action) < 4 ? "" : "Not saved: database or disk is full");
    }
    EXPECT_EQ(recent()->accessibleDescription(),
              "No shortcut, Not saved: database or disk is full");

    // Still full: the recording is refused as any save is, and nothing is made.
    pressSpace(recent());
    pressControlAltK(recent());
    QApplication::processEvents();
    EXPECT_EQ(recent()->text(), "Click to Record");
    EXPECT_EQ(recent()->problem(), "Not saved: database or disk is full");
    EXPECT_EQ(container->mainContext().fetchAppShortcuts().size(), 4u);
    EXPECT_FALSE(hotKeys.isRegistered(keyK, Modifier::control | Modifier::alt));

    // Room again: the next recording makes the row.
    testing::openByHand(folder.storeFile()).exec("DROP TRIGGER refuse");
    pressSpace(recent());
    pressControlAltK(recent());
    QApplication::processEvents();
    const AppShortcut made = stored(OrvaneShortcut::moveRecentAppsToNextDisplay);
    EXPECT_TRUE(made.useControl && made.useOption);
    EXPECT_EQ(made.keyCode, keyK);
    ASSERT_NE(recent(), nullptr);
    EXPECT_EQ(recent()->recorder().shortcut().persistentIdentifier, made.persistentIdentifier);
    EXPECT_EQ(recent()->text(), "Ctrl+Alt+K");
    EXPECT_EQ(recent()->problem(), "");
    EXPECT_TRUE(hotKeys.isRegistered(keyK, Modifier::control | Modifier::alt));
    EXPECT_EQ(tab->recorderFor(OrvaneShortcut::moveRecentAppsToPreviousDisplay)->problem(),
              "Not saved: database or disk is full");
}

// The picture of a recorder while it records, for the README.
TEST_F(ShortcutsTabTest, ScreenshotOfARecorderWhileItRecords) {
    addAllRows();
    openTab();
    recordInFirstRecorder();
    key(first(), QEvent::KeyPress, Qt::Key_Control, {});
    key(first(), QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    // Each layout asks its parent's to follow in a later event: a few rounds settle them all.
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(window->grab().save(ORVANE_SCREENSHOT_DIR "/shortcut-recorder-recording.png"));
}

} // namespace
} // namespace orvane::app
