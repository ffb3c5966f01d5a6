// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/shared_instance.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane {
namespace {

std::vector<std::string> ended;

// Each type notes its end; Outer asks for Inner while it is made, as the store actor asks for
// its container.
struct Inner {
    ~Inner() { ended.push_back("inner"); }
};
struct Outer {
    std::shared_ptr<Inner> inner = sharedInstance<Inner>([] { return std::make_shared<Inner>(); });
    ~Outer() { ended.push_back("outer"); }
};
struct Later {
    ~Later() { ended.push_back("later"); }
};

std::shared_ptr<Outer> outer() {
    return sharedInstance<Outer>([] { return std::make_shared<Outer>(); });
}
std::shared_ptr<Later> later() {
    return sharedInstance<Later>([] { return std::make_shared<Later>(); });
}

TEST(SharedInstance, IsMadeOnceAndEndsNewestFirstWhenTheProgramSays) {
    ended.clear();
    const Outer* first = outer().get();
    EXPECT_EQ(outer().get(), first);
    later();
    EXPECT_TRUE(ended.empty());

    endSharedInstances();
    EXPECT_EQ(ended, (std::vector<std::string>{"later", "outer", "inner"}));

    // Asked for again, it is made anew, and ends at the next call.
    ended.clear();
    outer();
    endSharedInstances();
    EXPECT_EQ(ended, (std::vector<std::string>{"outer", "inner"}));
    endSharedInstances();
    EXPECT_EQ(ended.size(), 2u);
}

} // namespace
} // namespace orvane
