// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Changes of the display arrangement as the menu makes them, on a real X server with three (or
// four) outputs in a row, read back as the desktop and as xrandr see them.

#include "core/display_changes.h"
#include "test_desktop.h"
#include "x11/display_configuration.h"

#include <algorithm>
#include <map>

namespace orvane::testing {

inline constexpr std::size_t outputCount = std::size(testOutputSizes);

inline Size sizeOf(std::size_t output) {
    const std::string size = testOutputSizes[output];
    const auto x = size.find('x');
    return {std::stod(size.substr(0, x)), std::stod(size.substr(x + 1))};
}

inline std::string outputName(std::size_t output) {
    return "DUMMY" + std::to_string(output);
}

inline std::string area(Size size, double x, double y) {
    return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) + "+" +
           std::to_string(int(x)) + "+" + std::to_string(int(y));
}

class X11DisplayConfiguration : public X11DesktopTest {
protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        configurator.emplace(desktop());
        wired.emplace(platform::current());
        wired->displayConfiguration = &*configurator;
        platform::install(&*wired);
        for (std::size_t i = 0; i < outputCount; ++i)
            ids.push_back(displayNamed(outputName(i)));
    }

    void TearDown() override {
        // The outputs go back to the modes they started with before the added modes go, which
        // would otherwise be an output's own mode in later tests.
        if (!addedModes.empty()) {
            std::vector<std::string> row{"xrandr", "--current"};
            double x = 0;
            for (std::size_t i = 0; i < outputCount; ++i) {
                row.insert(row.end(), {"--output", outputName(i), "--mode",
                                       std::string("orvane-") + testOutputSizes[i], "--pos",
                                       std::to_string(int(x)) + "x0"});
                if (i == 0)
                    row.push_back("--primary");
                x += sizeOf(i).width;
            }
            run(row);
        }
        for (const auto& [output, name] : addedModes) {
            run({"xrandr", "--current", "--delmode", output, name});
            run({"xrandr", "--current", "--rmmode", name});
        }
        X11DesktopTest::TearDown();
    }

    // Gives the output a further mode with these timings (as xrandr --newmode takes them) until
    // the test ends.
    void addMode(const std::string& output, const std::string& name,
                 const std::vector<std::string>& timings) {
        std::vector<std::string> newMode{"xrandr", "--current", "--newmode", name};
        newMode.insert(newMode.end(), timings.begin(), timings.end());
        run(newMode);
        run({"xrandr", "--current", "--addmode", output, name});
        addedModes.emplace_back(output, name);
    }

    // What xrandr reads from the server: each output's area ("WxH+X+Y") and which is primary.
    std::map<std::string, std::string> xrandrAreas() {
        std::map<std::string, std::string> areas;
        const std::string text = run({"xrandr", "--current"});
        std::size_t at = 0;
        while ((at = text.find("DUMMY", at)) != std::string::npos) {
            const std::size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            at = end;
            const std::string name = line.substr(0, line.find(' '));
            const bool primary = line.find(" primary ") != std::string::npos;
            const std::size_t geometry = line.find_first_of("0123456789", name.size());
            if (geometry == std::string::npos || line.find('+', geometry) == std::string::npos)
                continue;
            const std::string shown = line.substr(geometry, line.find(' ', geometry) - geometry);
            areas[name] = shown + (primary ? " primary" : "");
        }
        return areas;
    }
    // The name of the mode the output shows, as xrandr marks it with "*".
    std::string currentMode(const std::string& output) {
        const std::string text = run({"xrandr", "--current"});
        std::size_t at = text.find(output + " ");
        while ((at = text.find('\n', at)) != std::string::npos && text[at + 1] == ' ') {
            const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
            if (line.find('*') != std::string::npos) {
                const std::size_t name = line.find_first_not_of(' ');
                return line.substr(name, line.find(' ', name) - name);
            }
            ++at;
        }
        return {};
    }
    std::string screenSize() {
        const std::string text = run({"xrandr", "--current"});
        const std::size_t at = text.find("current ");
        return text.substr(at + 8, text.find(',', at) - at - 8);
    }
    // The row the desktop starts with, left to right, the first primary.
    std::map<std::string, std::string> startingRow() {
        std::map<std::string, std::string> row;
        double x = 0;
        for (std::size_t i = 0; i < outputCount; ++i) {
            row[outputName(i)] = area(sizeOf(i), x, 0) + (i == 0 ? " primary" : "");
            x += sizeOf(i).width;
        }
        return row;
    }
    Arrangement activeInPlace() {
        Arrangement placed;
        for (const DisplayID id : desktop().activeDisplays())
            placed.push_back({id, desktop().bounds(id)});
        return placed;
    }
    // An xlogo of the given size on each output, left to right, each a little further from its
    // output's top-left corner than the one before; fewer when one does not start.
    std::vector<WindowID> windowOnEachOutput(int width = 300, int height = 200) {
        std::vector<WindowID> windows;
        double x = 0;
        for (std::size_t i = 0; i < outputCount; ++i) {
            const WindowID window =
                startLogo(int(x) + 100 + 20 * int(i), 150 + 30 * int(i), width, height).window;
            EXPECT_NE(window, 0u) << outputName(i);
            if (window == 0)
                break;
            windows.push_back(window);
            x += sizeOf(i).width;
        }
        return windows;
    }
    // Waits until each window lies wholly on one of the active displays; tells which do not.
    std::string windowsNotWhole(const std::vector<WindowID>& windows) {
        std::string outside;
        waitUntil([&] {
            outside.clear();
            const Arrangement displays = activeInPlace();
            for (const WindowID window : windows) {
                const Rect frame = frameOf(window).value_or(Rect{});
                const bool whole =
                    std::any_of(displays.begin(), displays.end(), [&](const PlacedDisplay& d) {
                        return frame.minX() >= d.bounds.minX() && frame.minY() >= d.bounds.minY() &&
                               frame.maxX() <= d.bounds.maxX() && frame.maxY() <= d.bounds.maxY();
                    });
                if (!whole)
                    outside += " " + std::to_string(window) + " at " + describe(frame);
            }
            return outside.empty();
        });
        return outside;
    }
    // The desktop's connection has seen the change the server announced.
    bool desktopSees(std::size_t activeCount) {
        return handleEventsUntil([&] { return desktop().activeDisplays().size() == activeCount; });
    }

    std::optional<x11::DisplayConfigurator> configurator;
    std::optional<platform::Platform> wired;
    std::vector<DisplayID> ids;
    MirroredArrangements memory;
    std::vector<std::pair<std::string, std::string>> addedModes;
};

} // namespace orvane::testing
