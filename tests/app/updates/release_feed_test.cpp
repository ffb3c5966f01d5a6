// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pure pieces of an update check: ordering versions, reading the feed, and which addresses
// may be fetched at all.

#include "app/updates/release_feed.h"
#include "app/updates/version.h"

#include <gtest/gtest.h>

namespace orvane::app {
namespace {

TEST(Versions, AreOrderedPartByPartAsWholeNumbers) {
    struct Case {
        const char* left;
        const char* right;
        std::strong_ordering order;
    };
    const Case cases[] = {
        {"1.2.10", "1.2.9", std::strong_ordering::greater}, // not as text
        {"1.2.9", "1.2.10", std::strong_ordering::less},
        {"1.2.9", "1.2.9", std::strong_ordering::equal},
        {"1.2", "1.2.0", std::strong_ordering::equal},
        {"1.2.0.0", "1.2", std::strong_ordering::equal},
        {"1.2.0.1", "1.2", std::strong_ordering::greater},
        {"1", "1.0.1", std::strong_ordering::less},
        {"2", "1.99.99", std::strong_ordering::greater},
        {"01.2", "1.2", std::strong_ordering::equal},
        {"18446744073709551615", "18446744073709551614", std::strong_ordering::greater},
    };
    // SCOPED_TRACE names the pair in any failure, since the cases share one test body.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        const auto order = compareVersions(c.left, c.right);
        // ASSERT rather than EXPECT, so a refused pair stops here before the empty optional is
        // dereferenced.
        ASSERT_TRUE(order.has_value());
        EXPECT_EQ(*order, c.order);
    }
}

// A version is refused for an empty part (leading, trailing or doubled dot), any sign, whitespace,
// prefix or suffix, a letter, or a part one past the 64-bit maximum. Each one is tried on both
// sides, so refusing it on one side alone would fail.
TEST(Versions, ThatAreMalformedCannotBeOrdered) {
    for (const char* malformed : {"", ".", "1.", ".1", "1..2", "v1.2", "1.2-rc1", "1.2 ", " 1.2",
                                  "+1.2", "-1.2", "1.x", "18446744073709551616"}) {
        SCOPED_TRACE(malformed);
        EXPECT_FALSE(compareVersions(malformed, "1.0").has_value());
        EXPECT_FALSE(compareVersions("1.0", malformed).has_value());
    }
}

// A valid feed gives the Release alternative of the variant, with the version kept as written and
// the page as a QUrl.
TEST(ReleaseFeed, NamesTheLatestVersionAndItsHttpsPage) {
    const auto feed = readReleaseFeed(
        R"({"version": "1.2.10", "url": "https://orvane.example/releases/1.2.10"})");
    ASSERT_TRUE(std::holds_alternative<Release>(feed));
    EXPECT_EQ(std::get<Release>(feed).version, "1.2.10");
    EXPECT_EQ(std::get<Release>(feed).page, QUrl("https://orvane.example/releases/1.2.10"));
}

// A refused feed gives the QString alternative, and the test only needs each case's phrase to
// appear in it. Failures are checked in order: JSON first, then object shape, then version, then
// address. A missing or non-string version, or one that compareVersions would refuse, reads as "no
// valid version".
TEST(ReleaseFeed, ThatIsMalformedSaysWhy) {
    struct Case {
        const char* document;
        const char* reason;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"<html>Moved</html>", "not valid JSON"},
        {R"(["1.2.10", "https://orvane.example/"])", "not a JSON object"},
        {R"({"url": "https://orvane.example/"})", "no valid version"},
        {R"({"version": 2, "url": "https://orvane.example/"})", "no valid version"},
        {R"({"version": "1.3-beta", "url": "https://orvane.example/"})", "no valid version"},
        {R"({"version": "1.3"})", "not an https address"},
        {R"({"version": "1.3", "url": "http://orvane.example/"})", "not an https address"},
        {R"({"version": "1.3", "url": "file:///usr/bin/xterm"})", "not an https address"},
        {R"j({"version": "1.3", "url": "javascript:alert(1)"})j", "not an https address"},
        {R"({"version": "1.3", "url": "https:///no-host"})", "not an https address"},
        {R"({"version": "1.3", "url": "https://exa mple/"})", "not an https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const auto feed = readReleaseFeed(c.document);
        ASSERT_TRUE(std::holds_alternative<QString>(feed));
        EXPECT_TRUE(std::get<QString>(feed).contains(c.reason))
            << std::get<QString>(feed).toStdString();
    }
}

// Mend: a version of 20,000 parts was taken as newer, and the box that told of it cut it where
// nobody could tell. A version longer than any release's is refused, and the reason shows its
// start, marked as cut, with its length.
TEST(ReleaseFeed, AVersionLongerThanAnyReleasesIsRefusedAndShownCut) {
    // "1" followed by 19,999 copies of ".1" has 1 + 2 × 19,999 = 39,999 characters, the length the
    // expected reason reports.
    QString parts = "1";
    for (int part = 1; part < 20'000; ++part)
        parts += ".1";
    const struct {
        QString version;
        const char* reason;
    } cases[] = {
        {parts, "too long to be a release's (\"1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.… (39999 "
                "characters)\"; a version has at most 64 characters)"},
        {QString(65, '9'), "too long"},
        {QString(20'000, 'x'), "too long"},
        {"1.2-" + QString(1000, 'x'), "too long"},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters go into the trace, so a failure does not print the whole
        // 20,000-character version.
        SCOPED_TRACE(c.version.left(40).toStdString());
        const auto feed =
            readReleaseFeed(QString(R"({"version": "%1", "url": "https://orvane.example/"})")
                                .arg(c.version)
                                .toUtf8());
        ASSERT_TRUE(std::holds_alternative<QString>(feed));
        const QString& reason = std::get<QString>(feed);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        // A reason under 200 characters shows that the long version was cut, not copied in whole.
        EXPECT_LT(reason.size(), 200) << "the whole version in the reason";
    }
    // A version of 64 characters is still one.
    const QString longest = "1." + QString(62, '0');
    const auto feed = readReleaseFeed(
        QString(R"({"version": "%1", "url": "https://orvane.example/"})").arg(longest).toUtf8());
    ASSERT_TRUE(std::holds_alternative<Release>(feed));
    EXPECT_EQ(std::get<Release>(feed).version, longest);
}

TEST(FetchAddresses, AreHttpsOrThisMachinesLoopback) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://orvane.example/feed.json", true},
        {"HTTPS://orvane.example/feed.json", true},
        {"https://192.0.2.7/feed.json", true},
        {"http://127.0.0.1:8080/feed.json", true},
        {"http://127.8.9.10/feed.json", true},
        {"http://[::1]:8080/feed.json", true},
        {"http://localhost:8080/feed.json", true},
        {"http://LocalHost/feed.json", true},
        {"http://orvane.example/feed.json", false},
        {"http://192.0.2.7/feed.json", false},
        {"http://128.0.0.1/feed.json", false},
        {"http://[::2]/feed.json", false},
        {"http://localhost.orvane.example/feed.json", false},
        {"http://127.0.0.1.orvane.example/feed.json", false},
        {"ftp://127.0.0.1/feed.json", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(mayFetch(QUrl(c.address)), c.allowed);
    }
}

} // namespace
} // namespace orvane::app
