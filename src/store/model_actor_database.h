// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/main_queue.h"
#include "store/hotkey_signature.h"
#include "store/model_container.h"
#include "store/serial_executor.h"
#include "store/shortcut.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The store's own worker: every operation runs there, one at a time in the order asked, over a
// context that no other thread touches. Results come back on the main queue as value copies.
class ModelActorDatabase {
public:
    // Throws SQLite::Exception when the container's file cannot be opened for the worker.
    ModelActorDatabase(std::shared_ptr<ModelContainer> container, platform::MainQueue& mainQueue,
                       RandomSource random = secureRandomWord);
    ModelActorDatabase(const ModelActorDatabase&) = delete;
    ModelActorDatabase& operator=(const ModelActorDatabase&) = delete;

    // The process's actor over the shared container and the installed platform's main queue, made
    // on first use from whichever thread comes first. It ends with the other shared instances,
    // after the work already asked of it is done. The process stops when the store cannot be
    // opened.
    static ModelActorDatabase& shared();

    // Gives every action that has no row a new row with a fresh signature and no shortcut; rows
    // already stored stay as they are. onMain, when given, runs on the main queue afterwards.
    void ensureDefaultShortcuts(std::function<void()> onMain = {});
    // Hands a copy of every readable row, in the store's order, to onMain on the main queue; the
    // list is empty when the store cannot be read.
    void fetchAllShortcuts(std::function<void(std::vector<AppShortcutSendable>)> onMain);

private:
    // Run on the worker only.
    void createMissingShortcuts();
    // Tells the container on the main queue.
    void noteRowNotMade(OrvaneShortcut action, std::string reason);
    std::vector<AppShortcutSendable> copyAllShortcuts();
    std::optional<std::string> generateHotkeySignature();
    std::vector<std::string> existingHotkeySignatures();

    std::shared_ptr<ModelContainer> modelContainer_;
    platform::MainQueue& mainQueue_;
    RandomSource random_;
    ModelContext context_;
    // Last, so that its thread has ended before the context closes.
    SerialExecutor modelExecutor_;
};

} // namespace orvane
