// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The desktop that a test binary runs on, as the build names it for that binary: the window
// manager, the kind of desktop and the outputs' sizes. The code that starts and tidies the
// desktop is built once for every binary and reads the choice at run time; the tests themselves
// see it as constants too.

#include <iterator>
#include <span>
#include <string_view>

namespace orvane::testing {

struct DesktopChoice {
    std::string_view windowManager;
    // An option of scripts/test-desktop (--unprobed, --xvfb), or nothing for the Xorg desktop as
    // it is set up.
    std::string_view kind;
    std::span<const char* const> outputSizes;
};

// Defined in each desktop test binary (desktop_choice.cpp, built with the binary's definitions).
extern const DesktopChoice testDesktop;

#ifdef ORVANE_TEST_DESKTOP_KIND
#ifndef ORVANE_TEST_FOUR_OUTPUTS
inline constexpr const char* testOutputSizes[] = {"1920x1080", "2560x1440", "1280x1024"};
#else
// For the tests that the build runs again with a fourth output.
inline constexpr const char* testOutputSizes[] = {"1920x1080", "2560x1440", "1280x1024",
                                                  "1920x1080"};
#endif
inline constexpr std::string_view testDesktopKind = ORVANE_TEST_DESKTOP_KIND;
#endif

} // namespace orvane::testing
