// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Orvane's updater: one per process, shared by every "Check for Updates" control. A check
// fetches the release feed, compares its version with Orvane's own and ends in one outcome; it
// never downloads or runs anything. A build without a feed address (a distribution's, whose
// package manager brings updates) never checks.

#include "app/updates/feed_request.h"
#include "app/updates/update_schedule.h"
#include "platform/main_queue.h"
#include "platform/subscribers.h"
#include "platform/user_defaults.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace orvane::app {

struct UpdateOutcome {
    enum class Kind { upToDate, newerVersion, failed };
    Kind kind;
    // Whether the user asked for the check; an automatic one tells only of a newer version.
    bool userStarted = false;
    // The latest version, when the feed was read.
    QString version;
    // The newer version's release page (https).
    QUrl releasePage;
    // Why the check failed, for the user.
    QString reason;
};

struct UpdaterSettings {
    // The release feed; empty when the build leaves updates to a package manager.
    QUrl feed;
    QString currentVersion;
    // A check that has not ended by then fails.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    UpdateSchedule::WallClock wallClock = [] { return std::chrono::system_clock::now(); };
};

class Updater {
public:
    Updater(UpdaterSettings settings, platform::MainQueue& queue, platform::UserDefaults& defaults);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    bool hasFeed() const { return !settings_.feed.isEmpty(); }
    // False while a check runs and in a build without a feed.
    bool canCheckForUpdates() const { return hasFeed() && !checking_; }
    // Tells the subscriber the current value at once, then each change.
    platform::Subscription observeCanCheckForUpdates(std::function<void(bool)> subscriber);

    bool automaticallyChecksForUpdates();
    void setAutomaticallyChecksForUpdates(bool enabled);

    // A check the user asked for; nothing when one cannot start now.
    void checkForUpdates() { check(true); }
    platform::Subscription observeOutcomes(std::function<void(const UpdateOutcome&)> subscriber);

private:
    void check(bool userStarted);
    void fetch();
    void get(const QUrl& address);
    void retireRequest();
    void followRedirect(const QUrl& target);
    void failed(const FeedRequest::Failure& failure);
    void answered(const FeedRequest::Answer& answer);
    void fail(const QString& reason);
    // Stops the fetch and ends the check with the outcome once the caller has returned; nothing
    // after the first end.
    void finish(UpdateOutcome outcome);
    UpdateOutcome outcomeOfFeed(const QByteArray& document) const;
    void announceCanCheck();

    UpdaterSettings settings_;
    std::optional<UpdateSchedule> schedule_;
    bool checking_ = false;
    // The running check has its outcome (its end is told once it is queued).
    bool ended_ = true;
    // While a check runs: its request and its deadline, made per check so that nothing of the
    // network stays awake between checks.
    std::unique_ptr<FeedRequest> request_;
    std::unique_ptr<QTimer> deadline_;
    // The feed's address and each address it was redirected to.
    QList<QUrl> visited_;
    bool userStarted_ = false;
    platform::Subscribers<std::function<void(bool)>> canCheckSubscribers_;
    platform::Subscribers<std::function<void(const UpdateOutcome&)>> outcomeSubscribers_;
    // Gone first, with the ends of checks still queued to it.
    QObject context_;
};

} // namespace orvane::app
