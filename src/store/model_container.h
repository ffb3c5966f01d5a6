#pragma once

#include "platform/subscribers.h"
#include "store/shortcut.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

// One connection to the store file, for one thread at a time. Every write is committed before it
// returns, so nothing is lost when the process ends right after it. Failures throw
// SQLite::Exception.
class ModelContext {
public:
    // afterWrite, when given, runs on this context's thread after each committed write.
    explicit ModelContext(const std::filesystem::path& file, std::function<void()> afterWrite = {});

    // Every readable row, in the store's order. A row whose fields cannot be read (an action
    // outside 0 to 6, a key code that is not a number; rows edited by hand) is left out with one
    // log line, so that the other rows still load.
    std::vector<AppShortcut> fetchAppShortcuts();
    // The action of every row whose action can be read, whatever its other fields hold.
    std::vector<OrvaneShortcut> fetchStoredActions();
    // The signature of every row that has one, readable or not, in the store's order.
    std::vector<std::string> fetchHotkeySignatures();
    // Stores a new row and returns it with its identifier.
    AppShortcut insert(AppShortcut row);
    // Stores the row's modifiers and key code, the only fields that change after creation.
    void saveShortcutKeys(const AppShortcut& row);

private:
    SQLite::Database database_;
    std::function<void()> afterWrite_;
};

// Why the store could not be opened; the description names the file.
struct StoreOpenError {
    std::string description;
};

// The store file with its schema, and the context of the main thread, through which the Settings
// window reads and edits rows. Other threads make contexts of their own over file().
class ModelContainer {
public:
    // Opens the store, creating the file, its folder and its tables when missing. A file that is no
    // store of these records (damaged on any page, or with other columns) is refused and left as
    // it is.
    static std::variant<std::shared_ptr<ModelContainer>, StoreOpenError>
    open(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    ModelContext& mainContext() { return mainContext_; }

    // Main thread only. The observers hear of every row added or changed, whichever context
    // wrote it: at once for the main context's writes, and for another context's writes once its
    // thread has told the main thread through announceChanges.
    platform::Subscription observeChanges(std::function<void()> onChange);
    void announceChanges();

private:
    explicit ModelContainer(const std::filesystem::path& file);

    std::filesystem::path file_;
    platform::Subscribers<std::function<void()>> changeObservers_;
    // Last, so that it is made once the observers' list exists.
    ModelContext mainContext_;
};

// The process's container over "Orvane/db.sqlite" under the application-support folder, opened on
// first use from whichever thread comes first; it ends with the other shared instances. The
// process stops when it cannot be opened.
std::shared_ptr<ModelContainer> sharedModelContainer();

// True when the failure says that the file is damaged, or no database at all.
bool isDamagedStore(const SQLite::Exception& failure);

// Ends the process with "Could not create ModelContainer: " and the error on standard error.
[[noreturn]] void stopForUnopenableStore(const StoreOpenError& error);

} // namespace orvane
