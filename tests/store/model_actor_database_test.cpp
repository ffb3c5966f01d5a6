// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "log_capture.h"
#include "scripted_random.h"
#include "sim/sim_platform.h"
#include "store/model_actor_database.h"
#include "support/four_char_code.h"
#include "support/shared_instance.h"
#include "temporary_store.h"
#include "unreadable_rows.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::insertByHand;
using testing::openByHand;
using testing::openStore;
using testing::ScriptedRandom;
using testing::TemporaryFolder;

std::vector<OrvaneShortcut> actionsOf(const std::vector<AppShortcutSendable>& copies) {
    std::vector<OrvaneShortcut> actions;
    for (const auto& copy : copies)
        actions.push_back(copy.shortcutName);
    return actions;
}

const AppShortcutSendable& copyFor(const std::vector<AppShortcutSendable>& copies,
                                   OrvaneShortcut action) {
    const auto found = std::ranges::find(copies, action, &AppShortcutSendable::shortcutName);
    if (found == copies.end())
        throw std::runtime_error("no copy for action " + std::to_string(rawValue(action)));
    return *found;
}

std::int64_t rowCount(SQLite::Database& database) {
    return database.execAndGet("SELECT count(*) FROM AppShortcut").getInt64();
}

// A store over a temporary file, its actor, and the main queue that the actor answers on.
class ModelActorDatabaseTest : public ::testing::Test {
protected:
    // The actor is made by each test, so that a test can first prepare the file or the source.
    ModelActorDatabase& makeActor(RandomSource source = secureRandomWord) {
        actor = std::make_unique<ModelActorDatabase>(container, queue, std::move(source));
        return *actor;
    }

    // Runs the main queue until the flag is set by one of its tasks.
    void runMainQueueUntil(const bool& done) {
        while (!done) {
            ASSERT_TRUE(queue.waitUntilPending(10s)) << "the store's worker never answered";
            queue.runUntilIdle();
        }
    }

    void seed() {
        bool done = false;
        actor->ensureDefaultShortcuts([&] { done = true; });
        runMainQueueUntil(done);
    }

    std::vector<AppShortcutSendable> fetchAll() {
        std::vector<AppShortcutSendable> copies;
        bool done = false;
        actor->fetchAllShortcuts([&](std::vector<AppShortcutSendable> fetched) {
            copies = std::move(fetched);
            done = true;
        });
        runMainQueueUntil(done);
        return copies;
    }

    std::vector<std::string> databaseLog() const { return logs.texts("Database"); }

    TemporaryFolder folder;
    std::shared_ptr<ModelContainer> container = openStore(folder.storeFile());
    SQLite::Database byHand = openByHand(folder.storeFile());
    orvane::testing::LogCapture logs;
    sim::ManualQueue queue;
    std::unique_ptr<ModelActorDatabase> actor;
};

TEST_F(ModelActorDatabaseTest, AnEmptyStoreGetsOneFreshRowPerActionWithDistinctSignatures) {
    makeActor();
    seed();
    const auto copies = fetchAll();

    EXPECT_EQ(actionsOf(copies),
              std::vector<OrvaneShortcut>(allOrvaneShortcuts.begin(), allOrvaneShortcuts.end()));
    std::set<std::string> signatures;
    for (const auto& copy : copies) {
        EXPECT_THAT(copy.hotkeySignature, ::testing::MatchesRegex("QZ[a-zA-Z0-9][a-zA-Z0-9]"));
        EXPECT_EQ(copy.sigIG, fourCharCode(copy.hotkeySignature)) << copy.hotkeySignature;
        EXPECT_EQ(copy.modifierFlags(), 0u);
        EXPECT_EQ(copy.keyCode, unassignedKeyCode);
        EXPECT_FALSE(copy.holdsShortcut());
        signatures.insert(copy.hotkeySignature);
    }
    EXPECT_EQ(signatures.size(), 7u);
    EXPECT_THAT(databaseLog(), ::testing::IsEmpty());
}

TEST_F(ModelActorDatabaseTest, AStoreWithEveryActionIsNeitherDrawnForNorWritten) {
    ScriptedRandom random;
    makeActor(random);
    seed();
    const auto before = fetchAll();
    const auto drawn = random.taken();
    const auto version = byHand.execAndGet("PRAGMA data_version").getInt64();

    seed();

    EXPECT_EQ(byHand.execAndGet("PRAGMA data_version").getInt64(), version)
        << "something was saved";
    EXPECT_EQ(random.taken(), drawn);
    const auto after = fetchAll();
    ASSERT_EQ(after.size(), 7u);
    for (std::size_t index = 0; index < after.size(); ++index) {
        EXPECT_EQ(after[index].persistentIdentifier, before[index].persistentIdentifier);
        EXPECT_EQ(after[index].hotkeySignature, before[index].hotkeySignature);
    }
}

TEST_F(ModelActorDatabaseTest, PresentRowsStayAsTheyAreAndOnlyMissingActionsAreAdded) {
    const auto first = insertByHand(byHand, "0, 'QZaa', 1364877665, 1, 0, 0, 0, 40");
    const auto second = insertByHand(byHand, "1, 'QZbb', 1364877666, 0, 1, 1, 0, 12");
    makeActor();
    seed();
    const auto copies = fetchAll();

    ASSERT_EQ(copies.size(), 7u);
    const auto& kept = copyFor(copies, OrvaneShortcut::moveWindowToNextDisplay);
    EXPECT_EQ(kept.persistentIdentifier, PersistentIdentifier{first});
    EXPECT_EQ(kept.hotkeySignature, "QZaa");
    EXPECT_EQ(kept.modifierFlags(), modifierFlag::command);
    EXPECT_EQ(kept.keyCode, 40);
    const auto& alsoKept = copyFor(copies, OrvaneShortcut::moveWindowToPreviousDisplay);
    EXPECT_EQ(alsoKept.persistentIdentifier, PersistentIdentifier{second});
    EXPECT_EQ(alsoKept.hotkeySignature, "QZbb");
    EXPECT_EQ(alsoKept.modifierFlags(), modifierFlag::option | modifierFlag::control);
    EXPECT_EQ(alsoKept.keyCode, 12);
    for (const auto action : allOrvaneShortcuts)
        EXPECT_EQ(std::ranges::count(copies, action, &AppShortcutSendable::shortcutName), 1);
}

TEST_F(ModelActorDatabaseTest, TwoRowsForOneActionBothStayAndNoThirdIsAdded) {
    insertByHand(byHand, "3, 'QZaa', 1364877665, 0, 0, 0, 0, 1000");
    insertByHand(byHand, "3, 'QZbb', 1364877666, 1, 0, 0, 0, 5");
    makeActor();
    seed();
    const auto copies = fetchAll();

    EXPECT_EQ(copies.size(), 8u);
    EXPECT_EQ(std::ranges::count(copies, OrvaneShortcut::moveAppWindowsToPreviousDisplay,
                                 &AppShortcutSendable::shortcutName),
              2);
}

TEST_F(ModelActorDatabaseTest, ATakenCandidateIsDrawnAgainAgainstRowsOfTheSamePassToo) {
    insertByHand(byHand, "0, 'QZab', 1364877666, 0, 0, 0, 0, 1000");
    ScriptedRandom random;
    random.queue("ab"); // taken by the stored row
    random.queue("cd"); // free: the row of action 1
    random.queue("cd"); // taken by the row just made
    random.queue("ef"); // free: the row of action 2
    makeActor(random);
    seed();
    const auto copies = fetchAll();

    EXPECT_EQ(copyFor(copies, OrvaneShortcut::moveWindowToPreviousDisplay).hotkeySignature, "QZcd");
    EXPECT_EQ(copyFor(copies, OrvaneShortcut::moveAppWindowsToNextDisplay).hotkeySignature, "QZef");
    std::set<std::string> signatures;
    for (const auto& copy : copies)
        signatures.insert(copy.hotkeySignature);
    EXPECT_EQ(signatures.size(), 7u);
}

TEST_F(ModelActorDatabaseTest, AFailingFetchWhileSeedingLogsOnceAndCreatesNothing) {
    makeActor();
    byHand.exec("DROP TABLE AppShortcut");
    seed();
    EXPECT_EQ(databaseLog(), std::vector<std::string>{"Failed to load app shortcuts"});
}

TEST_F(ModelActorDatabaseTest, AFailingFetchOfAllShortcutsIsLoggedAndGivesNoCopies) {
    makeActor();
    byHand.exec("DROP TABLE AppShortcut");
    EXPECT_THAT(fetchAll(), ::testing::IsEmpty());
    EXPECT_EQ(databaseLog(), std::vector<std::string>{
                                 "Failed to fetch app shortcuts: no such table: AppShortcut"});
}

TEST_F(ModelActorDatabaseTest, AFailedSaveIsLoggedAndTheNextActionsAreStillTried) {
    byHand.exec("CREATE TRIGGER refuse BEFORE INSERT ON AppShortcut "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    makeActor();
    seed();

    std::vector<std::string> expected;
    for (const auto action : allOrvaneShortcuts)
        expected.push_back("Failed to save app shortcut for action " +
                           std::to_string(rawValue(action)) + ": disk full");
    EXPECT_EQ(databaseLog(), expected);
    EXPECT_EQ(rowCount(byHand), 0);
    // The Settings window offers the rows all the same, and says why they are not saved.
    for (const auto action : allOrvaneShortcuts)
        EXPECT_EQ(container->whyRowNotMade(action), "disk full");
}

TEST_F(ModelActorDatabaseTest, AStoreHoldingEverySignatureGivesUpInsteadOfDrawingForever) {
    {
        SQLite::Transaction transaction(byHand);
        for (const char first : signatureAlphabet)
            for (const char second : signatureAlphabet)
                insertByHand(byHand,
                             std::string("0, 'QZ") + first + second + "', 0, 0, 0, 0, 0, 1000");
        transaction.commit();
    }
    makeActor(ScriptedRandom());
    seed();

    std::vector<std::string> expected;
    for (const auto action : allOrvaneShortcuts)
        if (action != OrvaneShortcut::moveWindowToNextDisplay)
            expected.push_back("Created no app shortcut for action " +
                               std::to_string(rawValue(action)) +
                               ": no free hotkey signature after 10000 draws");
    EXPECT_EQ(databaseLog(), expected);
    EXPECT_EQ(rowCount(byHand), 3844);
}

// Loading and seeding run one at a time in the order they were asked for; nothing else orders
// them, so both orders must work.
TEST_F(ModelActorDatabaseTest, LoadingAfterSeedingFindsEveryRow) {
    makeActor();
    std::vector<AppShortcutSendable> loaded;
    bool done = false;
    actor->ensureDefaultShortcuts();
    actor->fetchAllShortcuts([&](std::vector<AppShortcutSendable> copies) {
        loaded = std::move(copies);
        done = true;
    });
    runMainQueueUntil(done);
    EXPECT_EQ(loaded.size(), 7u);
}

TEST_F(ModelActorDatabaseTest, LoadingBeforeSeedingFindsTheStoreEmptyUntilTheNextLoad) {
    makeActor();
    std::vector<AppShortcutSendable> loaded{AppShortcutSendable{}};
    bool loadedFirst = false, seeded = false;
    actor->fetchAllShortcuts([&](std::vector<AppShortcutSendable> copies) {
        loaded = std::move(copies);
        loadedFirst = !seeded;
    });
    actor->ensureDefaultShortcuts([&] { seeded = true; });
    runMainQueueUntil(seeded);

    EXPECT_TRUE(loadedFirst);
    EXPECT_THAT(loaded, ::testing::IsEmpty());
    EXPECT_EQ(fetchAll().size(), 7u);
}

TEST_F(ModelActorDatabaseTest, ARowWithAnUnknownActionIsSkippedAndTheOthersStillLoad) {
    const auto unknown = insertByHand(byHand, "42, 'QZzz', 1364883066, 1, 0, 0, 0, 40");
    insertByHand(byHand, "0, 'QZaa', 1364877665, 0, 0, 0, 0, 1000");
    makeActor();

    const auto copies = fetchAll();
    EXPECT_EQ(actionsOf(copies), std::vector{OrvaneShortcut::moveWindowToNextDisplay});
    EXPECT_EQ(databaseLog(), std::vector<std::string>{
                                 "Skipped stored app shortcut " + std::to_string(unknown) +
                                 ": shortcutName holds '42', not a whole number from 0 to 6"});

    seed();
    EXPECT_EQ(rowCount(byHand), 8) << "the unknown row stays, each action has its own";
    EXPECT_EQ(byHand
                  .execAndGet("SELECT shortcutName FROM AppShortcut WHERE id = " +
                              std::to_string(unknown))
                  .getInt64(),
              42);
}

// Mend: a row whose action reads but another column does not was skipped, and the seeding added a
// second row for its action; once the first was mended by hand, both registered.
TEST_F(ModelActorDatabaseTest, TheDamagedRowCasesLeaveOneRowPerAction) {
    for (const auto& damaged : testing::unreadableRows) {
        byHand.exec("DELETE FROM AppShortcut");
        const auto kept = insertByHand(byHand, damaged.values);
        makeActor();
        seed();

        for (const auto action : allOrvaneShortcuts) {
            SQLite::Statement rows(byHand, "SELECT count(*) FROM AppShortcut WHERE "
                                           "typeof(shortcutName) = 'integer' AND shortcutName = ?");
            rows.bind(1, rawValue(action));
            ASSERT_TRUE(rows.executeStep());
            EXPECT_EQ(rows.getColumn(0).getInt64(), 1)
                << damaged.values << ", action " << rawValue(action);
        }
        EXPECT_EQ(
            byHand.execAndGet("SELECT count(*) FROM AppShortcut WHERE id = " + std::to_string(kept))
                .getInt64(),
            1)
            << "the damaged row stays for the user to mend";
    }
}

// A file damaged after it was opened is refused as at opening, before anything is written.
TEST_F(ModelActorDatabaseTest, ATablePageFoundDamagedWhileRunningStopsTheProcessAndIsLeftAlone) {
    insertByHand(byHand, "0, 'QZaa', 1364877665, 1, 0, 0, 0, 40");
    testing::damageTablePage(folder.storeFile(), "AppShortcut", testing::PageDamage::lostPageType);
    const auto before = testing::fileBytes(folder.storeFile());

    for (const bool seeding : {true, false}) {
        EXPECT_EXIT(
            {
                makeActor();
                if (seeding)
                    seed();
                else
                    fetchAll();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1),
            "^Could not create ModelContainer: " + folder.storeFile().string() +
                ": database disk image is malformed")
            << (seeding ? "seeding" : "loading");
        EXPECT_EQ(testing::fileBytes(folder.storeFile()), before);
    }
}

// With someone watching for damage the worker tells it, once, and writes nothing more: the
// seeding that finds rows missing beside a damaged page adds none.
TEST_F(ModelActorDatabaseTest, ADamageFoundWhileSeedingIsToldOnceAndNothingIsWritten) {
    insertByHand(byHand, "0, 'QZaa', 1364877665, 1, 0, 0, 0, 40");
    std::atomic<int> told = 0;
    container->damage().setHandler([&](const StoreOpenError&) { ++told; });
    makeActor();
    testing::damageTablePage(folder.storeFile(), "AppShortcut", testing::PageDamage::scribbledRows);
    auto journal = folder.storeFile();
    journal += "-wal";
    const auto before = testing::fileBytes(folder.storeFile());
    const auto journalBefore = testing::fileBytes(journal);

    seed();
    seed();

    EXPECT_EQ(told.load(), 1);
    EXPECT_EQ(testing::fileBytes(folder.storeFile()), before);
    EXPECT_EQ(testing::fileBytes(journal), journalBefore);
}

TEST_F(ModelActorDatabaseTest, AnEditThroughTheMainContextReachesTheNextLoad) {
    makeActor();
    seed();
    auto row = container->mainContext().fetchAppShortcuts().at(2);
    row.useControl = true;
    row.keyCode = 8;
    container->mainContext().saveShortcutKeys(row);

    const auto copies = fetchAll();
    const auto& copy = copyFor(copies, row.shortcutName);
    EXPECT_EQ(copy.persistentIdentifier, row.persistentIdentifier);
    EXPECT_EQ(copy.hotkeySignature, row.hotkeySignature);
    EXPECT_EQ(copy.modifierFlags(), modifierFlag::control);
    EXPECT_EQ(copy.keyCode, 8);
}

TEST_F(ModelActorDatabaseTest, TheMainContextSavesWhileTheWorkerSeeds) {
    const auto first = insertByHand(byHand, "0, 'QZaa', 1364877665, 0, 0, 0, 0, 1000");
    makeActor();
    bool seeded = false;
    actor->ensureDefaultShortcuts([&] { seeded = true; });
    AppShortcut row;
    row.persistentIdentifier = {first};
    row.useShift = true;
    for (std::uint16_t key = 0; key < 50; ++key) {
        row.keyCode = key;
        container->mainContext().saveShortcutKeys(row);
    }
    runMainQueueUntil(seeded);

    const auto copies = fetchAll();
    EXPECT_EQ(copies.size(), 7u);
    EXPECT_EQ(copyFor(copies, OrvaneShortcut::moveWindowToNextDisplay).keyCode, 49);
    EXPECT_THAT(databaseLog(), ::testing::IsEmpty());
}

TEST_F(ModelActorDatabaseTest, WorkAskedForBeforeTheActorGoesIsStillDone) {
    makeActor();
    actor->ensureDefaultShortcuts();
    actor.reset();
    EXPECT_EQ(rowCount(byHand), 7);
}

// The body of a child process: two threads ask for the application's instance at once, then it
// seeds and loads. The exit status tells the parent which check failed.
[[noreturn]] void askForTheSharedInstanceFromTwoThreads(const std::filesystem::path& dataHome) {
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    sim::SimPlatform sim;
    sim::ManualQueue& queue = sim.queue;
    platform::install(&sim.platform);

    ModelActorDatabase* seen[2] = {};
    std::thread one([&] { seen[0] = &ModelActorDatabase::shared(); });
    std::thread other([&] { seen[1] = &ModelActorDatabase::shared(); });
    one.join();
    other.join();
    if (seen[0] != seen[1])
        std::_Exit(2);

    std::optional<std::size_t> loaded;
    ModelActorDatabase::shared().ensureDefaultShortcuts();
    ModelActorDatabase::shared().fetchAllShortcuts(
        [&](std::vector<AppShortcutSendable> copies) { loaded = copies.size(); });
    // The seeding's announcements of new rows come on the queue before the fetch's answer.
    while (!loaded) {
        if (!queue.waitUntilPending(10s))
            std::_Exit(3);
        queue.runUntilIdle();
    }
    std::_Exit(loaded == 7u ? 0 : 4);
}

// The application's instance is made once per process, whichever thread asks first. Checked in a
// child process, which may open its store under a folder of the test's choosing.
TEST(ModelActorDatabaseShared, TwoThreadsAskingAtOnceGetOneWorkingInstance) {
    TemporaryFolder folder;
    EXPECT_EXIT(askForTheSharedInstanceFromTwoThreads(folder.path()), ::testing::ExitedWithCode(0),
                "");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.storeFile()));
}

// The body of a child process: the application's actor is asked to seed and is ended at once, as
// at exit. Gives the number of rows in the store afterwards as its exit status.
[[noreturn]] void seedAndEndTheSharedInstance(const std::filesystem::path& dataHome) {
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    sim::SimPlatform sim;
    platform::install(&sim.platform);
    ModelActorDatabase::shared().ensureDefaultShortcuts([] {});
    endSharedInstances();
    auto database = openByHand(dataHome / "Orvane" / "db.sqlite");
    std::_Exit(static_cast<int>(rowCount(database)));
}

// At exit the worker finishes the work asked of it and stops before the main queue goes.
TEST(ModelActorDatabaseShared, EndingItFinishesTheWorkAlreadyAskedFor) {
    TemporaryFolder folder;
    EXPECT_EXIT(seedAndEndTheSharedInstance(folder.path()), ::testing::ExitedWithCode(7), "");
}

// The Settings window lists the rows through the main context and follows the store by these
// announcements: rows added by the worker are heard of on the main queue, never on the worker's
// thread, and an edit through the main context at once.
TEST_F(ModelActorDatabaseTest, ObserversHearOfSeededRowsOnTheMainQueueAndOfEditsAtOnce) {
    makeActor();
    const std::thread::id mainThread = std::this_thread::get_id();
    int heard = 0;
    bool heardElsewhere = false;
    const auto observation = container->observeChanges([&] {
        ++heard;
        heardElsewhere = heardElsewhere || std::this_thread::get_id() != mainThread;
    });

    seed();
    EXPECT_EQ(heard, 7);
    EXPECT_FALSE(heardElsewhere);
    EXPECT_EQ(container->mainContext().fetchAppShortcuts().size(), 7u);

    auto row = container->mainContext().fetchAppShortcuts().at(0);
    row.useOption = true;
    container->mainContext().saveShortcutKeys(row);
    EXPECT_EQ(heard, 8);

    seed();
    EXPECT_EQ(heard, 8) << "a seeding that adds nothing announces nothing";
}

} // namespace
} // namespace orvane
