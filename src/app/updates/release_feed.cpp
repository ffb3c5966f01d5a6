// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/updates/release_feed.h"

#include "app/updates/version.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

namespace orvane::app {
namespace {

// Releases are numbered like "1.2.10"; a feed's version far longer is no release's.
constexpr qsizetype maxVersionLength = 64;

// The version as the user is shown it: a long text has no space to wrap at, and a box would cut
// it where nobody could tell; its start is shown, marked as cut, with its length.
QString shownVersion(const QString& version) {
    if (version.size() <= maxVersionLength)
        return version;
    return QObject::tr("%1… (%2 characters)").arg(version.left(32)).arg(version.size());
}

bool isLoopback(const QUrl& address) {
    const QString host = address.host();
    if (host.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress numeric(host);
    return !numeric.isNull() && numeric.isLoopback();
}

} // namespace

std::variant<Release, QString> readReleaseFeed(const QByteArray& document) {
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError)
        return QObject::tr("The update information is not valid JSON: %1.")
            .arg(error.errorString());
    if (!json.isObject())
        return QObject::tr("The update information is not a JSON object.");
    const QJsonObject feed = json.object();
    const QString version = feed.value("version").toString();
    if (version.size() > maxVersionLength)
        return QObject::tr("The update information's version is too long to be a release's "
                           "(\"%1\"; a version has at most %2 characters).")
            .arg(shownVersion(version))
            .arg(maxVersionLength);
    if (!compareVersions(version.toStdString(), "0"))
        return QObject::tr("The update information names no valid version (\"%1\").")
            .arg(shownVersion(version));
    const QUrl page(feed.value("url").toString(), QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != "https" || page.host().isEmpty())
        return QObject::tr("The update information's release page is not an https address.");
    return Release{version, page};
}

bool mayFetch(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == "https")
        return true;
    return address.scheme() == "http" && isLoopback(address);
}

} // namespace orvane::app
