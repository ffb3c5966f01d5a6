// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The controls that show the updater: the Settings window's update row, the "Check for
// Updates" menu action, and the dialogs that tell the user how a check ended. Each "Check for
// Updates" control follows canCheckForUpdates as it changes.

#include "app/updates/updater.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace orvane::app {

// "Automatically check for updates" and a "Check for Updates" button. The toggle starts from
// the updater's setting and writes it only when the user changes it. In a build without a feed
// both are off, and a line says where updates come from instead.
class UpdateRow final : public QWidget {
public:
    explicit UpdateRow(Updater& updater, QWidget* parent = nullptr);

    QCheckBox& toggle() { return *toggle_; }
    QPushButton& checkButton() { return *button_; }

private:
    QCheckBox* toggle_;
    QPushButton* button_;
    platform::Subscription following_;
};

// The application menu's "Check for Updates".
class CheckForUpdatesAction final : public QAction {
public:
    CheckForUpdatesAction(Updater& updater, QObject* parent = nullptr);

private:
    platform::Subscription following_;
};

// Shows how checks ended: every outcome of a check the user asked for, and a newer version
// that an automatic check found. One dialog at a time, never modal: Orvane's hot keys and tray
// go on working while it is open.
class UpdateOutcomeDialogs {
public:
    using OpenPage = std::function<void(const QUrl&)>;
    UpdateOutcomeDialogs(Updater& updater, OpenPage openPage);
    ~UpdateOutcomeDialogs();
    UpdateOutcomeDialogs(const UpdateOutcomeDialogs&) = delete;
    UpdateOutcomeDialogs& operator=(const UpdateOutcomeDialogs&) = delete;

    // The dialog open now, if any.
    QMessageBox* current() const { return current_; }

private:
    void show(const UpdateOutcome& outcome);

    OpenPage openPage_;
    QPointer<QMessageBox> current_;
    platform::Subscription following_;
};

} // namespace orvane::app
