// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/recorder/shortcut_recorder.h"

#include "keyboard/key.h"
#include "keyboard/keyboard.h"
#include "platform/platform.h"
#include "support/log.h"

#include <chrono>
#include <utility>

namespace orvane::app {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> keyboardText(std::uint16_t keyCode) {
    return OKeyboard::shared().character(keyCode, 0);
}

} // namespace

UserText refusalText(const GrabResult& result) {
    switch (result.outcome) {
    case GrabResult::Outcome::granted:
        return {};
    case GrabResult::Outcome::alreadyHeld:
        return {textKey("ShortcutRecorder", "Used by another Orvane shortcut")};
    case GrabResult::Outcome::heldElsewhere:
        if (result.xError == GrabResult::badAccess)
            return {textKey("ShortcutRecorder", "Used by another program")};
        return {textKey("ShortcutRecorder", "Refused by the X server (error %1)"),
                std::to_string(result.xError)};
    case GrabResult::Outcome::noSuchKey:
        return {textKey("ShortcutRecorder", "No such key on this keyboard")};
    case GrabResult::Outcome::noConnection:
        return {textKey("ShortcutRecorder", "No connection to the X server")};
    }
    return {};
}

ShortcutRecorder::ShortcutRecorder(AppShortcut shortcut, OrvaneState& state,
                                   ModelContainer& container, KeyText keyText)
    : shortcut_(std::move(shortcut)), state_(state), container_(container),
      keyText_(keyText ? std::move(keyText) : KeyText(keyboardText)),
      mainQueue_(platform::current().mainQueue),
      registrationChanges_(state_.shortcutRefs.observe([this] { changed(); })) {
    // Another layout names the keys anew: "Y" under de is "Z" under us.
    for (const auto name : {selectedKeyboardInputSourceChangedNotification,
                            enabledKeyboardInputSourcesChangedNotification})
        layoutChanges_.push_back(NotificationCenter::defaultCenter().addObserver(
            std::string(name), [this] { changed(); }));
}

ShortcutRecorder::~ShortcutRecorder() {
    if (saveTask_)
        mainQueue_.cancel(*saveTask_);
    for (const auto observer : layoutChanges_)
        NotificationCenter::defaultCenter().removeObserver(observer);
}

void ShortcutRecorder::setShortcut(AppShortcut shortcut) {
    shortcut_ = std::move(shortcut);
    changed();
}

void ShortcutRecorder::handleFocusChange(bool focused) {
    setFocused(focused);
}

void ShortcutRecorder::recordKeyDown(std::uint16_t keyCode) {
    if (isModifierKeyCode(keyCode))
        return;
    if (std::exchange(refusedShiftAlone_, false))
        changed();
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

bool ShortcutRecorder::pendingTypesText() const {
    return pending_.useShift && !pending_.useCommand && !pending_.useControl &&
           !pending_.useOption && typesText(pending_.keyCode);
}

// The row and its hot key stay as they are; the user tries another combination.
void ShortcutRecorder::refusePending() {
    log::viewLogger().info("Shift with key %ld is no shortcut: the key types text",
                           static_cast<long>(pending_.keyCode));
    refusedShiftAlone_ = true;
    resetTEMP();
    changed();
}

bool ShortcutRecorder::rowIsAssigned() const {
    return hasModifier() && shortcut_.keyCode != unassignedKeyCode;
}

RecorderAppearance ShortcutRecorder::appearance() const {
    if (!isFocused_)
        return idleAppearance();
    RecorderAppearance shown{{textKey("ShortcutRecorder", "Recording...")}, false, true};
    if (hasTEMPModifier())
        shown.texts = glyphTexts(pending_.useCommand, pending_.useOption, pending_.useControl,
                                 pending_.useShift, pending_.keyCode);
    else if (rowIsAssigned())
        shown = {glyphTexts(shortcut_.useCommand, shortcut_.useOption, shortcut_.useControl,
                            shortcut_.useShift, shortcut_.keyCode),
                 true, true};
    if (refusedShiftAlone_)
        shown.problem = {textKey("ShortcutRecorder", "Add Ctrl, Alt or Super to this key")};
    return shown;
}

// A failed save comes first: the row shown is then the stored one, whose hot key was not touched.
RecorderAppearance ShortcutRecorder::idleAppearance() const {
    if (!rowIsAssigned())
        return {{textKey("ShortcutRecorder", "Click to Record")}, false, false, saveFailureText()};
    RecorderAppearance shown{glyphTexts(shortcut_.useCommand, shortcut_.useOption,
                                        shortcut_.useControl, shortcut_.useShift,
                                        shortcut_.keyCode)};
    const auto& registrations = state_.shortcutRefs.get();
    const auto found = registrations.find(shortcut_.persistentIdentifier);
    const UserText refusal =
        found == registrations.end() ? UserText() : refusalText(found->second.grabResult);
    shown.refused = !refusal.empty();
    shown.problem = saveFailure_.empty() ? refusal : saveFailureText();
    return shown;
}

void ShortcutRecorder::showNotSaved(std::string reason) {
    saveFailure_ = std::move(reason);
    changed();
}

UserText ShortcutRecorder::saveFailureText() const {
    if (saveFailure_.empty())
        return {};
    return {textKey("ShortcutRecorder", "Not saved: %1"), saveFailure_};
}

// The modifiers always in the same order, whatever the order they were pressed in; the key's
// text as the layout shows it with no modifier, so shift with 1 shows 1.
std::vector<std::string> ShortcutRecorder::glyphTexts(bool command, bool option, bool control,
                                                      bool shift, std::uint16_t keyCode) const {
    std::vector<std::string> texts;
    if (control)
        texts.push_back(textKey("ShortcutRecorder", "Ctrl+"));
    if (option)
        texts.push_back(textKey("ShortcutRecorder", "Alt+"));
    if (shift)
        texts.push_back(textKey("ShortcutRecorder", "Shift+"));
    if (command)
        texts.push_back(textKey("ShortcutRecorder", "Super+"));
    texts.push_back(keyText_(keyCode).value_or("?"));
    return texts;
}

void ShortcutRecorder::setFocused(bool focused) {
    if (focused == isFocused_)
        return;
    isFocused_ = focused;
    if (focused)
        refusedShiftAlone_ = false;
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
    if (!pendingIsValid())
        return;
    if (pendingTypesText())
        return refusePending();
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
    if (pendingIsValid() && pendingTypesText())
        return refusePending();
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
    const AppShortcut before = shortcut_;
    shortcut_.useCommand = pending_.useCommand;
    shortcut_.useControl = pending_.useControl;
    shortcut_.useOption = pending_.useOption;
    shortcut_.useShift = pending_.useShift;
    shortcut_.keyCode = pending_.keyCode;
    if (save(before))
        state_.registerShortcut(shortcut_.sendable());
    resetTEMP();
}

void ShortcutRecorder::clearShortcut() {
    const AppShortcut before = shortcut_;
    shortcut_.useCommand = false;
    shortcut_.useControl = false;
    shortcut_.useOption = false;
    shortcut_.useShift = false;
    shortcut_.keyCode = unassignedKeyCode;
    if (save(before))
        state_.unregisterHotKey(shortcut_.sendable());
}

void ShortcutRecorder::resetTEMP() {
    setPending({});
}

// Written before the hot key changes, so that quitting right after recording keeps the
// shortcut. A store that refuses the write (a full disk, a file made read-only) is reported beside
// the control, which goes back to the row as the store still holds it (before), and the hot key is
// left alone: what works is what a restart would register.
bool ShortcutRecorder::save(const AppShortcut& before) {
    try {
        shortcut_ = container_.mainContext().saveShortcutKeys(shortcut_);
    } catch (const SQLite::Exception& failure) {
        log::viewLogger().error("Failed to save the shortcut of action %ld: %@",
                                rawValue(shortcut_.shortcutName), failure);
        saveFailure_ = failure.what();
        shortcut_ = before;
        changed();
        return false;
    }
    saveFailure_.clear();
    changed();
    return true;
}

void ShortcutRecorder::changed() const {
    if (onChange_)
        onChange_();
}

} // namespace orvane::app
