// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

inline constexpr std::string_view signatureAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr std::string_view signaturePrefix = "QZ";

// How many candidates a signature draw tries before it gives up: enough that a free signature is
// found whenever a few are taken, few enough that a store holding every signature cannot stall
// the store's worker.
inline constexpr int maxSignatureDraws = 10'000;

// A source of uniformly random 64-bit words.
using RandomSource = std::function<std::uint64_t()>;

// A word from the kernel's cryptographically secure generator.
std::uint64_t secureRandomWord();

// A uniform index below bound from the source's words, without modulo bias: the word is scaled
// onto the range by a 128-bit multiplication, and the few words that would favour low indices
// are rejected and drawn again.
std::uint64_t uniformIndex(const RandomSource& random, std::uint64_t bound);

// "QZ" and two characters of the alphabet, drawn afresh until the candidate is none of the taken
// ones; nothing after maxSignatureDraws candidates.
std::optional<std::string> drawFreeHotkeySignature(const std::vector<std::string>& taken,
                                                   const RandomSource& random);

} // namespace orvane
