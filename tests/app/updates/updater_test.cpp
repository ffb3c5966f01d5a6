// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Update checks against a web server inside the test: each outcome, the refusals, and
// canCheckForUpdates around a running check. The automatic schedule runs on the manual queue.

#include "app/updates/updater.h"
#include "feed_server.h"
#include "log_capture.h"
#include "sim/manual_queue.h"
#include "sim/services.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

using namespace std::chrono_literals;
using Kind = UpdateOutcome::Kind;
using testing::FeedServer;

// Each test gets a fresh manual queue, fresh user defaults and its own FeedServer; makeUpdater
// hands the queue and the defaults to every updater it builds, so the automatic schedule runs on
// that queue and its settings land in those defaults.
class UpdaterTest : public ::testing::Test {
protected:
    // One QCoreApplication serves the whole suite: QTest::qWaitFor and processEvents need one to
    // deliver network events. It is a function-local static, built on the first call and kept
    // until the program exits. argc and argv are static because Qt requires them to stay valid for
    // the application's whole life.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "updater_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }

    // The default timeout of 10 s is shorter than the 20 s that nextOutcome waits, so a check that
    // hangs still reports its own failure before the wait gives up.
    std::unique_ptr<Updater> makeUpdater(QUrl feed, QString version = "1.2.9",
                                         std::chrono::milliseconds timeout = 10s) {
        return std::make_unique<Updater>(
            UpdaterSettings{.feed = std::move(feed), .currentVersion = version, .timeout = timeout},
            queue, defaults);
    }

    // The outcome of the next check that ends, or nothing when none ends in time.
    static std::optional<UpdateOutcome> nextOutcome(Updater& updater,
                                                    const std::function<void()>& start) {
        // Filled in by the observer below; it stays empty if no check ends within the wait.
        std::optional<UpdateOutcome> outcome;
        // The observer is registered before start runs, so an outcome that start delivers at once
        // is still caught. watching is held until the function returns, which keeps the observer
        // in place for the whole wait.
        const auto watching =
            updater.observeOutcomes([&](const UpdateOutcome& ended) { outcome = ended; });
        start();
        // This spins the event loop for up to 20000 ms until an outcome arrives. On a timeout it
        // returns nullopt, which is why every test asserts on the outcome before it reads any
        // fields.
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 20000))
            return std::nullopt;
        return outcome;
    }
    // This starts a check the way a user would, so its outcome carries userStarted set to true.
    static std::optional<UpdateOutcome> check(Updater& updater) {
        return nextOutcome(updater, [&] { updater.checkForUpdates(); });
    }

    sim::ManualQueue queue;
    sim::UserDefaults defaults;
    FeedServer server;
};

// With 1.2.10 against 1.2.9 the check expects newerVersion. The versions must therefore be
// compared part by part as numbers, because as text "1.2.10" sorts before "1.2.9".
TEST_F(UpdaterTest, TellsOfANewerVersionWithItsReleasePage) {
    server.answer(R"({"version": "1.2.10", "url": "https://orvane.example/releases/1.2.10"})");
    const auto updater = makeUpdater(server.url(), "1.2.9");
    const auto outcome = check(*updater);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::newerVersion);
    EXPECT_TRUE(outcome->userStarted);
    EXPECT_EQ(outcome->version, "1.2.10");
    EXPECT_EQ(outcome->releasePage, QUrl("https://orvane.example/releases/1.2.10"));
}

TEST_F(UpdaterTest, IsUpToDateWithTheSameOrAnOlderVersionInTheFeed) {
    for (const char* latest : {"1.2.9", "1.2.9.0", "1.2.8", "0.9"}) {
        SCOPED_TRACE(latest);
        server.answer(QByteArray(R"({"url": "https://orvane.example/", "version": ")") + latest +
                      "\"}");
        const auto updater = makeUpdater(server.url(), "1.2.9");
        const auto outcome = check(*updater);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, Kind::upToDate);
        EXPECT_EQ(outcome->version, latest);
    }
}

TEST_F(UpdaterTest, FailsWithTheReasonOnAMalformedFeedOrAnErrorPage) {
    struct Case {
        FeedServer::Response response;
        const char* reason;
    };
    // The cases cover JSON cut off before its closing brace, a version that is not a number, a
    // release page over plain http, and two error statuses. For the error statuses the reason
    // carries the status text from the answer.
    const Case cases[] = {
        {{.body = "{\"version\": \"1.3\""}, "not valid JSON"},
        {{.body = R"({"version": "latest", "url": "https://orvane.example/"})"},
         "no valid version"},
        {{.body = R"({"version": "9.9", "url": "http://orvane.example/"})"}, "not an https"},
        {{.status = "404 Not Found", .body = "no feed here"}, "Not Found"},
        {{.status = "500 Internal Server Error"}, "Internal Server Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        server.answer(c.response);
        const auto updater = makeUpdater(server.url());
        const auto outcome = check(*updater);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, Kind::failed);
        EXPECT_TRUE(outcome->reason.contains(c.reason)) << outcome->reason.toStdString();
        // A failed check never carries a release page, even when the feed named one.
        EXPECT_TRUE(outcome->releasePage.isEmpty());
    }
}

TEST_F(UpdaterTest, FailsWhenTheServerIsUnreachable) {
    // The FeedServer temporary is destroyed at the end of this statement, after its URL has been
    // taken. The URL therefore points at a port on this machine that nothing listens on any more,
    // and the connection is refused.
    const QUrl closed = FeedServer().url();
    const auto updater = makeUpdater(closed);
    const auto outcome = check(*updater);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::failed);
    EXPECT_TRUE(outcome->reason.contains("refused", Qt::CaseInsensitive))
        << outcome->reason.toStdString();
    // A failed check must not leave the updater stuck in the running state.
    EXPECT_TRUE(updater->canCheckForUpdates());
}

// A host of this machine that is not loopback, so that a plain http fetch could reach it.
std::optional<QHostAddress> networkAddress() {
    // This takes the first IPv4 address of this machine that is not loopback and skips IPv6
    // addresses. A machine with only loopback gets nullopt.
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    return std::nullopt;
}

TEST_F(UpdaterTest, RefusesPlainHttpToAHostThatIsNotLoopbackWithoutConnecting) {
    // A server on this machine's network address shows that nothing connects; without one, a
    // name on the network stands for it.
    const auto address = networkAddress();
    // With an address, a real server stands on it, so connections() can show that nothing reached
    // it. Without one, the name in the fallback URL must be refused before any lookup or
    // connection is made.
    std::optional<FeedServer> outside;
    if (address)
        outside.emplace(*address);
    const QUrl feed = outside ? outside->url() : QUrl("http://orvane.example/feed.json");
    if (outside)
        outside->answer(R"({"version": "9.9", "url": "https://orvane.example/"})");
    const auto updater = makeUpdater(feed);
    const auto outcome = check(*updater);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::failed);
    EXPECT_TRUE(outcome->reason.contains("only over HTTPS")) << outcome->reason.toStdString();
    // The reason names the refused URL in its displayed form.
    EXPECT_TRUE(outcome->reason.contains(feed.toDisplayString())) << outcome->reason.toStdString();
    // Any connection attempt already made gets a chance to reach the server before its connections
    // are counted.
    QCoreApplication::processEvents();
    if (outside) {
        EXPECT_EQ(outside->connections(), 0);
    }
}

TEST_F(UpdaterTest, RefusesARedirectToPlainHttpOutsideThisMachine) {
    // The first hop is plain http to loopback, which is allowed. The redirect leads to plain http
    // on another host, and the reason must name that target.
    server.answer(
        {.status = "302 Found", .headers = "Location: http://orvane.example/feed.json\r\n"});
    const auto updater = makeUpdater(server.url());
    const auto outcome = check(*updater);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::failed);
    EXPECT_TRUE(outcome->reason.contains("http://orvane.example/feed.json"))
        << outcome->reason.toStdString();
}

// Both servers are on loopback over plain http, so following the redirect between them is allowed.
TEST_F(UpdaterTest, FollowsARedirectOnThisMachine) {
    FeedServer target;
    target.answer(R"({"version": "2.0", "url": "https://orvane.example/2.0"})");
    server.answer({.status = "301 Moved Permanently",
                   .headers = "Location: " + target.url().toEncoded() + "\r\n"});
    const auto updater = makeUpdater(server.url());
    const auto outcome = check(*updater);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::newerVersion);
}

// Mend: an answer that announced 2 GiB was read until 64 KiB had arrived, and one without a
// length was kept whole in memory until then. Either is refused: by the announced length before
// any of the body is read, else once more than a feed has arrived.
TEST_F(UpdaterTest, RefusesAnAnswerLargerThanAFeed) {
    const QByteArray feed = R"({"version": "9.9", "url": "https://orvane.example/"})";
    // The cases are bodies far over the limit, lengths announced over the limit with only a small
    // feed behind them, and bodies over the limit with no length at all. 65537 is 64 KiB (65536)
    // plus one byte.
    const struct {
        const char* name;
        FeedServer::Response response;
    } cases[] = {
        {"a megabyte", {.body = QByteArray(1024 * 1024, ' ')}},
        {"2 GiB announced", {.headers = "Content-Length: 2147483648\r\n", .body = feed}},
        {"64 KiB and one byte announced", {.headers = "Content-Length: 65537\r\n", .body = feed}},
        {"a megabyte without a length",
         {.body = QByteArray(1024 * 1024, ' '), .announceLength = false}},
        {"64 KiB and one byte without a length",
         {.body = feed + QByteArray(65537 - feed.size(), ' '), .announceLength = false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(c.response);
        const auto updater = makeUpdater(server.url());
        const auto outcome = check(*updater);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, Kind::failed);
        EXPECT_TRUE(outcome->reason.contains("more than a release feed"))
            << outcome->reason.toStdString();
    }
}

// Mend: a server that sent 50 headers of 100 KB held the check for half a minute, most of it the
// CPU of Qt's network thread, and then said the feed named no valid version. The headers are
// read no further than an answer with a feed needs, and the check says so within its time.
TEST_F(UpdaterTest, RefusesHeadersLargerThanAnAnswerWithAFeedHas) {
    // huge is 50 header lines of about 100 KiB each, about 5 MiB in all. many is 200 lines of 13
    // to 15 bytes, about 2.8 KB. The 40 usual lines further down come to about 4.5 KB and are
    // still accepted, so the refusal of many cannot rest on byte size alone.
    const QByteArray feed = R"({"version": "9.9", "url": "https://orvane.example/"})";
    QByteArray huge, many;
    for (int header = 0; header < 50; ++header)
        huge +=
            "X-Padding-" + QByteArray::number(header) + ": " + QByteArray(100 * 1024, 'a') + "\r\n";
    for (int header = 0; header < 200; ++header)
        many += "X-Line-" + QByteArray::number(header) + ": a\r\n";
    for (const QByteArray& headers : {huge, many}) {
        SCOPED_TRACE(headers.size());
        server.answer({.headers = headers, .body = feed});
        // The timeout is 5 s and the elapsed time must stay under it. That proves the header limit
        // ends the check, not the deadline.
        const auto updater = makeUpdater(server.url(), "1.2.9", 5s);
        const auto started = std::chrono::steady_clock::now();
        const auto outcome = check(*updater);
        ASSERT_TRUE(outcome);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        EXPECT_EQ(outcome->kind, Kind::failed);
        EXPECT_TRUE(outcome->reason.contains("more headers than an answer with a release feed"))
            << outcome->reason.toStdString();
    }
    // Headers as servers send them, a few dozen, are read.
    QByteArray usual;
    for (int header = 0; header < 40; ++header)
        usual += "X-Usual-" + QByteArray::number(header) + ": " + QByteArray(100, 'a') + "\r\n";
    server.answer({.headers = usual, .body = feed});
    // The temporary updater lives until the end of this full expression, which includes the whole
    // wait inside check.
    const auto outcome = check(*makeUpdater(server.url()));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::newerVersion) << outcome->reason.toStdString();
}

// Servers that do not know the length ahead send the feed in chunks.
TEST_F(UpdaterTest, ReadsAFeedSentInChunks) {
    // The chunk sizes are in hex. 0x12 is the 18 bytes of {"version": "9.9",. 0x22 is the 34 bytes
    // of the rest, and its ";ext=1" chunk extension must be ignored. The 0 chunk ends the body.
    server.answer({.headers = "Transfer-Encoding: chunked\r\n",
                   .body = "12\r\n{\"version\": \"9.9\",\r\n"
                           "22;ext=1\r\n \"url\": \"https://orvane.example/\"}\r\n"
                           "0\r\n\r\n",
                   .announceLength = false});
    const auto outcome = check(*makeUpdater(server.url()));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::newerVersion) << outcome->reason.toStdString();
    EXPECT_EQ(outcome->version, "9.9");
}

// A feed of exactly the limit, with or without its length, is read.
TEST_F(UpdaterTest, ReadsAFeedOfUpToTheLimit) {
    const QByteArray feed = R"({"version": "9.9", "url": "https://orvane.example/"})";
    // padded is exactly 64 * 1024 = 65536 bytes; one byte more is refused in the size test above.
    const QByteArray padded = feed + QByteArray(64 * 1024 - feed.size(), ' ');
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        server.answer({.body = padded, .announceLength = announced});
        const auto updater = makeUpdater(server.url());
        const auto outcome = check(*updater);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, Kind::newerVersion) << outcome->reason.toStdString();
    }
}

// Mend: a redirect loop was reported as a feed that is not valid JSON.
TEST_F(UpdaterTest, ARedirectLoopFailsAsRedirectedTooOften) {
    FeedServer other;
    // This builds a 302 answer whose Location points at the given server.
    const auto redirect = [](const QUrl& to) {
        return FeedServer::Response{.status = "302 Found",
                                    .headers = "Location: " + to.toEncoded() + "\r\n"};
    };
    // The first pass has the server redirect to itself. The second has it redirect to other, which
    // sends the request back again.
    for (const bool throughAnother : {false, true}) {
        SCOPED_TRACE(throughAnother);
        server.answer(redirect(throughAnother ? other.url() : server.url()));
        other.answer(redirect(server.url()));
        const auto updater = makeUpdater(server.url());
        const auto outcome = check(*updater);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, Kind::failed);
        EXPECT_TRUE(outcome->reason.contains("redirected too often"))
            << outcome->reason.toStdString();
        EXPECT_FALSE(outcome->reason.contains("JSON")) << outcome->reason.toStdString();
    }
}

// Five redirects on the way to the feed are followed; a sixth is too many.
TEST_F(UpdaterTest, AChainOfRedirectsIsFollowedUpToItsLimit) {
    // Seven servers allow a chain of up to six redirects plus the server that answers with the
    // feed.
    std::vector<std::unique_ptr<FeedServer>> chain;
    for (int made = 0; made < 7; ++made)
        chain.push_back(std::make_unique<FeedServer>());
    // chainOf(n) makes servers 0 to n-1 each redirect to the next and has server n answer with the
    // feed. The later chainOf(6) call overwrites server 5's feed with a redirect to server 6.
    const auto chainOf = [&](std::size_t redirects) {
        for (std::size_t at = 0; at < redirects; ++at)
            chain[at]->answer(
                {.status = "301 Moved Permanently",
                 .headers = "Location: " + chain[at + 1]->url().toEncoded() + "\r\n"});
        chain[redirects]->answer(R"({"version": "2.0", "url": "https://orvane.example/2.0"})");
        return makeUpdater(chain[0]->url());
    };
    const auto followed = check(*chainOf(5));
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->kind, Kind::newerVersion) << followed->reason.toStdString();
    const auto tooLong = check(*chainOf(6));
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->kind, Kind::failed);
    EXPECT_TRUE(tooLong->reason.contains("redirected too often")) << tooLong->reason.toStdString();
}

// hold keeps the server from answering, so the check can only end at its deadline.
TEST_F(UpdaterTest, ACheckThatHangsFailsAtItsDeadline) {
    server.hold();
    // The 300 ms timeout is reported in seconds, which is why the reason reads "0.3 seconds".
    const auto updater = makeUpdater(server.url(), "1.2.9", 300ms);
    const auto outcome = check(*updater);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::failed);
    EXPECT_TRUE(outcome->reason.contains("did not answer within 0.3 seconds"))
        << outcome->reason.toStdString();
    EXPECT_TRUE(updater->canCheckForUpdates());
}

TEST_F(UpdaterTest, CannotCheckWhileACheckRunsAndCanAgainAfterIt) {
    // The answer is set while the server holds, and answerHeld releases it further down.
    server.hold();
    server.answer(R"({"version": "1.2.9", "url": "https://orvane.example/"})");
    const auto updater = makeUpdater(server.url());
    std::vector<bool> told;
    const auto watching =
        updater->observeCanCheckForUpdates([&](bool can) { told.push_back(can); });
    // The observer is told the current value as soon as it is registered, before any change.
    EXPECT_EQ(told, std::vector<bool>{true});

    updater->checkForUpdates();
    // checkForUpdates clears canCheckForUpdates at once, before the request has gone out.
    EXPECT_FALSE(updater->canCheckForUpdates());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Waiting for the first connection ensures that the second request below arrives while a check
    // is actually in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 1; }, 10000));
    // A second request meanwhile starts nothing.
    updater->checkForUpdates();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connections(), 1);

    // The answer is released inside nextOutcome, so the outcome observer is already in place when
    // it arrives.
    const auto outcome = nextOutcome(*updater, [&] { server.answerHeld(); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Kind::upToDate);
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST_F(UpdaterTest, WithoutAFeedNeverChecksNorSchedules) {
    // An empty QUrl means no feed. Every entry point must then do nothing: there is no check, no
    // outcome, no stored automatic setting and no timer.
    const auto updater = makeUpdater(QUrl());
    EXPECT_FALSE(updater->hasFeed());
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    bool ended = false;
    const auto watching = updater->observeOutcomes([&](const UpdateOutcome&) { ended = true; });
    updater->checkForUpdates();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
    // No timer is queued, even though automatic checks were asked for.
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(UpdaterTest, AnAutomaticCheckRunsOnTheScheduleAndLogsAFailure) {
    // The server fails with 503, so the automatic check ends in failure.
    server.answer({.status = "503 Service Unavailable"});
    const auto updater = makeUpdater(server.url());
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    updater->setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(updater->automaticallyChecksForUpdates());
    // Turning automatic checks on only schedules a check; it does not connect at once.
    EXPECT_EQ(server.connections(), 0);

    // The capture is installed before the queue moves, so the log line of the automatic check is
    // caught.
    const testing::LogCapture log;
    // The first automatic check is due one minute after checks are turned on, so moving the
    // virtual clock by 1min starts it.
    const auto outcome = nextOutcome(*updater, [&] { queue.advance(1min); });
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->userStarted);
    EXPECT_EQ(outcome->kind, Kind::failed);
    const auto lines = log.texts("App");
    // Only the failure is logged under App, exactly once. Unlike a check the user started, an
    // automatic check has nobody to show its outcome to.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Automatic update check failed: ")) << lines[0];
    EXPECT_EQ(server.connections(), 1);
}

} // namespace
} // namespace orvane::app
