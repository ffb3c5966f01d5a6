// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The update row, the "Check for Updates" action and the outcome dialogs on Qt's offscreen
// platform, with the updater checking a web server inside the test.

#include "app/updates/update_controls.h"
#include "feed_server.h"
#include "offscreen_application.h"
#include "sim/manual_queue.h"
#include "sim/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

using namespace std::chrono_literals;
using testing::FeedServer;

// The setting key the tests seed and read directly, matching the one the updater's toggle writes.
constexpr const char* enabledKey = "automaticallyChecksForUpdates";

// Settings that count their writes.
class CountingDefaults final : public platform::UserDefaults {
public:
    std::optional<double> number(std::string_view key) override { return stored.number(key); }
    // The count goes up before the write is forwarded, so a write that fails is still counted.
    WriteFailure setNumber(std::string_view key, double value) override {
        ++writes;
        return stored.setNumber(key, value);
    }
    std::optional<bool> flag(std::string_view key) override { return stored.flag(key); }
    WriteFailure setFlag(std::string_view key, bool value) override {
        ++writes;
        return stored.setFlag(key, value);
    }
    // Tests seed this store directly, which bypasses the counter, and can make its writes fail.
    sim::UserDefaults stored;
    int writes = 0;
};

class UpdateControlsTest : public ::testing::Test {
protected:
    // Every updater reports version 1.2.9. Its wall clock follows the manual queue, and an empty
    // feed URL makes a build without a feed.
    std::unique_ptr<Updater> makeUpdater(QUrl feed) {
        return std::make_unique<Updater>(UpdaterSettings{.feed = std::move(feed),
                                                         .currentVersion = "1.2.9",
                                                         .wallClock = [this] { return wallNow(); }},
                                         queue, defaults);
    }
    // The calendar moves with the manual queue's clock.
    std::chrono::system_clock::time_point wallNow() const {
        // The queue's time since its epoch is used as a system_clock time, so advancing the queue
        // also moves the updater's calendar.
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                queue.now().time_since_epoch()));
    }

    // Scheduled checks run only when the test advances this queue, and pending() counts the ones
    // waiting.
    sim::ManualQueue queue;
    CountingDefaults defaults;
    FeedServer server;
};

TEST_F(UpdateControlsTest, TheToggleStartsFromTheSettingAndWritesOnlyTheUsersChanges) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        // Seeding goes to the store behind the counter, and writes is then reset, so only the
        // user's click is counted.
        defaults.stored.setFlag(enabledKey, stored);
        defaults.writes = 0;
        const auto updater = makeUpdater(server.url());
        UpdateRow row(*updater);
        EXPECT_EQ(row.toggle().isChecked(), stored);
        EXPECT_TRUE(row.toggle().isEnabled());
        // Building the row only reads the setting and writes nothing.
        EXPECT_EQ(defaults.writes, 0);

        row.toggle().click();
        EXPECT_EQ(defaults.writes, 1);
        EXPECT_EQ(defaults.flag(enabledKey), !stored);
        EXPECT_EQ(updater->automaticallyChecksForUpdates(), !stored);
    }
}

// A choice the settings file cannot keep leaves the toggle, and the schedule, as they were.
TEST_F(UpdateControlsTest, AChoiceThatIsNotSavedIsNeitherShownNorFollowed) {
    const auto updater = makeUpdater(server.url());
    UpdateRow row(*updater);
    // From here on, every write fails with this message. The toggle was never stored, so it starts
    // unchecked.
    defaults.stored.failWrites("/home/alice/.config/Orvane/Orvane.conf: Permission denied");
    row.toggle().click();
    EXPECT_FALSE(row.toggle().isChecked());
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    // With no pending task, the refused choice has not scheduled an automatic check either.
    EXPECT_EQ(queue.pending(), 0u) << "no check is scheduled";
}

TEST_F(UpdateControlsTest, BothCheckButtonsFollowCanCheckForUpdatesAtOnce) {
    // The server holds the request unanswered, so the check stays running while the test looks at
    // both controls.
    server.hold();
    server.answer(R"({"version": "1.2.9", "url": "https://orvane.example/"})");
    const auto updater = makeUpdater(server.url());
    UpdateRow row(*updater);
    CheckForUpdatesAction action(*updater);
    EXPECT_EQ(action.text(), "Check for Updates");
    EXPECT_EQ(row.checkButton().text(), "Check for Updates");
    EXPECT_TRUE(row.checkButton().isEnabled());
    EXPECT_TRUE(action.isEnabled());

    action.trigger();
    // Both controls turn off together, though only the action started the check.
    EXPECT_FALSE(row.checkButton().isEnabled());
    EXPECT_FALSE(action.isEnabled());

    server.answerHeld();
    // qWaitFor keeps processing events for up to 20 seconds until the held answer arrives and the
    // check ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row.checkButton().isEnabled(); }, 20000));
    EXPECT_TRUE(action.isEnabled());

    // The row's button starts a check as the action does.
    server.hold();
    row.checkButton().click();
    EXPECT_FALSE(row.checkButton().isEnabled());
    EXPECT_FALSE(action.isEnabled());
    server.answerHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action.isEnabled(); }, 20000));
    // One connection per check shows that each control started exactly one request.
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(UpdateControlsTest, ABuildWithoutAFeedSaysUpdatesComeFromThePackageManager) {
    defaults.stored.setFlag(enabledKey, true);
    // An empty feed URL stands for a build whose updates come elsewhere. The toggle shows
    // unchecked even though the stored flag is true.
    const auto updater = makeUpdater(QUrl());
    UpdateRow row(*updater);
    CheckForUpdatesAction action(*updater);
    EXPECT_FALSE(row.toggle().isEnabled());
    EXPECT_FALSE(row.toggle().isChecked());
    EXPECT_FALSE(row.checkButton().isEnabled());
    EXPECT_FALSE(action.isEnabled());
    const auto notes = row.findChildren<QLabel*>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0]->text().contains("package manager"));
}

class UpdateDialogsTest : public UpdateControlsTest {
protected:
    // The dialog that the next check's outcome opens, or null.
    QMessageBox* dialogAfter(const std::function<void()>& start) {
        start();
        if (!QTest::qWaitFor([&] { return dialogs.current() != nullptr; }, 20000))
            return nullptr;
        return dialogs.current();
    }
    // Matches the whole button text exactly and returns the first match, or null if none matches.
    static QAbstractButton* buttonTitled(QMessageBox& box, const QString& title) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == title)
                return button;
        return nullptr;
    }

    // Declared before dialogs, so the updater is built first and destroyed last.
    std::unique_ptr<Updater> updater = makeUpdater(server.url());
    std::vector<QUrl> opened;
    // The page opener only records the page, so the test can check what would have been opened.
    UpdateOutcomeDialogs dialogs{*updater, [this](const QUrl& page) { opened.push_back(page); }};
};

TEST_F(UpdateDialogsTest, ANewerVersionOffersItsReleasePage) {
    server.answer(R"({"version": "1.3.0", "url": "https://orvane.example/releases/1.3.0"})");
    QMessageBox* box = dialogAfter([&] { updater->checkForUpdates(); });
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    // The dialog is not modal, so it does not block the rest of the app.
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(), "Orvane 1.3.0 is available.");
    QAbstractButton* open = buttonTitled(*box, "Open Release Page");
    ASSERT_TRUE(open);
    EXPECT_TRUE(opened.empty());
    open->click();
    // Clicking the button passes the feed's page to the opener exactly once, and the dialog then
    // goes away.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://orvane.example/releases/1.3.0")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.current() == nullptr; }, 5000));
}

TEST_F(UpdateDialogsTest, UpToDateAndFailureAreShownForACheckTheUserAsked) {
    server.answer(R"({"version": "1.2.9", "url": "https://orvane.example/"})");
    QMessageBox* box = dialogAfter([&] { updater->checkForUpdates(); });
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Orvane is up to date.");
    EXPECT_FALSE(buttonTitled(*box, "Open Release Page"));
    // Closed first, so the next check's dialog is a new one.
    box->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.current() == nullptr; }, 5000));

    // A body that is not JSON makes the check fail, and the parse reason appears in the dialog's
    // informative text.
    server.answer("garbage");
    box = dialogAfter([&] { updater->checkForUpdates(); });
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Orvane could not check for updates.");
    EXPECT_TRUE(box->informativeText().contains("not valid JSON"))
        << box->informativeText().toStdString();
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateDialogsTest, AnAutomaticCheckSpeaksOnlyOfANewerVersion) {
    updater->setAutomaticallyChecksForUpdates(true);
    server.answer(R"({"version": "1.2.9", "url": "https://orvane.example/"})");
    bool ended = false;
    // The observer only marks that a check ended, since an up-to-date automatic check opens no
    // dialog to wait for.
    const auto watching = updater->observeOutcomes([&](const UpdateOutcome&) { ended = true; });
    // The test relies on an automatic check being due within a minute after it is turned on.
    queue.advance(1min);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
    // An extra pass of the event loop gives any dialog a chance to open before the test checks
    // that none did.
    QApplication::processEvents();
    EXPECT_EQ(dialogs.current(), nullptr);

    server.answer(R"({"version": "1.4", "url": "https://orvane.example/1.4"})");
    // A day later the next automatic check runs, and 1.4 is newer than 1.2.9, so this one opens a
    // dialog.
    QMessageBox* box = dialogAfter([&] { queue.advance(24h); });
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Orvane 1.4 is available.");
}

} // namespace
} // namespace orvane::app
