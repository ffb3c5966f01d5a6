// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/updates/update_controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvane::app {
namespace {

QString checkForUpdatesTitle() {
    // Shown as it stands in every language, as the version is.
    return QStringLiteral("Check for Updates");
}

QString packageManagerNote() {
    return QObject::tr("Updates come from the package manager that installed Orvane.");
}

} // namespace

UpdateRow::UpdateRow(Updater& updater, QWidget* parent)
    : QWidget(parent), toggle_(new QCheckBox(tr("Automatically check for updates"))),
      button_(new QPushButton(checkForUpdatesTitle())) {
    auto* row = new QHBoxLayout;
    row->addWidget(toggle_);
    row->addWidget(button_);
    row->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    toggle_->setChecked(updater.automaticallyChecksForUpdates());
    if (!updater.hasFeed()) {
        toggle_->setEnabled(false);
        toggle_->setToolTip(packageManagerNote());
        // Not wrapped: a wrapped label's height follows the width, and the window, which takes
        // the size of its content, would open at another size on the other tab.
        auto* note = new QLabel(packageManagerNote());
        note->setEnabled(false);
        column->addWidget(note);
    }
    // Connected after the initial value: showing the row writes nothing. A choice the settings
    // file cannot keep is not shown as taken.
    connect(toggle_, &QCheckBox::toggled, this, [this, &updater](bool on) {
        updater.setAutomaticallyChecksForUpdates(on);
        const QSignalBlocker blocker(toggle_);
        toggle_->setChecked(updater.automaticallyChecksForUpdates());
    });
    connect(button_, &QPushButton::clicked, this, [&updater] { updater.checkForUpdates(); });
    following_ = updater.observeCanCheckForUpdates([this](bool can) { button_->setEnabled(can); });
}

CheckForUpdatesAction::CheckForUpdatesAction(Updater& updater, QObject* parent)
    : QAction(checkForUpdatesTitle(), parent) {
    connect(this, &QAction::triggered, this, [&updater] { updater.checkForUpdates(); });
    following_ = updater.observeCanCheckForUpdates([this](bool can) { setEnabled(can); });
}

UpdateOutcomeDialogs::UpdateOutcomeDialogs(Updater& updater, OpenPage openPage)
    : openPage_(std::move(openPage)),
      following_(updater.observeOutcomes([this](const UpdateOutcome& outcome) { show(outcome); })) {
}

UpdateOutcomeDialogs::~UpdateOutcomeDialogs() {
    delete current_;
}

void UpdateOutcomeDialogs::show(const UpdateOutcome& outcome) {
    using Kind = UpdateOutcome::Kind;
    if (!outcome.userStarted && outcome.kind != Kind::newerVersion)
        return;
    delete current_;
    auto* box = new QMessageBox;
    current_ = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(checkForUpdatesTitle());
    switch (outcome.kind) {
    case Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(QObject::tr("Orvane is up to date."));
        box->setInformativeText(QObject::tr("The latest version is %1.").arg(outcome.version));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::newerVersion: {
        box->setIcon(QMessageBox::Information);
        box->setText(QObject::tr("Orvane %1 is available.").arg(outcome.version));
        box->setInformativeText(QObject::tr("Its release page tells how to install it."));
        QPushButton* open =
            box->addButton(QObject::tr("Open Release Page"), QMessageBox::AcceptRole);
        box->addButton(QMessageBox::Close);
        box->setDefaultButton(open);
        QObject::connect(open, &QPushButton::clicked, box,
                         [this, page = outcome.releasePage] { openPage_(page); });
        break;
    }
    case Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(QObject::tr("Orvane could not check for updates."));
        box->setInformativeText(outcome.reason);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    box->setWindowModality(Qt::NonModal);
    // An automatic check may end while Settings is closed: the news must not open behind.
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace orvane::app
