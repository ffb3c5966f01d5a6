#include "app/recorder/shortcut_recorder.h"

#include "app/recorder/localized_string.h"
#include "keyboard/keyboard.h"
#include "platform/platform.h"
#include "support/log.h"

#include <chrono>

namespace orvane::app {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> keyboardText(std::uint16_t keyCode) {
    return OKeyboard::shared().character(keyCode, 0);
}

} // namespace

ShortcutRecorder::ShortcutRecorder(AppShortcut shortcut, OrvaneState& state,
                                   ModelContainer& container, KeyText keyText)
    : shortcut_(std::move(shortcut)), state_(state), container_(container),
      keyText_(keyText ? std::move(keyText) : KeyText(keyboardText)),
      mainQueue_(platform::current().mainQueue) {}

ShortcutRecorder::~ShortcutRecorder() {
    if (saveTask_)
        mainQueue_.cancel(*saveTask_);
}

void ShortcutRecorder::setShortcut(AppShortcut shortcut) {
    shortcut_ = std::move(shortcut);
    changed();
}

void ShortcutRecorder::handleFocusChange(bool focused) {
    setFocused(focused);
}

void ShortcutRecorder::recordKeyDown(std::uint16_t keyCode) {
    TaskID next = pending_;
    next.keyCode = keyCode;
    setPending(next);
}

void ShortcutRecorder::recordModifiers(ModifierFlags flags) {
    TaskID next = pending_;
    next.useCommand = (flags & modifierFlag::command) != 0;
    next.useControl = (flags & modifierFlag::control) != 0;
    next.useOption = (flags & modifierFlag::option) != 0;
    next.useShift = (flags & modifierFlag::shift) != 0;
    setPending(next);
}

void ShortcutRecorder::cancelRecording() {
    resetTEMP();
    setFocused(false);
}

void ShortcutRecorder::clearAndStopRecording() {
    clearShortcut();
    resetTEMP();
    setFocused(false);
}

bool ShortcutRecorder::hasModifier() const {
    return shortcut_.useCommand || shortcut_.useControl || shortcut_.useOption ||
           shortcut_.useShift;
}

bool ShortcutRecorder::hasTEMPModifier() const {
    return pending_.useCommand || pending_.useControl || pending_.useOption || pending_.useShift;
}

bool ShortcutRecorder::pendingIsValid() const {
    return hasTEMPModifier() && pending_.keyCode != unassignedKeyCode;
}

bool ShortcutRecorder::rowIsAssigned() const {
    return hasModifier() && shortcut_.keyCode != unassignedKeyCode;
}

RecorderAppearance ShortcutRecorder::appearance() const {
    const auto rowTexts = [this] {
        return glyphTexts(shortcut_.useCommand, shortcut_.useOption, shortcut_.useControl,
                          shortcut_.useShift, shortcut_.keyCode);
    };
    if (!isFocused_)
        return {rowIsAssigned() ? rowTexts() : std::vector{localizedString("Click to Record")}};
    if (hasTEMPModifier())
        return {glyphTexts(pending_.useCommand, pending_.useOption, pending_.useControl,
                           pending_.useShift, pending_.keyCode),
                false, true};
    if (rowIsAssigned())
        return {rowTexts(), true, true};
    return {{localizedString("Recording...")}, false, true};
}

// The modifiers always in the same order, whatever the order they were pressed in; the key's
// text as the layout shows it with no modifier, so shift with 1 shows 1.
std::vector<std::string> ShortcutRecorder::glyphTexts(bool command, bool option, bool control,
                                                      bool shift, std::uint16_t keyCode) const {
    std::vector<std::string> texts;
    if (control)
        texts.push_back(localizedString("⌃"));
    if (option)
        texts.push_back(localizedString("⌥"));
    if (shift)
        texts.push_back(localizedString("⇧"));
    if (command)
        texts.push_back(localizedString("⌘"));
    texts.push_back(keyText_(keyCode).value_or("?"));
    return texts;
}

void ShortcutRecorder::setFocused(bool focused) {
    if (focused == isFocused_)
        return;
    isFocused_ = focused;
    changed();
}

// A repeated key writes the value already pending: no change, so nothing restarts.
void ShortcutRecorder::setPending(TaskID pending) {
    if (pending == pending_)
        return;
    const bool keyChanged = pending.keyCode != pending_.keyCode;
    pending_ = pending;
    restartSaveTask();
    changed();
    if (keyChanged)
        handleKeyCodeChange();
}

void ShortcutRecorder::handleKeyCodeChange() {
    if (pendingIsValid())
        commitShortcut();
}

// Only a change of the pending values starts the task, and it starts only while focused; once
// started it runs to its end whatever happens to the focus, so a combination completed just
// before the focus moved away is still saved.
void ShortcutRecorder::restartSaveTask() {
    if (saveTask_)
        mainQueue_.cancel(*saveTask_);
    saveTask_.reset();
    if (!isFocused_)
        return;
    saveTask_ = mainQueue_.postAfter(1s, [this] { afterFirstWait(); });
}

void ShortcutRecorder::afterFirstWait() {
    saveTask_.reset();
    if (pendingIsValid())
        return commitShortcut();
    saveTask_ = mainQueue_.postAfter(1s, [this] {
        saveTask_.reset();
        resetTEMP();
    });
}

void ShortcutRecorder::commitShortcut() {
    setFocused(false);
    if (!pendingIsValid()) {
        log::viewLogger().info("Shortcut is not valid, reset");
        clearShortcut();
        return resetTEMP();
    }
    shortcut_.useCommand = pending_.useCommand;
    shortcut_.useControl = pending_.useControl;
    shortcut_.useOption = pending_.useOption;
    shortcut_.useShift = pending_.useShift;
    shortcut_.keyCode = pending_.keyCode;
    save();
    state_.registerShortcut(shortcut_.sendable());
    resetTEMP();
}

void ShortcutRecorder::clearShortcut() {
    shortcut_.useCommand = false;
    shortcut_.useControl = false;
    shortcut_.useOption = false;
    shortcut_.useShift = false;
    shortcut_.keyCode = unassignedKeyCode;
    save();
    state_.unregisterHotKey(shortcut_.sendable());
}

void ShortcutRecorder::resetTEMP() {
    setPending({});
}

// Written before anything else happens, so that quitting right after recording keeps the
// shortcut. A store that refuses the write (a full disk, a file made read-only) is reported; the
// hot key still follows the recording for as long as Orvane runs.
void ShortcutRecorder::save() {
    try {
        container_.mainContext().saveShortcutKeys(shortcut_);
    } catch (const SQLite::Exception& failure) {
        log::viewLogger().error("Failed to save the shortcut of action %ld: %@",
                                rawValue(shortcut_.shortcutName), failure);
    }
    changed();
}

void ShortcutRecorder::changed() const {
    if (onChange_)
        onChange_();
}

} // namespace orvane::app
