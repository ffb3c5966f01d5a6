// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/model_actor_database.h"

#include "platform/platform.h"
#include "support/log.h"
#include "support/shared_instance.h"

#include <algorithm>

namespace orvane {

// context_ is built from *modelContainer_, so the container member must come first. The context
// opens its own connection to the container's file.
ModelActorDatabase::ModelActorDatabase(std::shared_ptr<ModelContainer> container,
                                       platform::MainQueue& mainQueue, RandomSource random)
    : modelContainer_(std::move(container)), mainQueue_(mainQueue), random_(std::move(random)),
      context_(*modelContainer_, [this] {
          // Each write committed on the worker posts the container's announcement to the main
          // queue. The task holds its own shared_ptr, so the container stays alive until the task
          // runs.
          mainQueue_.post([container = modelContainer_] { container->announceChanges(); });
      }) {}

ModelActorDatabase& ModelActorDatabase::shared() {
    // stopForUnopenableStore ends the process, so the catch needs no return value.
    return *sharedInstance<ModelActorDatabase>([] {
        auto container = sharedModelContainer();
        try {
            return std::make_shared<ModelActorDatabase>(container, platform::current().mainQueue);
        } catch (const SQLite::Exception& failure) {
            stopForUnopenableStore(storeError(container->file(), failure.what()));
        }
    });
}

void ModelActorDatabase::ensureDefaultShortcuts(std::function<void()> onMain) {
    // The call returns at once, and the work runs on the worker. onMain is posted only after every
    // insert, so after each insert's announcement has been posted.
    modelExecutor_.run([this, onMain = std::move(onMain)] {
        createMissingShortcuts();
        if (onMain)
            mainQueue_.post(onMain);
    });
}

void ModelActorDatabase::fetchAllShortcuts(
    std::function<void(std::vector<AppShortcutSendable>)> onMain) {
    modelExecutor_.run([this, onMain = std::move(onMain)] {
        // The init-capture runs on the worker, so the rows are read and copied there, and only the
        // copy crosses to the main queue.
        mainQueue_.post([onMain, shortcuts = copyAllShortcuts()] { onMain(shortcuts); });
    });
}

// A row counts for its action as soon as the action reads, so that a row damaged elsewhere gets
// no second row beside it that would register too once the first is mended.
void ModelActorDatabase::createMissingShortcuts() {
    std::vector<OrvaneShortcut> present;
    try {
        // An unreadable list seeds nothing. Any action might already have a row, and seeding blind
        // could give it a second one.
        present = context_.fetchStoredActions();
    } catch (const SQLite::Exception&) {
        log::databaseLogger().error("Failed to load app shortcuts");
        return;
    }
    // Each action is tried on its own, so one failure still leaves the others to be made.
    for (const OrvaneShortcut action : allOrvaneShortcuts) {
        if (std::ranges::find(present, action) != present.end())
            continue;
        try {
            const auto signature = generateHotkeySignature();
            // Every one of maxSignatureDraws candidates was taken. The action stays without a row,
            // and the reason is kept for the container.
            if (!signature) {
                log::databaseLogger().error("Created no app shortcut for action %ld: no free "
                                            "hotkey signature after %d draws",
                                            rawValue(action), maxSignatureDraws);
                noteRowNotMade(action, "no free hotkey signature");
                continue;
            }
            // Each insert is its own write transaction and posts its own announcement.
            context_.insert(newAppShortcut(action, *signature));
        } catch (const std::exception& failure) {
            log::databaseLogger().error("Failed to save app shortcut for action %ld: %@",
                                        rawValue(action), failure);
            noteRowNotMade(action, failure.what());
        }
    }
}

void ModelActorDatabase::noteRowNotMade(OrvaneShortcut action, std::string reason) {
    // The container is told on the main queue, where its announcement reaches observers.
    mainQueue_.post([container = modelContainer_, action, reason = std::move(reason)] {
        container->noteRowNotMade(action, reason);
    });
}

std::vector<AppShortcutSendable> ModelActorDatabase::copyAllShortcuts() {
    try {
        std::vector<AppShortcutSendable> copies;
        // Rows with unreadable fields are already skipped inside fetchAppShortcuts; only a failing
        // query lands in the catch.
        for (const auto& row : context_.fetchAppShortcuts())
            copies.push_back(row.sendable());
        return copies;
    } catch (const SQLite::Exception& failure) {
        log::databaseLogger().error("Failed to fetch app shortcuts: %@", failure);
        return {};
    }
}

std::optional<std::string> ModelActorDatabase::generateHotkeySignature() {
    // The taken signatures are read before the insert's write transaction begins.
    return drawFreeHotkeySignature(existingHotkeySignatures(), random_);
}

// A failed read compares the candidate with nothing: an unlikely collision beats no row at all.
std::vector<std::string> ModelActorDatabase::existingHotkeySignatures() {
    try {
        return context_.fetchHotkeySignatures();
    } catch (const SQLite::Exception&) {
        log::databaseLogger().error("Failed to load app shortcuts");
        return {};
    }
}

} // namespace orvane
