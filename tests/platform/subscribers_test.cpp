// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/subscribers.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane::platform {
namespace {

using Heard = std::vector<std::string>;
using Listeners = Subscribers<std::function<void()>>;

// Calls every listener once, in the order forEach visits them.
void tell(const Listeners& listeners) {
    listeners.forEach([](const auto& listener) { listener(); });
}

// Listeners run in the order they were added; resetting a subscription removes its listener at
// once, so size drops from 2 to 1 and the handle becomes empty.
TEST(Subscribers, ASubscriberHearsWhileItsSubscriptionLives) {
    Listeners listeners;
    Heard heard;
    auto first = listeners.add([&] { heard.push_back("first"); });
    auto second = listeners.add([&] { heard.push_back("second"); });
    tell(listeners);
    EXPECT_EQ(heard, (Heard{"first", "second"}));
    EXPECT_EQ(listeners.size(), 2u);

    first.reset();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    heard.clear();
    tell(listeners);
    EXPECT_EQ(heard, Heard{"second"});
    EXPECT_EQ(listeners.size(), 1u);
}

// The list is destroyed first, and resetting the subscription afterwards must still work and leave
// it empty.
TEST(Subscribers, ASubscriptionMayOutliveItsList) {
    auto listeners = std::make_unique<Listeners>();
    auto subscription = listeners->add([] {});
    listeners.reset();
    subscription.reset();
    EXPECT_FALSE(subscription);
}

// After inner.reset(), the only hold on the inner subscription is the outer lambda's capture, so
// cancelling outer destroys that lambda and cancels inner from inside the list, leaving size 0.
TEST(Subscribers, ASubscriberMayHoldAnotherSubscriptionOfTheSameList) {
    Listeners listeners;
    auto inner = std::make_shared<Subscription>(listeners.add([] {}));
    auto outer = listeners.add([inner] {});
    inner.reset();
    // Cancelling the outer one lets go of the last hold on the inner one, which cancels too.
    outer.reset();
    EXPECT_EQ(listeners.size(), 0u);
}

// first cancels second during a round of calls, and second is skipped in that same round.
TEST(Subscribers, ASubscriberCancelledWhileOthersAreToldIsNotCalledAgain) {
    Listeners listeners;
    Heard heard;
    Subscription second;
    auto first = listeners.add([&] {
        heard.push_back("first");
        second.reset();
    });
    second = listeners.add([&] { heard.push_back("second"); });
    tell(listeners);
    EXPECT_EQ(heard, Heard{"first"});
}

// A listener added during a round is first called in the next one; the !late check adds it only
// once.
TEST(Subscribers, ASubscriberAddedWhileOthersAreToldHearsFromTheNextTimeOn) {
    Listeners listeners;
    Heard heard;
    Subscription late;
    auto first = listeners.add([&] {
        heard.push_back("first");
        if (!late)
            late = listeners.add([&] { heard.push_back("late"); });
    });
    tell(listeners);
    EXPECT_EQ(heard, Heard{"first"});
    tell(listeners);
    EXPECT_EQ(heard, (Heard{"first", "first", "late"}));
}

// anyNewestFirst asks from the newest back and stops at the first true: newest says no, middle
// says yes, oldest is never asked; with middle gone all answer no, so the result is false.
TEST(Subscribers, TheNewestAreAskedFirstUntilOneAnswersYes) {
    Subscribers<std::function<bool()>> handlers;
    Heard asked;
    const auto ask = [&](std::string name, bool answer) {
        return handlers.add([&asked, name, answer] {
            asked.push_back(name);
            return answer;
        });
    };
    auto oldest = ask("oldest", false);
    auto middle = ask("middle", true);
    auto newest = ask("newest", false);
    EXPECT_TRUE(handlers.anyNewestFirst([](const auto& handler) { return handler(); }));
    EXPECT_EQ(asked, (Heard{"newest", "middle"}));

    middle.reset();
    asked.clear();
    EXPECT_FALSE(handlers.anyNewestFirst([](const auto& handler) { return handler(); }));
    EXPECT_EQ(asked, (Heard{"newest", "oldest"}));
}

} // namespace
} // namespace orvane::platform
