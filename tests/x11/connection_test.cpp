// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening the X11 desktop where there is no X server to open.

#include "x11/desktop.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace orvane::x11 {
namespace {

std::string openingProblem(const char* display) {
    try {
        Desktop desktop(display);
    } catch (const ConnectionError& error) {
        return error.what();
    }
    return "opened";
}

TEST(X11Connection, NoServerGivesAClearErrorNamingTheDisplay) {
    // Display numbers this high have no socket on a test machine.
    int number = 60000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string display = ":" + std::to_string(number);
    EXPECT_EQ(openingProblem(display.c_str()),
              "cannot open the X display \"" + display +
                  "\": no X server answered, or it refused the connection");
    EXPECT_EQ(openingProblem("not a display"),
              "cannot open the X display \"not a display\": the display name is not valid");
}

TEST(X11Connection, NoDisplayNamedAndNoneInTheEnvironmentIsAnErrorToo) {
    const char* saved = std::getenv("DISPLAY");
    const std::string previous = saved ? saved : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(openingProblem(nullptr), "cannot open the X display: DISPLAY is not set");
    if (saved)
        setenv("DISPLAY", previous.c_str(), 1);
}

} // namespace
} // namespace orvane::x11
