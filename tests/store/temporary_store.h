// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/model_container.h"

#include <SQLiteCpp/Database.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace orvane::testing {

// A fresh folder under the temporary folder, removed with its content at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvane-store-XXXXXX");
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Where the application keeps its store when this folder is its application-support folder.
    std::filesystem::path storeFile() const { return path_ / "Orvane" / "db.sqlite"; }

private:
    std::filesystem::path path_;
};

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The container over the file; the test fails at once when it cannot be opened.
inline std::shared_ptr<ModelContainer> openStore(const std::filesystem::path& file) {
    auto opened = ModelContainer::open(file);
    if (auto* failure = std::get_if<StoreOpenError>(&opened))
        throw std::runtime_error(failure->description);
    return std::get<std::shared_ptr<ModelContainer>>(opened);
}

// What a person with the sqlite3 shell would do to the file.
inline SQLite::Database openByHand(const std::filesystem::path& file) {
    return SQLite::Database(file, SQLite::OPEN_READWRITE, 5000);
}

// A row as a person would add it with the sqlite3 shell; returns its identifier.
inline std::int64_t insertByHand(SQLite::Database& database, const std::string& values) {
    database.exec("INSERT INTO AppShortcut (shortcutName, hotkeySignature, sigIG, useCommand, "
                  "useOption, useControl, useShift, keyCode) VALUES (" +
                  values + ")");
    return database.getLastInsertRowid();
}

// How a failing disk or a stray write damages one page of a table.
enum class PageDamage {
    // The rows' bytes are overwritten and the page's header kept: the rows may still read, as
    // values nobody stored.
    scribbledRows,
    // The page's type byte is lost: reading the table fails.
    lostPageType,
};

// Whether the damage comes after SQLite's own work on the file, or behind every connection's back.
enum class DamageSeen {
    // Every write is first checkpointed into the file itself, so that the damage is what the next
    // connection reads. Every open connection notices the checkpoint and drops the pages it kept.
    afterCheckpoint,
    // Nothing that SQLite notices: the pages that open connections kept stay theirs. The file must
    // hold every write already (its journal is empty).
    unnoticed,
};

// Damages the root page of the table in the store file.
inline void damageTablePage(const std::filesystem::path& file, const std::string& table,
                            PageDamage damage, DamageSeen seen = DamageSeen::afterCheckpoint) {
    std::int64_t pageSize = 0, page = 0;
    {
        auto database = openByHand(file);
        if (seen == DamageSeen::afterCheckpoint)
            database.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        pageSize = database.execAndGet("PRAGMA page_size").getInt64();
        page =
            database.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'")
                .getInt64();
    }
    if (page < 2)
        throw std::runtime_error("no page of its own for table " + table);
    std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
    const std::int64_t start = (page - 1) * pageSize;
    if (damage == PageDamage::lostPageType) {
        bytes.seekp(start);
        bytes.put('\0');
        return;
    }
    // Rows fill a table page from its end; the last quarter holds the rows of a small table.
    bytes.seekp(start + pageSize * 3 / 4);
    for (std::int64_t at = 0; at < pageSize / 4; ++at)
        bytes.put(static_cast<char>(0xA5 ^ (at * 7)));
}

} // namespace orvane::testing
