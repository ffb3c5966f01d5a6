// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A window's own pictures (_NET_WM_ICON): a list of width, height and width×height ARGB pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <xcb/xcb.h>

namespace orvane::x11 {

struct IconImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb; // row by row
};

// The smallest picture at least `wanted` pixels wide, else the largest; nothing when the data
// holds no whole picture.
std::optional<IconImage> pickIcon(std::span<const std::uint32_t> data, std::uint32_t wanted);

// Reads the window's pictures and picks one; nothing when it has none.
std::optional<IconImage> readWindowIcon(xcb_connection_t* connection, xcb_window_t window,
                                        std::uint32_t wanted);

} // namespace orvane::x11
