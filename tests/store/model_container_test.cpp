// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "log_capture.h"
#include "store/model_container.h"
#include "temporary_store.h"
#include "unreadable_rows.h"

#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace orvane {
namespace {

using testing::fileBytes;
using testing::insertByHand;
using testing::openByHand;
using testing::openStore;
using testing::TemporaryFolder;
using testing::unreadableRows;
using testing::writeFile;

// Gives the description when open returns a StoreOpenError and "(opened)" when it returns a
// container, so one EXPECT_EQ can compare either outcome as text.
std::string openFailure(const std::filesystem::path& file) {
    auto opened = ModelContainer::open(file);
    auto* failure = std::get_if<StoreOpenError>(&opened);
    return failure ? failure->description : "(opened)";
}

std::vector<std::string> columnNames(SQLite::Database& database, const std::string& table) {
    SQLite::Statement query(database, "SELECT name FROM pragma_table_info(?)");
    query.bind(1, table);
    std::vector<std::string> names;
    while (query.executeStep())
        names.push_back(query.getColumn(0).getString());
    return names;
}

// Each test gets its own temporary folder and its own log capture, so logs.texts only sees lines
// from that test.
class ModelContainerTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    orvane::testing::LogCapture logs;
};

TEST_F(ModelContainerTest, CreatesTheFolderAndTablesAPersonCanReadWithTheShell) {
    auto container = openStore(folder.storeFile());
    EXPECT_EQ(container->file(), folder.storeFile());

    auto database = openByHand(folder.storeFile());
    EXPECT_EQ(
        columnNames(database, "AppShortcut"),
        (std::vector<std::string>{"id", "shortcutName", "hotkeySignature", "sigIG", "useCommand",
                                  "useOption", "useControl", "useShift", "keyCode"}));
    // The AppShortcut column list is compared in order, so a reordered or extra column fails the
    // test just as a missing one would.
    EXPECT_EQ(columnNames(database, "Config"), (std::vector<std::string>{"id", "name"}));
    // The later snapshots read the file named with "-wal" as the journal, which only holds writes
    // when the journal mode is WAL.
    EXPECT_EQ(database.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST_F(ModelContainerTest, ReopeningKeepsTheStoredRows) {
    // The first container is a temporary that is gone at the end of this statement, so the second
    // open can only find the row through the file.
    const auto row = openStore(folder.storeFile())
                         ->mainContext()
                         .insert(newAppShortcut(OrvaneShortcut::moveWindowToNextDisplay, "QZab"));
    const auto rows = openStore(folder.storeFile())->mainContext().fetchAppShortcuts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].persistentIdentifier, row.persistentIdentifier);
    EXPECT_EQ(rows[0].hotkeySignature, "QZab");
}

TEST_F(ModelContainerTest, RefusesADamagedFileAndLeavesItAsItWas) {
    const std::string damage = "these bytes are no database, and they must stay these bytes\n";
    writeFile(folder.storeFile(), damage);

    // The description is the path, a colon, and then the database's own message.
    EXPECT_EQ(openFailure(folder.storeFile()),
              folder.storeFile().string() + ": file is not a database");
    EXPECT_EQ(fileBytes(folder.storeFile()), damage);
    // Exactly one entry in the folder means that opening made no journal or other file beside the
    // refused one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.storeFile().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// directory_iterator gives no fixed order, so the names are sorted to let two listings be compared
// with ==.
std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A store with the user's shortcuts in it, one row per action, each with a recorded key.
void storeRecordedShortcuts(const std::filesystem::path& file) {
    auto container = openStore(file);
    // Each action gets the signature "QZa" plus its raw value and the key raw value plus 10, e.g.
    // raw 3 gives "QZa3" and key 13, so no two rows hold the same bytes.
    for (const auto action : allOrvaneShortcuts) {
        auto row = container->mainContext().insert(
            newAppShortcut(action, "QZa" + std::to_string(rawValue(action))));
        row.useCommand = true;
        row.keyCode = static_cast<std::uint16_t>(rawValue(action) + 10);
        // A row is inserted first and its keys are recorded by a separate save, in the same way as
        // a recording in the running application.
        container->mainContext().saveShortcutKeys(row);
    }
}

// Mend: a damaged table page that still opened was written over by the seeding, and the user's
// shortcuts were lost for good.
TEST_F(ModelContainerTest, AStoreWithADamagedTablePageIsRefusedAndLeftByteForByteAsItWas) {
    for (const auto damage :
         {testing::PageDamage::scribbledRows, testing::PageDamage::lostPageType}) {
        // Each kind of damage gets a fresh folder, so files left by one case cannot change the
        // next.
        TemporaryFolder caseFolder;
        const auto file = caseFolder.storeFile();
        storeRecordedShortcuts(file);
        testing::damageTablePage(file, "AppShortcut", damage);
        // Both before and entries are taken after the damage, so the check is that opening changes
        // nothing at all: no repair and no new journal.
        const auto before = fileBytes(file);
        const auto entries = folderEntries(file.parent_path());

        const auto failure = openFailure(file);
        // rfind from position 0 returning 0 is a starts-with test; only the start of the message
        // is fixed, and whatever follows it is not checked.
        EXPECT_EQ(failure.rfind(file.string() + ": database disk image is malformed", 0), 0u)
            << failure;
        EXPECT_EQ(fileBytes(file), before) << failure;
        EXPECT_EQ(folderEntries(file.parent_path()), entries);
    }
}

// The store file, its journal and the folder's names, to compare before and after.
struct StoreSnapshot {
    std::string file, journal;
    std::vector<std::string> entries;
    bool operator==(const StoreSnapshot&) const = default;
};

// The journal is the store's name with "-wal" added, as SQLite names it in WAL mode.
StoreSnapshot snapshot(const std::filesystem::path& file) {
    auto journal = file;
    journal += "-wal";
    return {fileBytes(file), fileBytes(journal), folderEntries(file.parent_path())};
}

// A recording of the row is refused as a damaged store's save.
void expectSaveRefusedAsDamaged(ModelContext& context, AppShortcut row) {
    // row is taken by value, so these changes never reach the caller's row; they give the save
    // something to write.
    row.useOption = true;
    row.keyCode = 2;
    try {
        context.saveShortcutKeys(row);
        // Reached only when the save returned without throwing.
        ADD_FAILURE() << "the save was taken";
    } catch (const SQLite::Exception& failure) {
        EXPECT_TRUE(isDamagedStore(failure)) << failure.what();
    }
}

// Mend: a table page damaged while Orvane ran still read, and the recorder's save wrote a new
// copy of it into the journal without an error. Every context of the file refuses every write
// once one result says the file is damaged, and the file and its journal stay as they were.
TEST_F(ModelContainerTest, AStoreDamagedWhileOpenTakesNoMoreWritesFromAnyContext) {
    const struct {
        const char* name;
        testing::PageDamage damage;
        // Whether the damage is found by a read first (the Shortcuts tab's), or by a write.
        bool readFirst;
    } cases[] = {
        {"rows scribbled, then saved", testing::PageDamage::scribbledRows, false},
        {"page type lost, then saved", testing::PageDamage::lostPageType, false},
        {"page type lost, read, then saved", testing::PageDamage::lostPageType, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder caseFolder;
        const auto file = caseFolder.storeFile();
        storeRecordedShortcuts(file);
        auto container = openStore(file);
        std::vector<std::string> told;
        // Every description given to the handler is kept, so the test can count how many times the
        // damage was told.
        container->damage().setHandler(
            [&](const StoreOpenError& error) { told.push_back(error.description); });
        // A second context over the same container; damage found through the main context must
        // stop its writes as well.
        ModelContext worker(*container);
        // The row is read before the page is damaged, so it holds a real identifier for the saves
        // below.
        auto row = container->mainContext().fetchAppShortcuts().at(0);
        testing::damageTablePage(file, "AppShortcut", c.damage);
        // Taken after the damage: from here on no read or write may change the file, the journal
        // or the folder.
        const auto before = snapshot(file);

        if (c.readFirst) {
            // In this case the read is what finds the damage, and the container must already count
            // it as found before any write is tried.
            EXPECT_THROW(container->mainContext().fetchAppShortcuts(), SQLite::Exception);
            EXPECT_TRUE(container->damage().found());
        }
        expectSaveRefusedAsDamaged(container->mainContext(), row);
        try {
            worker.insert(newAppShortcut(OrvaneShortcut::none, "QZzz"));
            ADD_FAILURE() << "another context of the same file took a write";
        } catch (const SQLite::Exception& failure) {
            EXPECT_TRUE(isDamagedStore(failure)) << failure.what();
            // The other context is refused with the store's own message, not the database's error
            // text.
            EXPECT_EQ(std::string(failure.what()),
                      file.string() + ": the store is damaged; nothing more is written to it");
        }
        // A second save through the same context is refused too, so once found the damage keeps
        // refusing writes.
        EXPECT_THROW(container->mainContext().saveShortcutKeys(row), SQLite::Exception);

        EXPECT_EQ(snapshot(file), before);
        // Up to two refused saves, one refused insert and perhaps a failed read still tell the
        // handler only once.
        ASSERT_EQ(told.size(), 1u) << "the damage is told once";
        EXPECT_EQ(told[0].rfind(file.string() + ": database disk image is malformed", 0), 0u)
            << told[0];
    }
}

// Mend: the store's connection checked the pages it had kept from its last read rather than the
// file's. A page damaged on disk since then by nothing SQLite notices (a failing disk, a stray
// write) passed the check, and the save wrote its kept copy over the damage.
TEST_F(ModelContainerTest, ASaveChecksTheFilesPagesNotThoseKeptFromAnEarlierRead) {
    const auto file = folder.storeFile();
    storeRecordedShortcuts(file);
    auto container = openStore(file);
    std::vector<std::string> told;
    container->damage().setHandler(
        [&](const StoreOpenError& error) { told.push_back(error.description); });
    auto row = container->mainContext().fetchAppShortcuts().at(0);
    auto journal = file;
    journal += "-wal";
    // If the journal held pages, damaging the main file could be hidden by newer copies in the
    // journal, so the test needs every write already in the file.
    ASSERT_TRUE(!std::filesystem::exists(journal) || std::filesystem::file_size(journal) == 0)
        << "the file does not hold every write";
    // The row was read before this damage, so the connection may still hold the old page; the save
    // must still refuse and leave both files unchanged.
    testing::damageTablePage(file, "AppShortcut", testing::PageDamage::scribbledRows,
                             testing::DamageSeen::unnoticed);
    const auto before = snapshot(file);

    expectSaveRefusedAsDamaged(container->mainContext(), row);
    EXPECT_EQ(snapshot(file), before);
    EXPECT_EQ(told.size(), 1u);
}

// Mend: a save after the store's folder was removed, or another store moved to its place, went
// into the file that Orvane had open, which nobody reads again: shown as saved, and lost.
TEST_F(ModelContainerTest, AWriteIsRefusedOnceThePathNamesAnotherFileOrNone) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path& file)> change;
    } cases[] = {
        {"folder removed",
         [](const std::filesystem::path& file) {
             // Removing the folder takes the store file and its journal with it.
             std::filesystem::remove_all(file.parent_path());
         }},
        {"file replaced",
         [](const std::filesystem::path& file) {
             // A separate store with its own row is renamed onto the path, so the path names a
             // valid database that is not the one the container has open.
             const auto other = file.parent_path() / "other.sqlite";
             openStore(other)->mainContext().insert(newAppShortcut(OrvaneShortcut::none, "QZzz"));
             std::filesystem::rename(other, file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder caseFolder;
        const auto file = caseFolder.storeFile();
        auto container = openStore(file);
        ModelContext worker(*container);
        auto row = container->mainContext().insert(
            newAppShortcut(OrvaneShortcut::moveWindowToNextDisplay, "QZab"));
        c.change(file);
        // The folder is left only in the replacement case; when it was removed, before stays an
        // empty StoreSnapshot and is never compared.
        const bool folderLeft = std::filesystem::exists(file.parent_path());
        const auto before = folderLeft ? snapshot(file) : StoreSnapshot{};

        row.useControl = true;
        row.keyCode = 40;
        // One write through each context; both must be refused with the same message.
        for (const auto& write : std::initializer_list<std::function<void()>>{
                 [&] { container->mainContext().saveShortcutKeys(row); },
                 [&] { worker.insert(newAppShortcut(OrvaneShortcut::none, "QZyy")); }}) {
            try {
                write();
                ADD_FAILURE() << "the write was taken";
            } catch (const SQLite::Exception& failure) {
                EXPECT_EQ(std::string(failure.what()), "the store file was removed or replaced; "
                                                       "start Orvane again to save shortcuts");
                // A path that changed is not damage: it must not count as a damaged store, so
                // damage().found() stays false below.
                EXPECT_FALSE(isDamagedStore(failure));
            }
        }
        EXPECT_FALSE(container->damage().found());
        // The refused writes must not make the removed folder again.
        EXPECT_EQ(std::filesystem::exists(file.parent_path()), folderLeft);
        if (folderLeft) {
            EXPECT_EQ(snapshot(file), before);
        }
    }
}

TEST_F(ModelContainerTest, RefusesAFolderThatCannotBeMadeAndLeavesWhatIsInTheWay) {
    // The application-support folder is a regular file, so nothing can be made below it.
    const auto inTheWay = folder.path() / "share";
    // share is a regular file, so the folder share/Orvane below it cannot be made.
    writeFile(inTheWay, "a regular file\n");
    const auto file = inTheWay / "Orvane" / "db.sqlite";

    const auto failure = openFailure(file);
    // Only the text up to the colon after the folder's path is fixed; the reason given by the
    // system after it is not checked.
    EXPECT_EQ(failure.rfind(file.string() + ": cannot create the folder " +
                                (inTheWay / "Orvane").string() + ": ",
                            0),
              0u)
        << failure;
    EXPECT_EQ(fileBytes(inTheWay), "a regular file\n");
}

TEST_F(ModelContainerTest, RefusesAStoreWhoseTableLacksAColumnAndLeavesItAsItWas) {
    // An empty file opened by hand becomes a database, here holding a table with only two of the
    // expected columns.
    writeFile(folder.storeFile(), "");
    {
        auto database = openByHand(folder.storeFile());
        database.exec("CREATE TABLE AppShortcut (id INTEGER PRIMARY KEY, shortcutName INTEGER)");
    }
    const auto before = fileBytes(folder.storeFile());

    // The message names hotkeySignature, the first column of the expected list that the table
    // lacks, and the file's bytes show that no column was added.
    EXPECT_EQ(openFailure(folder.storeFile()),
              folder.storeFile().string() + ": no such column: hotkeySignature");
    EXPECT_EQ(fileBytes(folder.storeFile()), before);
}

TEST_F(ModelContainerTest, ARowKeepsItsIdentifierInEveryContext) {
    auto container = openStore(folder.storeFile());
    const auto inserted = container->mainContext().insert(
        newAppShortcut(OrvaneShortcut::moveAppWindowsToNextDisplay, "QZab"));
    // otherContext is opened from the path, not from the container, so the equality shows that the
    // identifier is the stored one and not one kept in memory.
    ModelContext otherContext(folder.storeFile());
    const auto fetched = otherContext.fetchAppShortcuts();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0], inserted);
    EXPECT_EQ(fetched[0].sendable().persistentIdentifier, inserted.persistentIdentifier);
}

// A row that the store could not make at start is made by its first save, with a signature of
// its own.
TEST_F(ModelContainerTest, SavingARowNotInTheStoreMakesItWithAFreshSignature) {
    auto container = openStore(folder.storeFile());
    const auto present = container->mainContext().insert(
        newAppShortcut(OrvaneShortcut::moveWindowToNextDisplay, "QZab"));
    // The row has no place in the store yet; saving its keys is what inserts it, with a signature
    // drawn so that it differs from QZab.
    auto row = unstoredAppShortcut(OrvaneShortcut::moveRecentAppsToNextDisplay);
    row.useControl = true;
    row.keyCode = 40;
    const auto saved = container->mainContext().saveShortcutKeys(row);

    EXPECT_TRUE(saved.persistentIdentifier.inStore);
    EXPECT_NE(saved.persistentIdentifier, present.persistentIdentifier);
    const auto rows = ModelContext(folder.storeFile()).fetchAppShortcuts();
    ASSERT_EQ(rows.size(), 2u);
    // Rows come back in insertion order here, so the row made by the save is the second.
    const auto& made = rows[1];
    EXPECT_EQ(made.persistentIdentifier, saved.persistentIdentifier);
    EXPECT_EQ(made.shortcutName, OrvaneShortcut::moveRecentAppsToNextDisplay);
    EXPECT_EQ(made.hotkeySignature, saved.hotkeySignature);
    EXPECT_EQ(made.hotkeySignature.rfind("QZ", 0), 0u);
    EXPECT_NE(made.hotkeySignature, "QZab");
    EXPECT_EQ(made.sigIG, saved.sigIG);
    EXPECT_TRUE(made.useControl);
    EXPECT_EQ(made.keyCode, 40);

    // Saved again, it is the same row.
    auto again = saved;
    again.keyCode = 41;
    EXPECT_EQ(container->mainContext().saveShortcutKeys(again).persistentIdentifier,
              saved.persistentIdentifier);
    EXPECT_EQ(ModelContext(folder.storeFile()).fetchAppShortcuts().size(), 2u);
}

TEST_F(ModelContainerTest, SavedKeysReachOtherContextsAndLeaveTheRestOfTheRow) {
    auto container = openStore(folder.storeFile());
    auto row = container->mainContext().insert(
        newAppShortcut(OrvaneShortcut::moveWindowToPreviousDisplay, "QZab"));
    // A sendable copy is made before the edit; the checks at the end show it is not tied to the
    // row.
    const auto before = row.sendable();
    row.useCommand = true;
    row.useShift = true;
    row.keyCode = 40;
    container->mainContext().saveShortcutKeys(row);

    const auto stored = ModelContext(folder.storeFile()).fetchAppShortcuts().at(0).sendable();
    EXPECT_EQ(stored.persistentIdentifier, before.persistentIdentifier);
    EXPECT_EQ(stored.shortcutName, OrvaneShortcut::moveWindowToPreviousDisplay);
    EXPECT_EQ(stored.hotkeySignature, "QZab");
    // sigIG is the four characters of "QZab" read as one number: 0x51 for Q, 0x5A for Z, 0x61 for
    // a and 0x62 for b.
    EXPECT_EQ(stored.sigIG, 0x515A6162u);
    EXPECT_EQ(stored.modifierFlags(), modifierFlag::command | modifierFlag::shift);
    EXPECT_EQ(stored.keyCode, 40);
    // A copy made before the edit still shows the row as it was.
    EXPECT_EQ(before.modifierFlags(), 0u);
    EXPECT_EQ(before.keyCode, unassignedKeyCode);
}

TEST_F(ModelContainerTest, AnEditSurvivesTheProcessEndingRightAfterIt) {
    const auto id = openStore(folder.storeFile())
                        ->mainContext()
                        .insert(newAppShortcut(OrvaneShortcut::moveWindowToNextDisplay, "QZab"))
                        .persistentIdentifier;
    // The child saves and then ends at once; the parent opens the file afresh, so the edit counts
    // only if it reached the file or its journal before the save returned.
    EXPECT_EXIT(
        {
            auto container = openStore(folder.storeFile());
            auto row = container->mainContext().fetchAppShortcuts().at(0);
            row.useOption = true;
            row.keyCode = 12;
            container->mainContext().saveShortcutKeys(row);
            std::_Exit(0); // no destructor, no close, no checkpoint
        },
        ::testing::ExitedWithCode(0), "");

    const auto rows = openStore(folder.storeFile())->mainContext().fetchAppShortcuts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].persistentIdentifier, id);
    EXPECT_TRUE(rows[0].useOption);
    EXPECT_EQ(rows[0].keyCode, 12);
}

// Rows written by hand with values no recording makes: each is left out with one line naming it.
TEST_F(ModelContainerTest, SkipsRowsWhoseFieldsCannotBeReadAndLoadsTheOthers) {
    for (const auto& c : unreadableRows) {
        TemporaryFolder caseFolder;
        auto container = openStore(caseFolder.storeFile());
        auto database = openByHand(caseFolder.storeFile());
        // Readable rows with actions 0 and 6 surround the unreadable one, so skipping it must not
        // drop its neighbours; raw 6 reads as OrvaneShortcut::none.
        insertByHand(database, "0, 'QZaa', 1, 0, 0, 0, 0, 1000");
        const auto unreadable = insertByHand(database, c.values);
        insertByHand(database, "6, 'QZbb', 1, 0, 0, 0, 0, 1000");
        // Cleared after the inserts, so only the fetch's lines are compared.
        logs.clear();

        const auto rows = container->mainContext().fetchAppShortcuts();
        ASSERT_EQ(rows.size(), 2u) << c.values;
        EXPECT_EQ(rows[0].shortcutName, OrvaneShortcut::moveWindowToNextDisplay);
        EXPECT_EQ(rows[1].shortcutName, OrvaneShortcut::none);
        EXPECT_EQ(logs.texts("Database"),
                  (std::vector<std::string>{"Skipped stored app shortcut " +
                                            std::to_string(unreadable) + ": " + c.reason}));
    }
}

TEST_F(ModelContainerTest, SignaturesIncludeThoseOfUnreadableRows) {
    auto container = openStore(folder.storeFile());
    auto database = openByHand(folder.storeFile());
    insertByHand(database, "0, 'QZaa', 1, 0, 0, 0, 0, 1000");
    // Action 42 makes this row unreadable for loading, yet its signature is still listed, so a new
    // draw cannot take QZbb; the row with a NULL signature adds nothing to the list.
    insertByHand(database, "42, 'QZbb', 1, 0, 0, 0, 0, 1000");
    insertByHand(database, "1, NULL, 1, 0, 0, 0, 0, 1000");
    EXPECT_EQ(container->mainContext().fetchHotkeySignatures(),
              (std::vector<std::string>{"QZaa", "QZbb"}));
}

TEST(StopForUnopenableStore, PrintsTheErrorAndExitsWithFailure) {
    // The pattern is anchored at both ends, so the process prints the prefix, the description and
    // one newline, and nothing else.
    EXPECT_EXIT(
        stopForUnopenableStore({"/home/alice/.local/share/Orvane/db.sqlite: disk I/O error"}),
        ::testing::ExitedWithCode(1),
        "^Could not create ModelContainer: "
        "/home/alice/.local/share/Orvane/db.sqlite: disk I/O error\n$");
}

// The application's own way in: the environment names the folder, the shared container opens it.
TEST(SharedModelContainer, StopsTheProcessOnADamagedStoreAndLeavesIt) {
    TemporaryFolder folder;
    const std::string damage = "not a database\n";
    writeFile(folder.storeFile(), damage);
    // The environment is set only in the child process, so the parent and later tests keep theirs.
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
            sharedModelContainer();
        },
        ::testing::ExitedWithCode(1),
        "Could not create ModelContainer: " + folder.storeFile().string() +
            ": file is not a database");
    // The file is unchanged after the process stopped, so the shared container wrote nothing to
    // it.
    EXPECT_EQ(fileBytes(folder.storeFile()), damage);
}

TEST(SharedModelContainer, StopsTheProcessWhenTheFolderCannotBeMade) {
    TemporaryFolder folder;
    const auto inTheWay = folder.path() / "share";
    writeFile(inTheWay, "a regular file\n");
    // As in the folder test above, but reached through XDG_DATA_HOME; the pattern ends before the
    // system's reason, which is not checked.
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", inTheWay.c_str(), 1);
            sharedModelContainer();
        },
        ::testing::ExitedWithCode(1),
        "Could not create ModelContainer: " + (inTheWay / "Orvane" / "db.sqlite").string() +
            ": cannot create the folder");
    EXPECT_EQ(fileBytes(inTheWay), "a regular file\n");
}

} // namespace
} // namespace orvane
