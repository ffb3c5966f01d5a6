// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder's and the tray menu's texts go through Qt's translations: with a translation
// installed, what the recorder shows, what it says beside itself and what a screen reader hears
// are the translated texts, as are the menu's titles, while the key's own cap and the names of
// applications and displays stay as they are, also where a translated text holds one.

#include "app/menu_adapter.h"
#include "app/shortcuts_tab.h"
#include "keyboard/x_key_codes.h"
#include "offscreen_application.h"
#include "state_fixture.h"
#include "temporary_store.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

// A translation that brackets every text it knows, and says which context asked; like every
// translation, it knows no key cap and no application's name.
class BracketingTranslation final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QString(source) == "→" || QString(source) == "Right" || QString(source) == "XTerm")
            return {};
        return QString("[%1|%2]").arg(context, source);
    }
};

std::optional<std::string> keyCap(std::uint16_t keyCode) {
    return keyCode == 124 ? std::optional<std::string>("→") : std::nullopt;
}

class RecorderTexts : public testing::StateTest {
protected:
    void SetUp() override {
        makeState();
        settle();
        container = testing::openStore(folder.storeFile());
        QCoreApplication::installTranslator(&translation);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&translation); }

    BracketingTranslation translation;
    testing::TemporaryFolder folder;
    std::shared_ptr<ModelContainer> container;
};

TEST_F(RecorderTexts, TheRecordersTextsAreTranslatedButTheKeyCap) {
    AppShortcut row = newAppShortcut(OrvaneShortcut::moveWindowToNextDisplay, "QZ00");
    row.useControl = true;
    row.keyCode = 124;
    row = container->mainContext().insert(row);
    // Another program holds the combination: the recorder says so after it.
    state->shortcutRefs.set(
        {{row.persistentIdentifier,
          {std::nullopt, nullptr,
           GrabResult{GrabResult::Outcome::heldElsewhere, GrabResult::badAccess}}}});
    container->mainContext().insert(
        newAppShortcut(OrvaneShortcut::moveWindowToPreviousDisplay, "QZ01"));
    ShortcutsTab tab(
        *state, container, [](std::uint32_t code) { return virtualKeyForXKeyCode(code, nullptr); },
        nullptr, keyCap);
    const auto* assigned = tab.recorderFor(OrvaneShortcut::moveWindowToNextDisplay);
    const auto* empty = tab.recorderFor(OrvaneShortcut::moveWindowToPreviousDisplay);
    ASSERT_TRUE(assigned && empty);

    EXPECT_EQ(assigned->text(), "[ShortcutRecorder|Ctrl+]→");
    EXPECT_EQ(empty->text(), "[ShortcutRecorder|Click to Record]");
    EXPECT_EQ(empty->accessibleDescription(), "[ShortcutRecorder|No shortcut]");
    // Joined by the translation, which may put the two in another order.
    EXPECT_EQ(assigned->accessibleDescription(), "[ShortcutRecorder|[ShortcutRecorder|Ctrl+]Right, "
                                                 "[ShortcutRecorder|Used by another program]]");
    EXPECT_EQ(assigned->accessibleName(),
              "[ShortcutsTab|[ShortcutsTab|Front Window]: [ShortcutsTab|Move to Next Display]]");
    EXPECT_EQ(assigned->cancelButton()->accessibleName(), "[ShortcutRecorder|Cancel Recording]");
}

TEST_F(RecorderTexts, TheMenusTitlesAreTranslatedButNamesOfApplicationsAndDisplays) {
    QMenu menu;
    drawMenu(menu,
             {MenuItem::submenu(textKey("Menu", "Recent Apps"),
                                {MenuItem::item(textKey("Menu", "To Next Display"), nullptr)}),
              MenuItem::item("XTerm", nullptr),
              MenuItem::item(textKey("Menu", "To %1"), nullptr).withTitleArgument("DUMMY1")},
             [](const MenuIcon&) { return QIcon(); });
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles << action->text();
    for (const QAction* action : menu.actions().front()->menu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"[Menu|Recent Apps]", "XTerm", "[Menu|To DUMMY1]",
                                   "[Menu|To Next Display]"}));
}

} // namespace
} // namespace orvane::app
