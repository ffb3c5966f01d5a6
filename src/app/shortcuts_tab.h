// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Shortcuts tab of the Settings window: the moves of the front window, the front
// application and the recent applications, each to the next and the previous display, with the
// recorder of the first stored row of its action. The rows follow the store: a shortcut recorded
// or a row added while the tab is open shows at once.

#include "app/shortcut_record_view.h"
#include "platform/subscription.h"
#include "store/shortcut.h"

#include <QWidget>
#include <array>
#include <memory>

class QHBoxLayout;

namespace orvane::app {

class ShortcutsTab final : public QWidget {
public:
    ShortcutsTab(OrvaneState& state, std::shared_ptr<ModelContainer> container,
                 ShortcutRecordView::VirtualKeyFor virtualKeyFor, QWidget* parent = nullptr,
                 ShortcutRecorder::KeyText keyText = {});

    // The recorder of the action's row; null when the store has no row for it.
    ShortcutRecordView* recorderFor(OrvaneShortcut action) const;

private:
    struct Row {
        OrvaneShortcut action;
        // Its section and its own title, as a screen reader names its recorder.
        QString name;
        QHBoxLayout* layout = nullptr;
        ShortcutRecordView* recorder = nullptr;
    };

    QWidget* section(const QString& title, Row& next, Row& previous);
    void followStoreSoon();
    void followStore();
    void showRow(Row& row, const std::vector<AppShortcut>& stored);

    OrvaneState& state_;
    std::shared_ptr<ModelContainer> container_;
    ShortcutRecordView::VirtualKeyFor virtualKeyFor_;
    ShortcutRecorder::KeyText keyText_;
    std::array<Row, 6> rows_;
    bool followPending_ = false;
    platform::Subscription storeChanges_;
};

} // namespace orvane::app
