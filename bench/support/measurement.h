// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Times of one tool against a peer's over the rounds of a benchmark, and their report with the
// targets that the numbers are held to.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::bench {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start);

// The value below which that fraction (0 to 1) of the values lies, between the two nearest
// ranks; 0 for none.
double percentile(std::vector<double> values, double fraction);
// The middle value; the mean of the two middle ones for an even count; 0 for none.
double median(std::vector<double> values);

// The machine's one-minute load average, as text; "unknown" when it cannot be read. Spawning
// peers suffer most from a busy machine, so a report says how busy it was.
std::string loadAverage();

// One tool's cost per unit of work (a window moved, a key released), one value per round or
// per move.
struct Samples {
    std::string tool;
    std::vector<double> milliseconds;
};

// Prints the tool's median and 90th percentile on one line, under the heading that
// printComparison prints.
void printMedians(std::ostream& out, const Samples& samples);

// Orvane takes at most `atMostMilliseconds` per unit and is at least `timesFaster` times as
// fast as the peer.
struct Targets {
    double atMostMilliseconds = 0;
    double timesFaster = 0;
};

// Prints each tool's median and 90th percentile per unit over its samples (rounds, moves), the
// ratios, and each target beside the number it judges (the medians); gives whether both were
// met.
bool printComparison(std::ostream& out, std::string_view unit, std::string_view samples,
                     const Samples& orvane, const Samples& peer, const Targets& targets);

// Prints the floor's median and 90th percentile per unit (what any tool takes at the least, in
// the same run), and how far Orvane's median lies above it, against the target when there is
// one; gives whether it was met (true without a target).
bool printFloorGap(std::ostream& out, const Samples& orvane, const Samples& floor,
                   std::optional<double> atMostMilliseconds);

// Prints the ratio of Orvane's figure to the reference's of the same run (a median, a size) and
// the target it is held to; gives whether it is at most `atMost`.
bool printRatio(std::ostream& out, std::string_view what, double orvane, double reference,
                double atMost);

} // namespace orvane::bench
