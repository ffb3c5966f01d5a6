// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the shortcut control of one stored row does, apart from any toolkit: while it has the
// keyboard focus it collects a pending combination (up to four modifiers and one key), writes a
// complete one into the row, saves it and registers it as the row's hot key. A combination
// completed by a key is taken at once; one completed by a modifier is taken 1 second after the
// pending values last changed, and an incomplete one is dropped 2 seconds after. Shift alone with
// a key that types text is no global shortcut (it would take a capital letter or a character from
// every program): it is refused, said beside the control, and recording goes on. The waits run on
// the main queue's clock. The key's text follows the keyboard layout as it changes. Main thread
// only.

#include "app/user_text.h"
#include "core/orvane_state.h"
#include "platform/main_queue.h"
#include "store/model_container.h"
#include "store/shortcut.h"
#include "support/notification_center.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::app {

// The pending combination; the save task starts again whenever it changes.
struct TaskID {
    bool useCommand = false;
    bool useOption = false;
    bool useControl = false;
    bool useShift = false;
    std::uint16_t keyCode = unassignedKeyCode;
    bool operator==(const TaskID&) const = default;
};

// What the control shows: its texts, side by side, and whether the two buttons follow them. The
// texts are text keys, but for the key's own cap, which the keyboard layout gives.
struct RecorderAppearance {
    std::vector<std::string> texts;
    // The stored combination, shown dimmed while a new one is being recorded.
    bool secondary = false;
    bool buttons = false;
    // Beside the control when it does not record: why the shortcut shown does not work (its grab
    // was refused), or why the last recording was not saved. Empty when all is well.
    UserText problem;
    // The combination shown does not fire: its grab was refused.
    bool refused = false;
    bool operator==(const RecorderAppearance&) const = default;
};

// What the user is told of a grab the desktop refused; empty for a granted one.
UserText refusalText(const GrabResult& result);

class ShortcutRecorder {
public:
    // The text of a key cap for a key code, nothing when the layout has none.
    using KeyText = std::function<std::optional<std::string>(std::uint16_t keyCode)>;

    // The row is the store's main-context row; container saves it and state registers its hot
    // key (the control follows the state's registrations). keyText defaults to the keyboard
    // facade.
    ShortcutRecorder(AppShortcut shortcut, OrvaneState& state, ModelContainer& container,
                     KeyText keyText = {});
    // A save task still waiting is cancelled: it writes nothing.
    ~ShortcutRecorder();
    ShortcutRecorder(const ShortcutRecorder&) = delete;
    ShortcutRecorder& operator=(const ShortcutRecorder&) = delete;

    // Runs after every change of what the control shows or of isFocused, also one that the
    // state's registrations make.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    const AppShortcut& shortcut() const { return shortcut_; }
    // Says beside the control that its row is not saved, and why, until a save works (a row the
    // store could not make at start).
    void showNotSaved(std::string reason);
    // The store's newer copy of the same row; the pending values stay.
    void setShortcut(AppShortcut shortcut);

    bool isFocused() const { return isFocused_; }
    // Recording runs while the control has the keyboard focus.
    void handleFocusChange(bool focused);
    // The keyboard's events while recording: a key went down (its virtual key code; a modifier
    // key's code is no key and is ignored), or the modifiers held changed (the store's flags; caps
    // lock and other bits are ignored).
    void recordKeyDown(std::uint16_t keyCode);
    void recordModifiers(ModifierFlags flags);

    // The two buttons: the row stays as it is, or the row loses its shortcut and its hot key.
    void cancelRecording();
    void clearAndStopRecording();

    bool hasModifier() const;
    // The row has a complete combination.
    bool rowIsAssigned() const;
    bool hasTEMPModifier() const;
    const TaskID& pending() const { return pending_; }
    RecorderAppearance appearance() const;

private:
    bool pendingIsValid() const;
    // Shift is the only modifier and the key types text.
    bool pendingTypesText() const;
    void refusePending();
    void setFocused(bool focused);
    void setPending(TaskID pending);
    void handleKeyCodeChange();
    void restartSaveTask();
    void afterFirstWait();
    void commitShortcut();
    void clearShortcut();
    void resetTEMP();
    bool save(const AppShortcut& before);
    RecorderAppearance idleAppearance() const;
    UserText saveFailureText() const;
    std::vector<std::string> glyphTexts(bool command, bool option, bool control, bool shift,
                                        std::uint16_t keyCode) const;
    void changed() const;

    AppShortcut shortcut_;
    OrvaneState& state_;
    ModelContainer& container_;
    KeyText keyText_;
    platform::MainQueue& mainQueue_;
    std::function<void()> onChange_;
    bool isFocused_ = false;
    TaskID pending_;
    std::optional<platform::MainQueue::TaskID> saveTask_;
    // Why the last write of the row failed; empty once one succeeds.
    std::string saveFailure_;
    // The last combination recorded was Shift with a key that types text; said until the next
    // key or recording.
    bool refusedShiftAlone_ = false;
    platform::Subscription registrationChanges_;
    std::vector<NotificationCenter::ObserverID> layoutChanges_;
};

} // namespace orvane::app
