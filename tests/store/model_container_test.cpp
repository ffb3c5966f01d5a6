#include "log_capture.h"
#include "store/model_container.h"
#include "temporary_store.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace orvane {
namespace {

using testing::fileBytes;
using testing::insertByHand;
using testing::openByHand;
using testing::openStore;
using testing::TemporaryFolder;
using testing::writeFile;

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
    EXPECT_EQ(columnNames(database, "Config"), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(database.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST_F(ModelContainerTest, ReopeningKeepsTheStoredRows) {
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

    EXPECT_EQ(openFailure(folder.storeFile()),
              folder.storeFile().string() + ": file is not a database");
    EXPECT_EQ(fileBytes(folder.storeFile()), damage);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.storeFile().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ModelContainerTest, RefusesAFolderThatCannotBeMadeAndLeavesWhatIsInTheWay) {
    // The application-support folder is a regular file, so nothing can be made below it.
    const auto inTheWay = folder.path() / "share";
    writeFile(inTheWay, "a regular file\n");
    const auto file = inTheWay / "Orvane" / "db.sqlite";

    const auto failure = openFailure(file);
    EXPECT_EQ(failure.rfind(file.string() + ": cannot create the folder " +
                                (inTheWay / "Orvane").string() + ": ",
                            0),
              0u)
        << failure;
    EXPECT_EQ(fileBytes(inTheWay), "a regular file\n");
}

TEST_F(ModelContainerTest, RefusesAStoreWhoseTableLacksAColumnAndLeavesItAsItWas) {
    writeFile(folder.storeFile(), "");
    {
        auto database = openByHand(folder.storeFile());
        database.exec("CREATE TABLE AppShortcut (id INTEGER PRIMARY KEY, shortcutName INTEGER)");
    }
    const auto before = fileBytes(folder.storeFile());

    EXPECT_EQ(openFailure(folder.storeFile()),
              folder.storeFile().string() + ": no such column: hotkeySignature");
    EXPECT_EQ(fileBytes(folder.storeFile()), before);
}

TEST_F(ModelContainerTest, ARowKeepsItsIdentifierInEveryContext) {
    auto container = openStore(folder.storeFile());
    const auto inserted = container->mainContext().insert(
        newAppShortcut(OrvaneShortcut::moveAppWindowsToNextDisplay, "QZab"));
    ModelContext otherContext(folder.storeFile());
    const auto fetched = otherContext.fetchAppShortcuts();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0], inserted);
    EXPECT_EQ(fetched[0].sendable().persistentIdentifier, inserted.persistentIdentifier);
}

TEST_F(ModelContainerTest, SavedKeysReachOtherContextsAndLeaveTheRestOfTheRow) {
    auto container = openStore(folder.storeFile());
    auto row = container->mainContext().insert(
        newAppShortcut(OrvaneShortcut::moveWindowToPreviousDisplay, "QZab"));
    const auto before = row.sendable();
    row.useCommand = true;
    row.useShift = true;
    row.keyCode = 40;
    container->mainContext().saveShortcutKeys(row);

    const auto stored = ModelContext(folder.storeFile()).fetchAppShortcuts().at(0).sendable();
    EXPECT_EQ(stored.persistentIdentifier, before.persistentIdentifier);
    EXPECT_EQ(stored.shortcutName, OrvaneShortcut::moveWindowToPreviousDisplay);
    EXPECT_EQ(stored.hotkeySignature, "QZab");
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
    struct Case {
        std::string values, reason;
    };
    const Case cases[] = {
        {"42, 'QZab', 1, 0, 0, 0, 0, 1000",
         "shortcutName holds '42', not a whole number from 0 to 6"},
        {"-1, 'QZab', 1, 0, 0, 0, 0, 1000",
         "shortcutName holds '-1', not a whole number from 0 to 6"},
        {"NULL, 'QZab', 1, 0, 0, 0, 0, 1000",
         "shortcutName holds NULL, not a whole number from 0 to 6"},
        {"'two', 'QZab', 1, 0, 0, 0, 0, 1000",
         "shortcutName holds 'two', not a whole number from 0 to 6"},
        {"2.5, 'QZab', 1, 0, 0, 0, 0, 1000",
         "shortcutName holds '2.5', not a whole number from 0 to 6"},
        {"2, NULL, 1, 0, 0, 0, 0, 1000", "hotkeySignature holds NULL, not text"},
        {"2, 'QZab', -1, 0, 0, 0, 0, 1000",
         "sigIG holds '-1', not a whole number from 0 to 4294967295"},
        {"2, 'QZab', 1, 2, 0, 0, 0, 1000", "useCommand holds '2', not a whole number from 0 to 1"},
        {"2, 'QZab', 1, 0, 0, 0, 'yes', 1000",
         "useShift holds 'yes', not a whole number from 0 to 1"},
        {"2, 'QZab', 1, 0, 0, 0, 0, 70000",
         "keyCode holds '70000', not a whole number from 0 to 65535"},
    };
    for (const auto& c : cases) {
        TemporaryFolder caseFolder;
        auto container = openStore(caseFolder.storeFile());
        auto database = openByHand(caseFolder.storeFile());
        insertByHand(database, "0, 'QZaa', 1, 0, 0, 0, 0, 1000");
        const auto unreadable = insertByHand(database, c.values);
        insertByHand(database, "6, 'QZbb', 1, 0, 0, 0, 0, 1000");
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
    insertByHand(database, "42, 'QZbb', 1, 0, 0, 0, 0, 1000");
    insertByHand(database, "1, NULL, 1, 0, 0, 0, 0, 1000");
    EXPECT_EQ(container->mainContext().fetchHotkeySignatures(),
              (std::vector<std::string>{"QZaa", "QZbb"}));
}

TEST(StopForUnopenableStore, PrintsTheErrorAndExitsWithFailure) {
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
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
            sharedModelContainer();
        },
        ::testing::ExitedWithCode(1),
        "Could not create ModelContainer: " + folder.storeFile().string() +
            ": file is not a database");
    EXPECT_EQ(fileBytes(folder.storeFile()), damage);
}

TEST(SharedModelContainer, StopsTheProcessWhenTheFolderCannotBeMade) {
    TemporaryFolder folder;
    const auto inTheWay = folder.path() / "share";
    writeFile(inTheWay, "a regular file\n");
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
