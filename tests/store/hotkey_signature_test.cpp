// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scripted_random.h"
#include "store/hotkey_signature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace orvane {
namespace {

using testing::ScriptedRandom;
using testing::wordForIndex;

TEST(UniformIndex, SplitsTheWordRangeIntoEqualShares) {
    const RandomSource lowest = [] { return std::uint64_t{1}; };
    const RandomSource highest = [] { return std::numeric_limits<std::uint64_t>::max(); };
    EXPECT_EQ(uniformIndex(lowest, 62), 0u);
    EXPECT_EQ(uniformIndex(highest, 62), 61u);
    for (std::uint64_t index = 0; index < 62; ++index) {
        const RandomSource source = [index] { return wordForIndex(index); };
        EXPECT_EQ(uniformIndex(source, 62), index);
    }
}

// 2^64 is not a multiple of 62: the 16 words whose scaled remainder falls below 2^64 mod 62 would
// give some indices one word more than the others. Those are drawn again; the word 0 is one.
TEST(UniformIndex, RejectsTheWordsThatWouldBiasTheDraw) {
    ScriptedRandom random;
    random.queueWord(0);
    random.queueWord(wordForIndex(40));
    EXPECT_EQ(uniformIndex(random, 62), 40u);
    EXPECT_EQ(random.taken(), 2u);
}

TEST(DrawFreeHotkeySignature, TakesTwoCharactersAfterThePrefix) {
    ScriptedRandom random;
    random.queue("k9");
    EXPECT_EQ(drawFreeHotkeySignature({}, random), "QZk9");
}

TEST(DrawFreeHotkeySignature, DrawsBothCharactersAfreshWhenTheCandidateIsTaken) {
    ScriptedRandom random;
    random.queue("abadcd");
    EXPECT_EQ(drawFreeHotkeySignature({"QZab", "QZad"}, random), "QZcd");
    EXPECT_EQ(random.taken(), 6u);
}

TEST(DrawFreeHotkeySignature, GivesUpWhenEverySignatureIsTaken) {
    std::vector<std::string> taken;
    for (const char first : signatureAlphabet)
        for (const char second : signatureAlphabet)
            taken.push_back(std::string("QZ") + first + second);
    ScriptedRandom random;
    EXPECT_EQ(drawFreeHotkeySignature(taken, random), std::nullopt);
    EXPECT_EQ(random.taken(), 2u * maxSignatureDraws);
}

TEST(DrawFreeHotkeySignature, TheSecureSourceGivesSpreadValidSignatures) {
    std::set<std::string> drawn;
    for (int draw = 0; draw < 50; ++draw) {
        const auto signature = drawFreeHotkeySignature({}, secureRandomWord);
        ASSERT_TRUE(signature);
        EXPECT_THAT(*signature, ::testing::MatchesRegex("QZ[a-zA-Z0-9][a-zA-Z0-9]"));
        drawn.insert(*signature);
    }
    // Fifty draws from 3,844 signatures repeat some, but a stuck source repeats all.
    EXPECT_GT(drawn.size(), 25u);
}

} // namespace
} // namespace orvane
