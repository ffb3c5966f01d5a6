// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/subscribers.h"
#include "store/shortcut.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

// Why the store could not be opened, or was found damaged; the description names the file and
// the reason. The file is empty when there is no folder for the store at all.
struct StoreOpenError {
    std::string description;
    std::filesystem::path file;
    std::string reason;
};

// The error of the file for the reason.
StoreOpenError storeError(const std::filesystem::path& file, const std::string& reason);

// The one rule of a store file that every context follows: once any result says that the file
// is damaged (a damaged page, or no database at all), nothing more is written to it, and whoever
// watches the file hears of it once, on the thread that found it. The file is left as it was, for
// the user to take to a repair.
class StoreDamage {
public:
    using Handler = std::function<void(const StoreOpenError&)>;

    // Without a handler the process stops at once, as it does when the store cannot be opened.
    void setHandler(Handler handler);
    bool found() const { return found_.load(); }
    // Marks the file damaged; the first report reaches the handler.
    void report(const StoreOpenError& error);

private:
    std::atomic<bool> found_{false};
    std::mutex mutex_;
    Handler handler_;
};

class ModelContainer;

// One connection to the store file, for one thread at a time. Every write is committed before it
// returns, so nothing is lost when the process ends right after it. Failures throw
// SQLite::Exception. Each write first checks every page of the file inside its own transaction:
// a damaged page may still read, as rows nobody stored, and writing beside it would put a new
// copy of it into the journal. A damaged file is reported to the StoreDamage and refused. A write
// is also refused once the file's path names another file than the one opened, or none (its
// folder removed, another file moved there): SQLite would go on writing to a file that nobody
// reads again.
class ModelContext {
public:
    // afterWrite, when given, runs on this context's thread after each committed write. A context
    // of its own, whose damage stops the process.
    explicit ModelContext(const std::filesystem::path& file, std::function<void()> afterWrite = {});
    // A context of the container's file that shares its StoreDamage.
    explicit ModelContext(const ModelContainer& container, std::function<void()> afterWrite = {});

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
    // Stores the row's modifiers and key code, the only fields that change after creation, and
    // returns the row as stored. A row not in the store yet is made, with a fresh signature.
    AppShortcut saveShortcutKeys(AppShortcut row);

private:
    ModelContext(const std::filesystem::path& file, std::shared_ptr<StoreDamage> damage,
                 std::function<void()> afterWrite);
    AppShortcut insertUnstored(AppShortcut row);
    // The INSERT alone, inside a write.
    AppShortcut insertRow(AppShortcut row);
    template <typename Read> auto read(Read read);
    template <typename Write> void write(Write write);
    void noticeDamage(const SQLite::Exception& failure);

    std::filesystem::path file_;
    std::shared_ptr<StoreDamage> damage_;
    SQLite::Database database_;
    // The device and inode of the file opened; nothing when it was gone at once.
    std::optional<std::pair<dev_t, ino_t>> opened_;
    std::function<void()> afterWrite_;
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
    // Shared by every context of the file; the application sets who hears of a damaged file.
    StoreDamage& damage() const { return *damage_; }

    // Main thread only. The observers hear of every row added or changed, whichever context
    // wrote it: at once for the main context's writes, and for another context's writes once its
    // thread has told the main thread through announceChanges.
    platform::Subscription observeChanges(std::function<void()> onChange);
    void announceChanges();

    // Main thread only. Why the row of an action could not be made at start (a full disk), so
    // that the Settings window offers it all the same and says so; its first save makes it.
    void noteRowNotMade(OrvaneShortcut action, std::string reason);
    std::optional<std::string> whyRowNotMade(OrvaneShortcut action) const;

private:
    explicit ModelContainer(const std::filesystem::path& file);

    friend class ModelContext;

    std::filesystem::path file_;
    std::shared_ptr<StoreDamage> damage_;
    platform::Subscribers<std::function<void()>> changeObservers_;
    std::map<OrvaneShortcut, std::string> rowsNotMade_;
    // Last, so that it is made once the observers' list exists.
    ModelContext mainContext_;
};

// The process's container over "Orvane/db.sqlite" under the application-support folder, opened on
// first use from whichever thread comes first; it ends with the other shared instances. The
// process stops when it cannot be opened.
std::shared_ptr<ModelContainer> sharedModelContainer();

// True when the failure says that the file is damaged, or no database at all.
bool isDamagedStore(const SQLite::Exception& failure);

// Ends the process with status 1, "Could not create ModelContainer: " and the error on standard
// error; the handler set last tells the user first.
[[noreturn]] void stopForUnopenableStore(const StoreOpenError& error);
// Who tells the user of a store that cannot be opened, on the thread that tried to open it,
// before the process stops.
void setUnopenableStoreHandler(std::function<void(const StoreOpenError&)> tell);

} // namespace orvane
