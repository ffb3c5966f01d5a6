// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/hotkey_signature.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

namespace orvane::testing {

// The random word that the signature draw turns into the alphabet's character at index: the
// lowest word of that character's share of the 64-bit range, plus one so that none is rejected.
constexpr std::uint64_t wordForIndex(std::uint64_t index) {
    return index * 297'528'130'221'121'801ull + 1; // ceil(2^64 / 62) steps
}

constexpr std::uint64_t wordFor(char character) {
    return wordForIndex(signatureAlphabet.find(character));
}

// Hands out the given words first, then words of a plain counter, and counts every word taken.
// Copies share one script, so a test keeps its handle after giving the source away.
class ScriptedRandom {
public:
    void queue(std::string_view characters) {
        for (const char character : characters)
            state_->words.push_back(wordFor(character));
    }
    void queueWord(std::uint64_t word) { state_->words.push_back(word); }
    std::size_t taken() const { return state_->taken; }

    std::uint64_t operator()() const {
        ++state_->taken;
        if (state_->words.empty())
            return wordForIndex(state_->counter++ % signatureAlphabet.size());
        const auto word = state_->words.front();
        state_->words.pop_front();
        return word;
    }

private:
    struct State {
        std::deque<std::uint64_t> words;
        std::uint64_t counter = 0;
        std::size_t taken = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace orvane::testing
