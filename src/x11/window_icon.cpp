// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/window_icon.h"

#include "x11/xcb_reply.h"

namespace orvane::x11 {
namespace {

// No window shows a picture this large; a bigger claim is damaged data.
constexpr std::uint32_t largestSide = 1024;

// Only widths are compared. A picture at least `wanted` wide beats any narrower one. Among fitting
// pictures the narrower wins, among those too small the wider wins, and a tie keeps the earlier
// picture. Example with wanted 32: 48 beats 16, then 32 beats 48, then 64 loses to 32.
bool better(const IconImage& candidate, const IconImage* best, std::uint32_t wanted) {
    if (!best)
        return true;
    const bool fits = candidate.width >= wanted;
    const bool bestFits = best->width >= wanted;
    if (fits != bestFits)
        return fits;
    return fits ? candidate.width < best->width : candidate.width > best->width;
}

} // namespace

std::optional<IconImage> pickIcon(std::span<const std::uint32_t> data, std::uint32_t wanted) {
    std::optional<IconImage> best;
    std::size_t at = 0;
    // at never passes data.size(), because each step advances only over a picture already checked
    // to be whole, so this subtraction cannot wrap.
    while (data.size() - at >= 2) {
        const std::uint32_t width = data[at];
        const std::uint32_t height = data[at + 1];
        // A zero or oversized side ends the scan but keeps the best picture found so far; pictures
        // after it are not reached.
        if (width == 0 || height == 0 || width > largestSide || height > largestSide)
            break;
        // With both sides at most 1024, pixels is at most 1,048,576.
        const std::size_t pixels = std::size_t(width) * height;
        if (data.size() - at - 2 < pixels)
            break;
        // Pixels are copied only for a picture that wins, so losing pictures cost no copy.
        IconImage candidate{width, height, {}};
        if (better(candidate, best ? &*best : nullptr, wanted)) {
            const auto first = data.begin() + std::ptrdiff_t(at + 2);
            candidate.argb.assign(first, first + std::ptrdiff_t(pixels));
            best = std::move(candidate);
        }
        at += 2 + pixels;
    }
    return best;
}

std::optional<IconImage> readWindowIcon(xcb_connection_t* connection, xcb_window_t window,
                                        std::uint32_t wanted) {
    const xcb_atom_t iconAtom = internAtom(connection, "_NET_WM_ICON");
    if (iconAtom == XCB_ATOM_NONE)
        return std::nullopt;
    // Up to 4 MiB of pixels, more than any window's pictures take.
    Reply<xcb_get_property_reply> reply(
        connection,
        xcb_get_property(connection, 0, window, iconAtom, XCB_ATOM_CARDINAL, 0, 1u << 20));
    // Any reply not in 32-bit format gives nothing. A reply in 32-bit format with no data gives
    // nothing too, through pickIcon.
    if (!reply || reply->format != 32)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length counts bytes, and each item takes four.
    const auto count = std::size_t(xcb_get_property_value_length(reply.get())) / 4;
    return pickIcon({values, count}, wanted);
}

} // namespace orvane::x11
