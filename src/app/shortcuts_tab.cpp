// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shortcuts_tab.h"

#include "support/log.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace orvane::app {

ShortcutsTab::ShortcutsTab(OrvaneState& state, std::shared_ptr<ModelContainer> container,
                           ShortcutRecordView::VirtualKeyFor virtualKeyFor, QWidget* parent,
                           ShortcutRecorder::KeyText keyText)
    : QWidget(parent), state_(state), container_(std::move(container)),
      virtualKeyFor_(std::move(virtualKeyFor)),
      keyText_(std::move(keyText)), rows_{{{OrvaneShortcut::moveWindowToNextDisplay},
                                           {OrvaneShortcut::moveWindowToPreviousDisplay},
                                           {OrvaneShortcut::moveAppWindowsToNextDisplay},
                                           {OrvaneShortcut::moveAppWindowsToPreviousDisplay},
                                           {OrvaneShortcut::moveRecentAppsToNextDisplay},
                                           {OrvaneShortcut::moveRecentAppsToPreviousDisplay}}} {
    auto* sections = new QVBoxLayout(this);
    sections->addWidget(
        section(QCoreApplication::translate("ShortcutsTab", "Front Window"), rows_[0], rows_[1]));
    sections->addWidget(
        section(QCoreApplication::translate("ShortcutsTab", "Front App"), rows_[2], rows_[3]));
    sections->addWidget(
        section(QCoreApplication::translate("ShortcutsTab", "Recent Apps"), rows_[4], rows_[5]));
    sections->addStretch();
    storeChanges_ = container_->observeChanges([this] { followStoreSoon(); });
    followStore();
}

ShortcutRecordView* ShortcutsTab::recorderFor(OrvaneShortcut action) const {
    const auto row = std::ranges::find(rows_, action, &Row::action);
    return row == rows_.end() ? nullptr : row->recorder;
}

// A dimmed header over a framed group of the two rows.
QWidget* ShortcutsTab::section(const QString& title, Row& next, Row& previous) {
    auto* group = new QWidget(this);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(title, group);
    header->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(header);
    auto* frame = new QFrame(group);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(frame);
    for (Row* row : {&next, &previous}) {
        const QString rowTitle =
            row == &next ? QCoreApplication::translate("ShortcutsTab", "Move to Next Display")
                         : QCoreApplication::translate("ShortcutsTab", "Move to Previous Display");
        //: A screen reader's name of a shortcut recorder: the section, then the row.
        row->name = QCoreApplication::translate("ShortcutsTab", "%1: %2").arg(title, rowTitle);
        row->layout = new QHBoxLayout;
        row->layout->addWidget(new QLabel(rowTitle, frame));
        row->layout->addStretch();
        rows->addLayout(row->layout);
    }
    layout->addWidget(frame);
    return group;
}

// A change is often announced from inside a recorder's own commit: the rows are read once that
// has returned, and several announcements in a row read them once.
void ShortcutsTab::followStoreSoon() {
    if (std::exchange(followPending_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            followPending_ = false;
            followStore();
        },
        Qt::QueuedConnection);
}

void ShortcutsTab::followStore() {
    std::vector<AppShortcut> stored;
    try {
        stored = container_->mainContext().fetchAppShortcuts();
    } catch (const SQLite::Exception& failure) {
        log::viewLogger().error("Failed to load app shortcuts: %@", failure);
        return;
    }
    for (Row& row : rows_)
        showRow(row, stored);
    QWidget* before = nullptr;
    for (const Row& row : rows_) {
        if (!row.recorder)
            continue;
        if (before)
            setTabOrder(before, row.recorder);
        before = row.recorder;
    }
}

// The same row keeps its recorder, and with it a recording in progress; another row, or none,
// replaces it. A row that the store could not make at start has a recorder all the same, which
// says why it is not saved; its first save makes the row.
void ShortcutsTab::showRow(Row& row, const std::vector<AppShortcut>& stored) {
    const auto first = std::ranges::find(stored, row.action, &AppShortcut::shortcutName);
    std::optional<AppShortcut> shown;
    std::optional<std::string> notMade;
    if (first != stored.end())
        shown = *first;
    else if ((notMade = container_->whyRowNotMade(row.action)))
        shown = unstoredAppShortcut(row.action);
    if (row.recorder && shown &&
        row.recorder->recorder().shortcut().persistentIdentifier == shown->persistentIdentifier) {
        if (first != stored.end())
            row.recorder->recorder().setShortcut(*first);
        return;
    }
    delete std::exchange(row.recorder, nullptr);
    if (!shown)
        return;
    row.recorder =
        new ShortcutRecordView(*shown, state_, *container_, virtualKeyFor_, this, keyText_);
    if (notMade)
        row.recorder->recorder().showNotSaved(*notMade);
    row.recorder->setAccessibleName(row.name);
    row.layout->addWidget(row.recorder);
}

} // namespace orvane::app
