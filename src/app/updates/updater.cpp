// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/updates/updater.h"

#include "app/updates/release_feed.h"
#include "app/updates/version.h"
#include "support/log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <utility>

namespace orvane::app {
namespace {

// A release feed is a few hundred bytes; a server that sends more is not sending one.
constexpr qint64 maxFeedSize = 64 * 1024;
constexpr int maxRedirects = 5;

UpdateOutcome failure(QString reason) {
    return {.kind = UpdateOutcome::Kind::failed, .reason = std::move(reason)};
}

} // namespace

Updater::Updater(UpdaterSettings settings, platform::MainQueue& queue,
                 platform::UserDefaults& defaults)
    : settings_(std::move(settings)) {
    if (hasFeed())
        schedule_.emplace(queue, defaults, settings_.wallClock, [this] { check(false); });
}

Updater::~Updater() = default;

platform::Subscription Updater::observeCanCheckForUpdates(std::function<void(bool)> subscriber) {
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
    checking_ = true;
    userStarted_ = userStarted;
    announceCanCheck();
    if (!mayFetch(settings_.feed))
        return fail(QObject::tr("Orvane fetches update information only over HTTPS; %1 was not "
                                "fetched.")
                        .arg(settings_.feed.toDisplayString()));
    fetch();
}

void Updater::fetch() {
    network_ = std::make_unique<QNetworkAccessManager>();
    visited_.clear();
    deadline_ = new QTimer(network_.get());
    deadline_->setSingleShot(true);
    QObject::connect(deadline_, &QTimer::timeout, network_.get(), [this] {
        const auto seconds = std::chrono::duration<double>(settings_.timeout).count();
        fail(QObject::tr("The update server did not answer within %1 seconds.").arg(seconds));
    });
    deadline_->start(settings_.timeout);
    get(settings_.feed);
}

// Redirects are followed here, one request each, rather than by Qt, which may end a loop as if
// its last answer were the feed: each is checked as the feed address is (no step down to plain
// http), counted, and a loop is found at its first repeat.
void Updater::get(const QUrl& address) {
    visited_.append(address);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, "Orvane/" + settings_.currentVersion);
    if (reply_) {
        reply_->disconnect();
        reply_->deleteLater();
    }
    reply_ = network_->get(request);
    // Qt keeps no more than this of the answer; the rest waits in the network until read here.
    reply_->setReadBufferSize(maxFeedSize + 1);
    feed_.clear();
    // Refused once this signal has returned: Qt cannot take an abort from inside it.
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, network_.get(), [this] {
        const QVariant announced = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid() || announced.toLongLong() <= maxFeedSize)
            return;
        reply_->disconnect();
        QMetaObject::invokeMethod(
            network_.get(),
            [this, reply = reply_] {
                if (reply_ == reply)
                    tooLarge();
            },
            Qt::QueuedConnection);
    });
    QObject::connect(reply_, &QNetworkReply::readyRead, network_.get(), [this] { readSome(); });
    QObject::connect(reply_, &QNetworkReply::finished, network_.get(), [this] { readReply(); });
}

void Updater::followRedirect() {
    const QUrl target = reply_->url().resolved(
        reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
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

// Never more than one byte past the limit is taken from the reply, so a server that sends
// without end costs no more memory than a feed may.
void Updater::readSome() {
    feed_ += reply_->read(maxFeedSize + 1 - feed_.size());
    if (feed_.size() > maxFeedSize)
        tooLarge();
}

void Updater::tooLarge() {
    fail(QObject::tr("The update server sent more than a release feed (over %1 KiB).")
             .arg(maxFeedSize / 1024));
}

void Updater::readReply() {
    if (reply_->error() != QNetworkReply::NoError)
        return fail(reply_->errorString());
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399 &&
        reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return followRedirect();
    if (status < 200 || status > 299)
        return fail(QObject::tr("The update server answered with HTTP status %1, not the feed.")
                        .arg(status));
    readSome();
    if (!network_)
        return;
    finish(outcomeOfFeed(std::exchange(feed_, {})));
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
    if (!order)
        return failure(QObject::tr("This build's version \"%1\" cannot be compared with a release.")
                           .arg(settings_.currentVersion));
    if (*order > 0)
        return {.kind = UpdateOutcome::Kind::newerVersion,
                .version = release.version,
                .releasePage = release.page};
    return {.kind = UpdateOutcome::Kind::upToDate, .version = release.version};
}

void Updater::finish(UpdateOutcome outcome) {
    if (network_) {
        // Aborting a reply makes it report its end at once: it must reach nothing here.
        reply_->disconnect();
        reply_->abort();
        deadline_->stop();
        network_.release()->deleteLater();
        reply_ = nullptr;
        deadline_ = nullptr;
    }
    outcome.userStarted = userStarted_;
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
    const bool can = canCheckForUpdates();
    canCheckSubscribers_.forEach([can](const auto& subscriber) { subscriber(can); });
}

} // namespace orvane::app
