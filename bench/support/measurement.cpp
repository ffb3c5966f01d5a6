// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "measurement.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>

namespace orvane::bench {

// Turns the steady-clock interval into fractional milliseconds, so times below one millisecond
// keep their fraction.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
    // Needed before `values.size() - 1`, which would wrap around on an empty vector.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Clamping keeps the rank between 0 and the last index even for fractions outside 0 to 1.
    const double rank = std::clamp(fraction, 0.0, 1.0) * double(values.size() - 1);
    const auto below = static_cast<std::size_t>(rank);
    // At fraction 1, or with a single value, the rank is the last index, and this keeps `above`
    // from running past it.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (rank - double(below));
}

// For an even count the rank 0.5 × (n − 1) falls halfway between the two middle values: {1, 2, 3,
// 4} gives rank 1.5 and 2.5.
double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string oneMinute;
    // Only the first whitespace-separated field of the file is read; a file that fails to open or
    // read gives "unknown".
    return file >> oneMinute ? oneMinute : "unknown";
}

void printMedians(std::ostream& out, const Samples& samples) {
    // snprintf cuts the line at the buffer's size rather than writing past it when a tool name is
    // very long.
    char line[200];
    std::snprintf(line, sizeof line, "  %-36s %9.3f ms %9.3f ms\n", samples.tool.c_str(),
                  median(samples.milliseconds), percentile(samples.milliseconds, 0.9));
    out << line;
}

bool printComparison(std::ostream& out, std::string_view unit, std::string_view samples,
                     const Samples& orvane, const Samples& peer, const Targets& targets) {
    const double ours = median(orvane.milliseconds);
    const double theirs = median(peer.milliseconds);
    const double ours90 = percentile(orvane.milliseconds, 0.9);
    const double theirs90 = percentile(peer.milliseconds, 0.9);
    const auto ratio = [](double peerTime, double orvaneTime) {
        // A zero Orvane median gives ratio 0, which fails any positive `timesFaster` target.
        return orvaneTime > 0 ? peerTime / orvaneTime : 0;
    };
    const bool fastEnough = ours <= targets.atMostMilliseconds;
    const bool fasterThanPeer = ratio(theirs, ours) >= targets.timesFaster;
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    char line[200];
    // The count in the heading is Orvane's sample count; the peer's may differ.
    out << "per " << unit << " over " << orvane.milliseconds.size() << " " << samples << ":\n";
    std::snprintf(line, sizeof line, "  %-36s %12s %12s\n", "", "median", "p90");
    out << line;
    std::snprintf(line, sizeof line, "  %-36s %9.3f ms %9.3f ms   target median <= %g ms: %s\n",
                  orvane.tool.c_str(), ours, ours90, targets.atMostMilliseconds,
                  verdict(fastEnough));
    out << line;
    printMedians(out, peer);
    std::snprintf(line, sizeof line, "  %-36s %9.1f x  %9.1f x    target median >= %g x: %s\n",
                  "ratio (peer / orvane)", ratio(theirs, ours), ratio(theirs90, ours90),
                  targets.timesFaster, verdict(fasterThanPeer));
    out << line;
    return fastEnough && fasterThanPeer;
}

} // namespace orvane::bench

namespace orvane::bench {

bool printFloorGap(std::ostream& out, const Samples& orvane, const Samples& floor,
                   std::optional<double> atMostMilliseconds) {
    const double ours = median(orvane.milliseconds);
    const double least = median(floor.milliseconds);
    const double gap = ours - least;
    // Without a target the gap always passes. The gap is negative when Orvane's median lies below
    // the floor's.
    const bool met = !atMostMilliseconds || gap <= *atMostMilliseconds;
    printMedians(out, floor);
    // Left empty when there is no target, so the gap line then ends without a verdict.
    char target[80] = "";
    if (atMostMilliseconds)
        std::snprintf(target, sizeof target, "target gap <= %g ms: %s", *atMostMilliseconds,
                      met ? "met" : "MISSED");
    char line[200];
    std::snprintf(line, sizeof line, "  %-36s %9.3f ms (%.2f x)       %s\n",
                  "gap of the medians (orvane - it)", gap, least > 0 ? ours / least : 0, target);
    out << line;
    return met;
}

bool printRatio(std::ostream& out, std::string_view what, double orvane, double reference,
                double atMost) {
    const double ratio = reference > 0 ? orvane / reference : 0;
    // Unlike printFloorGap, a reference that is not positive counts as missed, printed with ratio
    // 0.
    const bool met = reference > 0 && ratio <= atMost;
    char line[200];
    std::snprintf(line, sizeof line, "  %-36s %9.2f x     target <= %g x: %s\n",
                  std::string(what).c_str(), ratio, atMost, met ? "met" : "MISSED");
    out << line;
    return met;
}

} // namespace orvane::bench
