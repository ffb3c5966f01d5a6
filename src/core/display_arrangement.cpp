#include "core/display_arrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

bool fitsCoordinate(double value) {
    return std::isfinite(value) && value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

bool finite(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

bool present(const std::vector<PlacedDisplay>& displays, DisplayID id) {
    return std::any_of(displays.begin(), displays.end(),
                       [id](const PlacedDisplay& d) { return d.display == id; });
}

} // namespace

std::vector<DisplayPlacement> swappedArrangement(const std::vector<PlacedDisplay>& displays,
                                                 DisplayID main, DisplayID chosen) {
    if (!present(displays, main) || !present(displays, chosen))
        return {};
    if (!std::all_of(displays.begin(), displays.end(),
                     [](const PlacedDisplay& d) { return finite(d.bounds); }))
        return {};
    std::vector<PlacedDisplay> row = displays;
    std::stable_sort(row.begin(), row.end(), [](const PlacedDisplay& a, const PlacedDisplay& b) {
        return a.bounds.minX() < b.bounds.minX() ||
               (a.bounds.minX() == b.bounds.minX() && a.bounds.minY() < b.bounds.minY());
    });
    const auto at = [&row](DisplayID id) {
        return std::find_if(row.begin(), row.end(),
                            [id](const PlacedDisplay& d) { return d.display == id; });
    };
    std::iter_swap(at(main), at(chosen));

    double x = std::min_element(row.begin(), row.end(), [](const auto& a, const auto& b) {
                   return a.bounds.minX() < b.bounds.minX();
               })->bounds.minX();
    std::vector<DisplayPlacement> placements;
    for (const PlacedDisplay& display : row) {
        const bool exchanged = display.display == main || display.display == chosen;
        const double y = exchanged ? 0 : display.bounds.minY();
        if (!fitsCoordinate(x) || !fitsCoordinate(y))
            return {};
        placements.push_back({display.display, {std::trunc(x), std::trunc(y)}});
        x += display.bounds.width();
    }
    return placements;
}

} // namespace orvane
