// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A store found damaged while Orvane runs, as the user meets it: a message box that names the
// file, and Orvane's end only once the box is closed, with the file as it was.

#include "app/damaged_store.h"
#include "app/shortcuts_tab.h"
#include "offscreen_application.h"
#include "state_fixture.h"
#include "temporary_store.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

class DamagedStoreTest : public testing::StateTest {
protected:
    void SetUp() override {
        makeState();
        settle();
    }
    // A store of its own for each case, with one row, watched as the application watches it.
    void openStore() {
        container.reset();
        folder = std::make_unique<testing::TemporaryFolder>();
        stops.clear();
        container = testing::openStore(folder->storeFile());
        row = container->mainContext().insert(
            newAppShortcut(OrvaneShortcut::moveWindowToNextDisplay, "QZab"));
        stopWithMessageWhenDamaged(*container, [this](const StoreOpenError& error) {
            stops.push_back(error.description);
        });
    }
    std::string storeBytes() const {
        auto journal = folder->storeFile();
        journal += "-wal";
        return testing::fileBytes(folder->storeFile()) + "|" + testing::fileBytes(journal);
    }

    std::unique_ptr<testing::TemporaryFolder> folder;
    std::shared_ptr<ModelContainer> container;
    AppShortcut row;
    std::vector<std::string> stops;
};

// Mend: a table page damaged while Orvane ran took the recorder's next save without a word.
TEST_F(DamagedStoreTest, TheUserIsToldOfTheFileAndOrvaneEndsOnceTheBoxIsClosed) {
    const struct {
        const char* name;
        std::function<void()> meetDamage;
    } cases[] = {
        {"a save",
         [this] {
             row.useControl = true;
             row.keyCode = 40;
             EXPECT_THROW(container->mainContext().saveShortcutKeys(row), SQLite::Exception);
         }},
        {"the Shortcuts tab's read",
         [this] {
             ShortcutsTab tab(*state, container, [](std::uint32_t) { return std::nullopt; });
             EXPECT_EQ(tab.recorderFor(OrvaneShortcut::moveWindowToNextDisplay), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openStore();
        testing::damageTablePage(folder->storeFile(), "AppShortcut",
                                 testing::PageDamage::lostPageType);
        const auto before = storeBytes();

        QString shown, details;
        bool stoppedBeforeClosing = false;
        QTimer closer;
        closer.callOnTimeout([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            details = box->detailedText();
            stoppedBeforeClosing = !stops.empty();
            box->accept();
        });
        closer.start(10);

        c.meetDamage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stops.empty(); }, 10000));
        EXPECT_FALSE(stoppedBeforeClosing);
        EXPECT_TRUE(shown.contains(QString::fromStdString(folder->storeFile().string())))
            << shown.toStdString();
        EXPECT_TRUE(details.contains("malformed")) << details.toStdString();
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(
            stops[0].rfind(folder->storeFile().string() + ": database disk image is malformed", 0),
            0u)
            << stops[0];
        EXPECT_EQ(storeBytes(), before);
    }
}

} // namespace
} // namespace orvane::app
