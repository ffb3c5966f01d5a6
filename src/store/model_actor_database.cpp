#include "store/model_actor_database.h"

#include "platform/platform.h"
#include "support/log.h"

#include <algorithm>

namespace orvane {

ModelActorDatabase::ModelActorDatabase(std::shared_ptr<ModelContainer> container,
                                       platform::MainQueue& mainQueue, RandomSource random)
    : modelContainer_(std::move(container)), mainQueue_(mainQueue), random_(std::move(random)),
      context_(modelContainer_->file()) {}

ModelActorDatabase& ModelActorDatabase::shared() {
    static ModelActorDatabase* const actor = [] {
        auto container = sharedModelContainer();
        try {
            return new ModelActorDatabase(container, platform::current().mainQueue);
        } catch (const SQLite::Exception& failure) {
            stopForUnopenableStore({container->file().string() + ": " + failure.what()});
        }
    }();
    return *actor;
}

void ModelActorDatabase::ensureDefaultShortcuts(std::function<void()> onMain) {
    modelExecutor_.run([this, onMain = std::move(onMain)] {
        createMissingShortcuts();
        if (onMain)
            mainQueue_.post(onMain);
    });
}

void ModelActorDatabase::fetchAllShortcuts(
    std::function<void(std::vector<AppShortcutSendable>)> onMain) {
    modelExecutor_.run([this, onMain = std::move(onMain)] {
        mainQueue_.post([onMain, shortcuts = copyAllShortcuts()] { onMain(shortcuts); });
    });
}

void ModelActorDatabase::createMissingShortcuts() {
    std::vector<AppShortcut> rows;
    try {
        rows = context_.fetchAppShortcuts();
    } catch (const SQLite::Exception&) {
        log::databaseLogger().error("Failed to load app shortcuts");
        return;
    }
    for (const OrvaneShortcut action : allOrvaneShortcuts) {
        if (std::ranges::any_of(rows,
                                [action](const auto& row) { return row.shortcutName == action; }))
            continue;
        try {
            const auto signature = generateHotkeySignature();
            if (!signature) {
                log::databaseLogger().error("Created no app shortcut for action %ld: no free "
                                            "hotkey signature after %d draws",
                                            rawValue(action), maxSignatureDraws);
                continue;
            }
            context_.insert(newAppShortcut(action, *signature));
        } catch (const std::exception& failure) {
            log::databaseLogger().error("Failed to save app shortcut for action %ld: %@",
                                        rawValue(action), failure);
        }
    }
}

std::vector<AppShortcutSendable> ModelActorDatabase::copyAllShortcuts() {
    try {
        std::vector<AppShortcutSendable> copies;
        for (const auto& row : context_.fetchAppShortcuts())
            copies.push_back(row.sendable());
        return copies;
    } catch (const SQLite::Exception& failure) {
        log::databaseLogger().error("Failed to fetch app shortcuts: %@", failure);
        return {};
    }
}

std::optional<std::string> ModelActorDatabase::generateHotkeySignature() {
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
