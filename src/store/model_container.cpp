// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/model_container.h"

#include "store/hotkey_signature.h"
#include "store/store_location.h"
#include "support/log.h"
#include "support/shared_instance.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <SQLiteCpp/VariadicBind.h>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>

namespace orvane {
namespace {

// Two contexts (the main thread's and the store worker's) may write at once; the later one waits
// for the earlier one's commit instead of failing.
constexpr int busyTimeoutMilliseconds = 5000;

// This serves as both description and reason, since there is no file to name.
constexpr const char* noApplicationSupportFolder =
    "no application-support folder: neither $XDG_DATA_HOME nor $HOME is an absolute path";

// Said beside a recorder whose recording was not saved, so short; the folder is logged at start.
constexpr const char* movedStore =
    "the store file was removed or replaced; start Orvane again to save shortcuts";

// Guards tellUnopenable, which one thread may set while another store failure reads it.
std::mutex unopenableMutex;
std::function<void(const StoreOpenError&)> tellUnopenable;

// Plain tables and columns named after the records, so that the sqlite3 shell reads them as is.
// Config is part of the schema only: the application keeps no row of it.
constexpr const char* createTables = R"(
CREATE TABLE IF NOT EXISTS Config (id INTEGER PRIMARY KEY, name TEXT);
CREATE TABLE IF NOT EXISTS AppShortcut (
    id INTEGER PRIMARY KEY,
    shortcutName INTEGER,
    hotkeySignature TEXT,
    sigIG INTEGER,
    useCommand INTEGER,
    useOption INTEGER,
    useControl INTEGER,
    useShift INTEGER,
    keyCode INTEGER
);
)";

// The column order here is the index order readAppShortcut reads: 0 is id, 8 is keyCode.
constexpr const char* selectAppShortcuts =
    "SELECT id, shortcutName, hotkeySignature, sigIG, useCommand, useOption, useControl, "
    "useShift, keyCode FROM AppShortcut";
// Used only by prepareStore, whose compile of it checks that the Config columns exist.
constexpr const char* selectConfigs = "SELECT id, name FROM Config";

// The field readers throw this, and fetchAppShortcuts catches it per row, so one bad row is
// skipped and the rest still read. It is no std::exception, so handlers for those never see it.
struct UnreadableField {
    std::string reason;
};

// NULL shows as NULL and anything else as quoted text, so a REAL 1.5 shows as '1.5'.
std::string shownValue(const SQLite::Column& column) {
    return column.isNull() ? "NULL" : "'" + column.getString() + "'";
}

// The stored type must be INTEGER, so a REAL 1.0 or a TEXT '1' is refused even though getInt64
// would convert it. A keyCode of 70000 gives "keyCode holds '70000', not a whole number from 0 to
// 65535".
std::int64_t wholeNumber(const SQLite::Column& column, std::int64_t lowest, std::int64_t highest) {
    const std::int64_t value = column.getInt64();
    if (column.getType() != SQLite::INTEGER || value < lowest || value > highest)
        throw UnreadableField{std::string(column.getName()) + " holds " + shownValue(column) +
                              ", not a whole number from " + std::to_string(lowest) + " to " +
                              std::to_string(highest)};
    return value;
}

// Only 0 and 1 are accepted; a 2 is an unreadable field, not true.
bool flag(const SQLite::Column& column) {
    return wholeNumber(column, 0, 1) == 1;
}

// NULL and numbers are refused; only stored text is read.
std::string text(const SQLite::Column& column) {
    if (column.getType() != SQLite::TEXT)
        throw UnreadableField{std::string(column.getName()) + " holds " + shownValue(column) +
                              ", not text"};
    return column.getString();
}

// The id is read unchecked. Every other field is checked, and the first bad one rejects the whole
// row. shortcutName must lie from 0 to 6 before it is mapped to an action.
AppShortcut readAppShortcut(const SQLite::Statement& row) {
    AppShortcut shortcut;
    shortcut.persistentIdentifier = {row.getColumn(0).getInt64()};
    shortcut.shortcutName = *orvaneShortcutFromRaw(wholeNumber(row.getColumn(1), 0, 6));
    shortcut.hotkeySignature = text(row.getColumn(2));
    shortcut.sigIG = static_cast<std::uint32_t>(
        wholeNumber(row.getColumn(3), 0, std::numeric_limits<std::uint32_t>::max()));
    shortcut.useCommand = flag(row.getColumn(4));
    shortcut.useOption = flag(row.getColumn(5));
    shortcut.useControl = flag(row.getColumn(6));
    shortcut.useShift = flag(row.getColumn(7));
    shortcut.keyCode = static_cast<std::uint16_t>(
        wholeNumber(row.getColumn(8), 0, std::numeric_limits<std::uint16_t>::max()));
    return shortcut;
}

// The pair is device and inode, so a file replaced at the same path, or deleted and made again,
// gives a different pair. A file stat cannot reach gives nothing.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

// A damaged page may still read, as rows that make no sense: seeding would then write new rows
// among the damaged ones and the user's shortcuts would be gone for good. Every page is checked
// before anything is written.
void checkPages(SQLite::Database& database) {
    // quick_check returns the single row "ok" when it finds nothing, and otherwise one row per
    // problem; only the first row is read.
    const std::string firstProblem = database.execAndGet("PRAGMA quick_check").getString();
    if (firstProblem != "ok")
        throw SQLite::Exception("database disk image is malformed (" + firstProblem + ")",
                                SQLITE_CORRUPT);
}

// Builds the schema on a connection of its own. Everything that could refuse the file runs before
// the first write, and the tables are made in one transaction, so a refused file keeps its bytes.
void prepareStore(const std::filesystem::path& file) {
    // This is the only place that opens with OPEN_CREATE; contexts need the file to exist.
    SQLite::Database database(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                              busyTimeoutMilliseconds);
    // The check runs before the transaction, so a damaged file is refused with no write at all.
    checkPages(database);
    SQLite::Transaction transaction(database);
    database.exec(createTables);
    // Compiling the queries checks that every column they name exists.
    SQLite::Statement shortcutColumns(database, selectAppShortcuts);
    SQLite::Statement configColumns(database, selectConfigs);
    transaction.commit();
    // SQLite cannot switch to WAL inside a transaction, so this follows the commit. The mode is
    // stored in the file, so later connections use it, and readers then do not block the writer.
    database.exec("PRAGMA journal_mode=WAL");
}

} // namespace

void StoreDamage::setHandler(Handler handler) {
    const std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void StoreDamage::report(const StoreOpenError& error) {
    // Only the first report acts; later ones from any context sharing this record return at once.
    if (found_.exchange(true))
        return;
    Handler handler;
    {
        const std::lock_guard lock(mutex_);
        // The handler is copied under the lock and called outside it, so a handler that calls
        // setHandler does not deadlock.
        handler = handler_;
    }
    // With no handler set the process stops here, because stopForUnopenableStore ends it.
    if (!handler)
        stopForUnopenableStore(error);
    handler(error);
}

// This context stands alone, with a damage record that no other context shares.
ModelContext::ModelContext(const std::filesystem::path& file, std::function<void()> afterWrite)
    : ModelContext(file, std::make_shared<StoreDamage>(), std::move(afterWrite)) {}

// The context shares the container's damage record, so damage seen by the worker's context also
// stops the main context's writes.
ModelContext::ModelContext(const ModelContainer& container, std::function<void()> afterWrite)
    : ModelContext(container.file_, container.damage_, std::move(afterWrite)) {}

// The file must already exist, since it is opened without OPEN_CREATE. Its identity is taken at
// opening; if stat fails, opened_ stays empty and every write is refused as moved.
ModelContext::ModelContext(const std::filesystem::path& file, std::shared_ptr<StoreDamage> damage,
                           std::function<void()> afterWrite)
    : file_(file), damage_(std::move(damage)),
      database_(file, SQLite::OPEN_READWRITE, busyTimeoutMilliseconds), opened_(fileIdentity(file)),
      afterWrite_(std::move(afterWrite)) {}

void ModelContext::noticeDamage(const SQLite::Exception& failure) {
    // Only corruption and not-a-database count. Busy, full or moved failures leave the store
    // writable.
    if (isDamagedStore(failure))
        damage_->report(storeError(file_, failure.what()));
}

template <typename Read> auto ModelContext::read(Read read) {
    try {
        return read();
    } catch (const SQLite::Exception& failure) {
        noticeDamage(failure);
        throw;
    }
}

// The pages are checked under the write lock, so that no other connection writes between the
// check and the write; a refused write is rolled back before anything reached the journal.
template <typename Write> void ModelContext::write(Write write) {
    // Once any context sharing the record has found damage, nothing is written. This throw is
    // outside the try, so it reports nothing again.
    if (damage_->found())
        throw SQLite::Exception(file_.string() +
                                    ": the store is damaged; nothing more is written to it",
                                SQLITE_CORRUPT);
    // The connection still points at the file it opened. If that file was removed or replaced, a
    // write would not reach the file at this path.
    if (!opened_ || fileIdentity(file_) != opened_)
        throw SQLite::Exception(movedStore, SQLITE_READONLY_DBMOVED);
    // Pages kept from earlier reads would be checked instead of the file: a page damaged on disk
    // since then, by nothing SQLite knows of, would pass and be written over.
    sqlite3_db_release_memory(database_.getHandle());
    try {
        // IMMEDIATE takes the write lock at the start, so no other writer comes between the page
        // check and the write. A held lock is waited on for up to busyTimeoutMilliseconds.
        SQLite::Transaction transaction(database_, SQLite::TransactionBehavior::IMMEDIATE);
        checkPages(database_);
        // Any exception from write leaves the transaction uncommitted, and its destructor rolls it
        // back. Only SQLite failures are checked for damage.
        write();
        transaction.commit();
    } catch (const SQLite::Exception& failure) {
        noticeDamage(failure);
        throw;
    }
    // This runs only after a commit, since a failed write has already thrown.
    if (afterWrite_)
        afterWrite_();
}

std::vector<AppShortcut> ModelContext::fetchAppShortcuts() {
    return read([this] {
        SQLite::Statement query(database_, selectAppShortcuts);
        std::vector<AppShortcut> rows;
        // A row that fails a field check is logged by id and skipped. A failure of the query
        // itself passes through read and ends the whole fetch.
        while (query.executeStep()) {
            try {
                rows.push_back(readAppShortcut(query));
            } catch (const UnreadableField& unreadable) {
                log::databaseLogger().error("Skipped stored app shortcut %ld: %s",
                                            query.getColumn(0).getInt64(), unreadable.reason);
            }
        }
        return rows;
    });
}

std::vector<OrvaneShortcut> ModelContext::fetchStoredActions() {
    return read([this] {
        SQLite::Statement query(database_, "SELECT shortcutName FROM AppShortcut");
        std::vector<OrvaneShortcut> actions;
        while (query.executeStep()) {
            const SQLite::Column column = query.getColumn(0);
            // Only the action column is checked, so a row with other unreadable fields still
            // counts its action as present. Non-integer and unknown values count for nothing.
            if (column.getType() != SQLite::INTEGER)
                continue;
            if (const auto action = orvaneShortcutFromRaw(column.getInt64()))
                actions.push_back(*action);
        }
        return actions;
    });
}

std::vector<std::string> ModelContext::fetchHotkeySignatures() {
    return read([this] {
        SQLite::Statement query(database_, "SELECT hotkeySignature FROM AppShortcut");
        std::vector<std::string> signatures;
        // NULL is skipped, and a value of any other type is kept in its text form.
        while (query.executeStep())
            if (!query.getColumn(0).isNull())
                signatures.push_back(query.getColumn(0).getString());
        return signatures;
    });
}

AppShortcut ModelContext::insert(AppShortcut row) {
    // The row comes back with the id the store gave it. On failure the exception propagates and
    // nothing is stored.
    write([&] { row = insertRow(row); });
    return row;
}

AppShortcut ModelContext::insertRow(AppShortcut row) {
    SQLite::Statement insert(database_,
                             "INSERT INTO AppShortcut (shortcutName, hotkeySignature, sigIG, "
                             "useCommand, useOption, useControl, useShift, keyCode) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?, ?)");
    // Values are bound in the order of the column list. sigIG is widened to 64 bits, so values
    // above the signed 32-bit range stay positive.
    SQLite::bind(insert, rawValue(row.shortcutName), row.hotkeySignature,
                 static_cast<std::int64_t>(row.sigIG), row.useCommand, row.useOption,
                 row.useControl, row.useShift, row.keyCode);
    insert.exec();
    // This is read on the same connection inside the same transaction, so it is this insert's id.
    row.persistentIdentifier = {database_.getLastInsertRowid()};
    return row;
}

AppShortcut ModelContext::saveShortcutKeys(AppShortcut row) {
    // A row without a store id is made afresh, with a new signature.
    if (!row.persistentIdentifier.inStore)
        return insertUnstored(std::move(row));
    write([&] {
        SQLite::Statement update(database_,
                                 "UPDATE AppShortcut SET useCommand = ?, useOption = ?, "
                                 "useControl = ?, useShift = ?, keyCode = ? WHERE id = ?");
        // Only the modifier flags and the key code change; name and signature stay. An id no
        // longer stored updates nothing and raises no error.
        SQLite::bind(update, row.useCommand, row.useOption, row.useControl, row.useShift,
                     row.keyCode, row.persistentIdentifier.rowID);
        update.exec();
    });
    return row;
}

// The signature is drawn inside the write, against every signature stored by then.
AppShortcut ModelContext::insertUnstored(AppShortcut row) {
    write([&] {
        // Drawing under the write lock means no other connection can store the same signature
        // between the draw and the insert.
        const auto signature = drawFreeHotkeySignature(fetchHotkeySignatures(), secureRandomWord);
        if (!signature)
            throw SQLite::Exception("no free hotkey signature", SQLITE_FULL);
        // Only the name and the keys come from the given row; the rest comes from newAppShortcut.
        AppShortcut stored = newAppShortcut(row.shortcutName, *signature);
        stored.useCommand = row.useCommand;
        stored.useOption = row.useOption;
        stored.useControl = row.useControl;
        stored.useShift = row.useShift;
        stored.keyCode = row.keyCode;
        row = insertRow(stored);
    });
    return row;
}

// The main context announces changes right after each of its own commits, on the thread that
// wrote.
ModelContainer::ModelContainer(const std::filesystem::path& file)
    : file_(file), damage_(std::make_shared<StoreDamage>()),
      mainContext_(*this, [this] { announceChanges(); }) {}

platform::Subscription ModelContainer::observeChanges(std::function<void()> onChange) {
    return changeObservers_.add(std::move(onChange));
}

void ModelContainer::announceChanges() {
    changeObservers_.forEach([](const auto& onChange) { onChange(); });
}

void ModelContainer::noteRowNotMade(OrvaneShortcut action, std::string reason) {
    // A later reason for the same action replaces the earlier one.
    rowsNotMade_[action] = std::move(reason);
    announceChanges();
}

std::optional<std::string> ModelContainer::whyRowNotMade(OrvaneShortcut action) const {
    const auto found = rowsNotMade_.find(action);
    if (found == rowsNotMade_.end())
        return std::nullopt;
    return found->second;
}

std::variant<std::shared_ptr<ModelContainer>, StoreOpenError>
ModelContainer::open(const std::filesystem::path& file) {
    std::error_code error;
    // Missing parent folders are made first; an existing folder is no error.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return storeError(file, "cannot create the folder " + file.parent_path().string() + ": " +
                                    error.message());
    try {
        // A file that prepareStore refuses keeps its bytes and comes back as an error value, not
        // an exception.
        prepareStore(file);
        return std::shared_ptr<ModelContainer>(new ModelContainer(file));
    } catch (const SQLite::Exception& failure) {
        return storeError(file, failure.what());
    }
}

StoreOpenError storeError(const std::filesystem::path& file, const std::string& reason) {
    return {file.string() + ": " + reason, file, reason};
}

bool isDamagedStore(const SQLite::Exception& failure) {
    // Extended codes carry the primary code in the low byte. SQLITE_READONLY_DBMOVED masks to
    // SQLITE_READONLY, so it is no damage.
    const int primary = failure.getErrorCode() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::shared_ptr<ModelContainer> sharedModelContainer() {
    // The factory stops the process when there is no folder or the store will not open, so it
    // returns only an open container.
    return sharedInstance<ModelContainer>([] {
        const auto folder = applicationSupportDirectory();
        if (!folder)
            stopForUnopenableStore(
                {.description = noApplicationSupportFolder, .reason = noApplicationSupportFolder});
        auto opened = ModelContainer::open(*folder / storeRelativePath);
        if (auto* failure = std::get_if<StoreOpenError>(&opened))
            stopForUnopenableStore(*failure);
        return std::get<std::shared_ptr<ModelContainer>>(opened);
    });
}

void setUnopenableStoreHandler(std::function<void(const StoreOpenError&)> tell) {
    const std::lock_guard lock(unopenableMutex);
    tellUnopenable = std::move(tell);
}

void stopForUnopenableStore(const StoreOpenError& error) {
    // The message is written and flushed before the handler runs, since _Exit flushes no stdio
    // buffers.
    std::fprintf(stderr, "Could not create ModelContainer: %s\n", error.description.c_str());
    std::fflush(stderr);
    std::function<void(const StoreOpenError&)> tell;
    {
        const std::lock_guard lock(unopenableMutex);
        // The handler is copied under the lock and called outside it, so a handler that calls
        // setUnopenableStoreHandler does not deadlock.
        tell = tellUnopenable;
    }
    if (tell)
        tell(error);
    // Other threads may still run; static destructors must not pull the ground from under them.
    std::_Exit(EXIT_FAILURE);
}

} // namespace orvane
