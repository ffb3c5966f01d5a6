// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The release feed that an update check reads: a small JSON document naming the latest version
// and the web page of its release, for example
//     {"version": "1.2.10", "url": "https://orvane.example/releases/1.2.10"}
// Orvane only tells the user about the page; it never downloads or runs anything from it.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <variant>

namespace orvane::app {

struct Release {
    QString version;
    QUrl page;
};

// The latest release, or why the document is not a feed: not a JSON object, a version that
// does not read as one or is longer than any release's (64 characters), or a page that is not
// an https address (the page is opened in the browser, so nothing else may come from the network
// to there).
std::variant<Release, QString> readReleaseFeed(const QByteArray& document);

// Whether Orvane may fetch from the address: https anywhere; http only on this machine's own
// loopback (127.0.0.0/8, ::1, localhost), where nothing on the network can change the answer.
bool mayFetch(const QUrl& address);

} // namespace orvane::app
