#include "measurement.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace orvane::bench {

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string oneMinute;
    return file >> oneMinute ? oneMinute : "unknown";
}

bool printComparison(std::ostream& out, std::string_view unit, const Samples& orvane,
                     const Samples& peer, const Targets& targets) {
    const double ours = median(orvane.milliseconds);
    const double theirs = median(peer.milliseconds);
    const double ratio = ours > 0 ? theirs / ours : 0;
    const bool fastEnough = ours <= targets.atMostMilliseconds;
    const bool fasterThanPeer = ratio >= targets.timesFaster;
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    char line[160];
    out << "median per " << unit << " over " << orvane.milliseconds.size() << " rounds:\n";
    std::snprintf(line, sizeof line, "  %-34s %9.3f ms   target <= %g ms: %s\n",
                  orvane.tool.c_str(), ours, targets.atMostMilliseconds, verdict(fastEnough));
    out << line;
    std::snprintf(line, sizeof line, "  %-34s %9.3f ms\n", peer.tool.c_str(), theirs);
    out << line;
    std::snprintf(line, sizeof line, "  %-34s %9.1f x    target >= %g x: %s\n",
                  "ratio (peer / orvane)", ratio, targets.timesFaster, verdict(fasterThanPeer));
    out << line;
    return fastEnough && fasterThanPeer;
}

} // namespace orvane::bench
