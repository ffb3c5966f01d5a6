// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/updates/updater.h"

#include "app/updates/release_feed.h"
#include "app/updates/version.h"
#include "support/log.h"

#include <QTimer>
#include <utility>

namespace orvane::app {
namespace {

// A release feed is a few hundred bytes; a server that sends more is not sending one.
constexpr qint64 maxFeedSize = 64 * 1024;
// The feed address and each redirect target go into visited_, and the limit is checked before a
// target is added. So after the fifth redirect, visited_ holds 6 addresses and a sixth redirect
// fails.
constexpr int maxRedirects = 5;

UpdateOutcome failure(QString reason) {
    return {.kind = UpdateOutcome::Kind::failed, .reason = std::move(reason)};
}

} // namespace

// The automatic schedule exists only when there is a feed. Its checks are not user-started.
Updater::Updater(UpdaterSettings settings, platform::MainQueue& queue,
                 platform::UserDefaults& defaults)
    : settings_(std::move(settings)) {
    if (hasFeed())
        schedule_.emplace(queue, defaults, settings_.wallClock, [this] { check(false); });
}

Updater::~Updater() = default;

platform::Subscription Updater::observeCanCheckForUpdates(std::function<void(bool)> subscriber) {
    // A new subscriber hears the current state at once, so a control starts enabled or disabled
    // correctly.
    subscriber(canCheckForUpdates());
    return canCheckSubscribers_.add(std::move(subscriber));
}

platform::Subscription
Updater::observeOutcomes(std::function<void(const UpdateOutcome&)> subscriber) {
    return outcomeSubscribers_.add(std::move(subscriber));
}

bool Updater::automaticallyChecksForUpdates() {
    return schedule_ && schedule_->enabled();
}

void Updater::setAutomaticallyChecksForUpdates(bool enabled) {
    if (schedule_)
        schedule_->setEnabled(enabled);
}

void Updater::check(bool userStarted) {
    if (!canCheckForUpdates())
        return;
    // ended_ is cleared so that this check's finish is heard. The state change is announced before
    // any result is known.
    checking_ = true;
    ended_ = false;
    userStarted_ = userStarted;
    announceCanCheck();
    // The feed address is held to the same rule as every redirect target. A refusal still ends
    // through finish, like any other failure.
    if (!mayFetch(settings_.feed))
        return fail(QObject::tr("Orvane fetches update information only over HTTPS; %1 was not "
                                "fetched.")
                        .arg(settings_.feed.toDisplayString()));
    fetch();
}

void Updater::fetch() {
    // One deadline covers the whole check, redirects included, because it is started here and not
    // per request. Replacing deadline_ drops the timer of an earlier check.
    visited_.clear();
    deadline_ = std::make_unique<QTimer>();
    deadline_->setSingleShot(true);
    QObject::connect(deadline_.get(), &QTimer::timeout, &context_, [this] {
        const auto seconds = std::chrono::duration<double>(settings_.timeout).count();
        fail(QObject::tr("The update server did not answer within %1 seconds.").arg(seconds));
    });
    deadline_->start(settings_.timeout);
    get(settings_.feed);
}

// Redirects are followed here, one request each: each is checked as the feed address is (no step
// down to plain http), counted, and a loop is found at its first repeat.
void Updater::get(const QUrl& address) {
    // The address is recorded before its request, so a redirect back to it counts as a loop.
    visited_.append(address);
    retireRequest();
    // Only the body limit differs from FeedLimits' defaults, which is why failed() quotes the
    // default head limits.
    request_ = std::make_unique<FeedRequest>(
        address, "Orvane/" + settings_.currentVersion.toUtf8(),
        FeedLimits{.bodyBytes = maxFeedSize},
        [this](const std::variant<FeedRequest::Answer, FeedRequest::Failure>& result) {
            if (const auto* failure = std::get_if<FeedRequest::Failure>(&result))
                return failed(*failure);
            answered(std::get<FeedRequest::Answer>(result));
        });
}

// The request that called back is in the middle of telling its end: it goes once that is over.
void Updater::retireRequest() {
    // Ownership moves into a queued call on context_, which releases the request once it runs.
    if (!request_)
        return;
    QMetaObject::invokeMethod(
        &context_, [retired = std::shared_ptr<FeedRequest>(std::move(request_))] {},
        Qt::QueuedConnection);
}

void Updater::followRedirect(const QUrl& target) {
    if (visited_.contains(target) || visited_.size() > maxRedirects)
        return fail(
            QObject::tr(
                "The update server redirected too often (in a loop, or more than %1 times).")
                .arg(maxRedirects));
    if (!mayFetch(target))
        return fail(
            QObject::tr("The update server sent Orvane on to %1, which is not an HTTPS address.")
                .arg(target.toDisplayString()));
    get(target);
}

void Updater::failed(const FeedRequest::Failure& failure) {
    using Kind = FeedRequest::Failure::Kind;
    switch (failure.kind) {
    case Kind::network:
        return fail(failure.detail);
    case Kind::headTooLarge:
        // These figures are FeedLimits' defaults, 16 KiB and 100 lines, the same limits get()
        // leaves in place.
        return fail(QObject::tr("The update server sent more headers than an answer with a "
                                "release feed has (over %1 KiB or %2 lines); Orvane read no "
                                "further.")
                        .arg(FeedLimits{}.headBytes / 1024)
                        .arg(FeedLimits{}.headerLines));
    case Kind::bodyTooLarge:
        return fail(QObject::tr("The update server sent more than a release feed (over %1 KiB).")
                        .arg(maxFeedSize / 1024));
    case Kind::malformed:
        return fail(QObject::tr("The update server's answer is not HTTP as Orvane reads it (%1).")
                        .arg(failure.detail));
    }
}

void Updater::answered(const FeedRequest::Answer& answer) {
    // A 3xx answer without a usable Location is reported by its status below. For example, a bare
    // 304 fails as HTTP status 304.
    if (answer.status >= 300 && answer.status <= 399 && answer.location.isValid())
        return followRedirect(answer.location);
    if (answer.status < 200 || answer.status > 299)
        return fail(
            QObject::tr("The update server answered with HTTP status %1 (%2), not the feed.")
                .arg(answer.status)
                .arg(answer.reasonPhrase));
    finish(outcomeOfFeed(answer.body));
}

void Updater::fail(const QString& reason) {
    finish(failure(reason));
}

UpdateOutcome Updater::outcomeOfFeed(const QByteArray& document) const {
    const auto feed = readReleaseFeed(document);
    if (const auto* error = std::get_if<QString>(&feed))
        return failure(*error);
    const Release& release = std::get<Release>(feed);
    const auto order =
        compareVersions(release.version.toStdString(), settings_.currentVersion.toStdString());
    // When compareVersions gives no order, the fault lies with this build's version, since the
    // feed's version was already compared with "0".
    if (!order)
        return failure(QObject::tr("This build's version \"%1\" cannot be compared with a release.")
                           .arg(settings_.currentVersion));
    // A release equal to or older than this build counts as up to date.
    if (*order > 0)
        return {.kind = UpdateOutcome::Kind::newerVersion,
                .version = release.version,
                .releasePage = release.page};
    return {.kind = UpdateOutcome::Kind::upToDate, .version = release.version};
}

void Updater::finish(UpdateOutcome outcome) {
    // Only the first end of a check is handled. For example, a deadline firing after a failure is
    // ignored.
    if (std::exchange(ended_, true))
        return;
    deadline_.reset();
    retireRequest();
    outcome.userStarted = userStarted_;
    // The outcome is delivered from context_'s queue, so checking_ is cleared and subscribers run
    // only after the current callback has returned. Automatic failures get no dialog from
    // UpdateOutcomeDialogs, so they are logged instead.
    QMetaObject::invokeMethod(
        &context_,
        [this, outcome] {
            checking_ = false;
            if (!outcome.userStarted && outcome.kind == UpdateOutcome::Kind::failed)
                log::appLogger().info("Automatic update check failed: %s",
                                      outcome.reason.toStdString());
            announceCanCheck();
            outcomeSubscribers_.forEach([&](const auto& subscriber) { subscriber(outcome); });
        },
        Qt::QueuedConnection);
}

void Updater::announceCanCheck() {
    // The state is read once, and every subscriber gets the same value.
    const bool can = canCheckForUpdates();
    canCheckSubscribers_.forEach([can](const auto& subscriber) { subscriber(can); });
}

} // namespace orvane::app
