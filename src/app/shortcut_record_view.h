// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The shortcut control of one stored row in the Settings window. It records when the user presses
// it (a click, or Space or Return while it has the focus), never on the focus alone, so Tab and
// Shift+Tab pass through it like through any control. While it records it takes the whole
// keyboard with an active X grab, so that every combination reaches it, also one that another
// client or Orvane itself holds as a hot key, and it lets the keyboard go again on every way out
// (a recording taken, cancelled or cleared, the focus moved away, the window hidden or closed, the
// control destroyed: QWidget's destructor lets go of its grab, and the recorder's save task ends
// with it). Beside it, a shortcut that does not work or a recording that was not saved says why,
// in its text. A screen reader reads the control by its row's name (the owner sets it) and its
// state in the accessible description: recording, the combination or none, and the problem.

#include "app/recorder/shortcut_recorder.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class QHBoxLayout;
class QLabel;
class QKeyEvent;
class QToolButton;

namespace orvane::app {

class ShortcutRecordView final : public QWidget {
public:
    // The virtual key code of the key at an X key code, nothing for a key outside the table.
    using VirtualKeyFor = std::function<std::optional<std::uint16_t>(std::uint32_t xKeyCode)>;

    ShortcutRecordView(AppShortcut shortcut, OrvaneState& state, ModelContainer& container,
                       VirtualKeyFor virtualKeyFor, QWidget* parent = nullptr,
                       ShortcutRecorder::KeyText keyText = {});

    ShortcutRecorder& recorder() { return recorder_; }
    // The texts shown, side by side.
    QString text() const;
    // Why the shortcut does not work or was not saved, as shown beside the control; empty when
    // all is well.
    QString problem() const;
    QToolButton* cancelButton() const { return cancel_; }
    QToolButton* clearButton() const { return clear_; }
    // Starts a recording, as a click, Space or Return does.
    void startRecording();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void recordKey(const QKeyEvent& event);
    void recordModifierKey(const QKeyEvent& event);
    bool leavesByKeyboard(const QKeyEvent& event);
    void refresh();
    QString spokenState(const QString& shown, const QString& problem) const;

    ShortcutRecorder recorder_;
    VirtualKeyFor virtualKeyFor_;
    QLabel* problem_;
    QHBoxLayout* pill_;
    QLabel* texts_;
    QToolButton* cancel_;
    QToolButton* clear_;
    bool grabbing_ = false;
    // The modifier keys down while recording, by X key code, with the modifier of their place.
    std::map<std::uint32_t, ModifierFlags> heldModifierKeys_;
};

} // namespace orvane::app
