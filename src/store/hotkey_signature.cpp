// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/hotkey_signature.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>
#include <unordered_set>

namespace orvane {

// getrandom with no flags waits until the kernel's pool is ready. A call cut short by a signal
// (EINTR), or one returning fewer bytes, is retried; any other error is thrown.
std::uint64_t secureRandomWord() {
    std::uint64_t word = 0;
    for (;;) {
        const ssize_t got = getrandom(&word, sizeof word, 0);
        if (got == static_cast<ssize_t>(sizeof word))
            return word;
        if (got < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "getrandom");
    }
}

std::uint64_t uniformIndex(const RandomSource& random, std::uint64_t bound) {
    __extension__ using Wide = unsigned __int128;
    // 2^64 mod bound: the number of low products that would make some indices likelier.
    const std::uint64_t threshold = -bound % bound;
    for (;;) {
        // The high half of word × bound is floor(word × bound / 2^64), which is always below
        // bound. A low half under the threshold means a redraw. For the 62-character alphabet the
        // threshold is 16, so 16 of the 2^64 words are rejected.
        const Wide product = static_cast<Wide>(random()) * bound;
        if (static_cast<std::uint64_t>(product) >= threshold)
            return static_cast<std::uint64_t>(product >> 64);
    }
}

std::optional<std::string> drawFreeHotkeySignature(const std::vector<std::string>& taken,
                                                   const RandomSource& random) {
    // A set gives constant-time lookups, and duplicates in taken do no harm. Two characters from
    // 62 give 3844 signatures, fewer than maxSignatureDraws.
    const std::unordered_set<std::string> takenSet(taken.begin(), taken.end());
    for (int draw = 0; draw < maxSignatureDraws; ++draw) {
        std::string candidate(signaturePrefix);
        for (int character = 0; character < 2; ++character)
            candidate += signatureAlphabet[uniformIndex(random, signatureAlphabet.size())];
        if (!takenSet.contains(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace orvane
