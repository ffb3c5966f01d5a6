// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The data folder that the orvane program runs on in the desktop tests and the benchmarks: its
// store seeded as the program seeds it at its first start, with the keys of some shortcuts
// recorded, so that the program starts as it would for a user who had recorded them.

#include "sim/manual_queue.h"
#include "store/model_actor_database.h"
#include "store/store_location.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::testing {

// The keys recorded for an action: Command+Option (and Shift when asked) with the key.
struct StoredKeys {
    OrvaneShortcut action;
    std::uint16_t keyCode;
    bool shift = false;
};

// Seeds the store under the data folder and records the keys in it; gives what went wrong, or
// nothing.
inline std::optional<std::string> storeShortcutKeys(const std::filesystem::path& dataHome,
                                                    std::span<const StoredKeys> keys,
                                                    std::chrono::milliseconds limit) {
    auto opened = ModelContainer::open(dataHome / storeRelativePath);
    if (const auto* error = std::get_if<StoreOpenError>(&opened))
        return error->description;
    auto container = std::get<std::shared_ptr<ModelContainer>>(opened);
    {
        sim::ManualQueue queue;
        ModelActorDatabase actor(container, queue);
        bool seeded = false;
        actor.ensureDefaultShortcuts([&] { seeded = true; });
        // The announcements of the new rows come on the queue before the end of the seeding.
        while (!seeded) {
            if (!queue.waitUntilPending(limit))
                return "the store did not make its default rows";
            queue.runUntilIdle();
        }
    }
    for (AppShortcut row : container->mainContext().fetchAppShortcuts()) {
        for (const StoredKeys& stored : keys) {
            if (row.shortcutName != stored.action)
                continue;
            row.useCommand = row.useOption = true;
            row.useShift = stored.shift;
            row.keyCode = stored.keyCode;
            container->mainContext().saveShortcutKeys(row);
        }
    }
    return std::nullopt;
}

// Runs the program with its data and settings under the folder and its log in the file.
inline std::vector<std::string> programCommand(const std::string& program,
                                               const std::filesystem::path& dataHome,
                                               const std::filesystem::path& logFile) {
    return {"env",
            "XDG_DATA_HOME=" + dataHome.string(),
            "XDG_CONFIG_HOME=" + dataHome.string(),
            "ORVANE_LOG=stderr",
            "sh",
            "-c",
            "exec \"$0\" 2>\"$1\"",
            program,
            logFile.string()};
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace orvane::testing
