// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/notification_center.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Observers of one name run in the order they were added, and observers of any other name are not
// called.
TEST(NotificationCenter, DeliversAPostToTheObserversOfItsNameInOrder) {
    NotificationCenter center;
    std::vector<std::string> heard;
    center.addObserver("first", [&] { heard.push_back("a"); });
    center.addObserver("second", [&] { heard.push_back("other"); });
    center.addObserver("first", [&] { heard.push_back("b"); });

    center.post("first");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    // Posting a name that has no observers does nothing, so the count stays at 2.
    center.post("nobody listens");
    EXPECT_EQ(heard.size(), 2u);
}

TEST(NotificationCenter, ARemovedObserverIsNotCalledEvenDuringThePostThatRemovedIt) {
    NotificationCenter center;
    int calls = 0;
    NotificationCenter::ObserverID second = 0;
    // During the first post, the first observer removes the second before its turn, so the second
    // never runs. The third observer adds a new one, which is not called in that post.
    center.addObserver("name", [&] { center.removeObserver(second); });
    second = center.addObserver("name", [&] { ++calls; });
    center.addObserver("name", [&] { center.addObserver("name", [&] { calls += 100; }); });

    center.post("name");
    EXPECT_EQ(calls, 0) << "removed before its turn; the one added meanwhile waits";
    // On the second post, the observer added during the first post runs once and adds 100. The
    // second observer is still gone.
    center.post("name");
    EXPECT_EQ(calls, 100);
    // Removing an id that was never handed out must not fail.
    center.removeObserver(12345); // unknown ids are ignored
}

} // namespace
} // namespace orvane
