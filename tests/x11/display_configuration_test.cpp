// Changes of the display arrangement as RandR transactions on a real X server with three
// outputs, read back as the desktop and as xrandr see them.

#include "core/display_arrangement.h"
#include "test_desktop.h"
#include "x11/display_configuration.h"

#include <algorithm>
#include <map>

namespace orvane::testing {
namespace {

class X11DisplayConfiguration : public X11DesktopTest {
protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        configurator.emplace(desktop().xcbConnection(), desktop().rootWindow());
        for (const char* name : {"DUMMY0", "DUMMY1", "DUMMY2"})
            ids[name] = displayNamed(name);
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
            const std::string area = line.substr(geometry, line.find(' ', geometry) - geometry);
            areas[name] = area + (primary ? " primary" : "");
        }
        return areas;
    }
    std::string screenSize() {
        const std::string text = run({"xrandr", "--current"});
        const std::size_t at = text.find("current ");
        return text.substr(at + 8, text.find(',', at) - at - 8);
    }
    std::vector<PlacedDisplay> activeInPlace() {
        std::vector<PlacedDisplay> placed;
        for (const DisplayID id : desktop().activeDisplays())
            placed.push_back({id, desktop().bounds(id)});
        return placed;
    }

    std::optional<x11::DisplayConfigurator> configurator;
    std::map<std::string, DisplayID> ids;
};

TEST_F(X11DisplayConfiguration, TheRightmostOutputBecomesPrimaryAndTheRowIsPackedWithoutOverlap) {
    const auto placements = swappedArrangement(activeInPlace(), ids["DUMMY0"], ids["DUMMY2"]);
    ASSERT_TRUE(configurator->arrange(placements, ids["DUMMY2"]))
        << ::testing::PrintToString(logs.texts("App"));

    EXPECT_EQ(xrandrAreas(), (std::map<std::string, std::string>{
                                 {"DUMMY0", "1920x1080+3840+0"},
                                 {"DUMMY1", "2560x1440+1280+0"},
                                 {"DUMMY2", "1280x1024+0+0 primary"},
                             }));
    EXPECT_EQ(screenSize(), "5760 x 1440");
    EXPECT_TRUE(handleEventsUntil([&] { return desktop().mainDisplay() == ids["DUMMY2"]; }));
    EXPECT_EQ(desktop().bounds(ids["DUMMY0"]), (Rect{{3840, 0}, {1920, 1080}}));
}

TEST_F(X11DisplayConfiguration, AMirroredOutputShowsItsMastersAreaUntilItStops) {
    ASSERT_TRUE(configurator->mirror(ids["DUMMY2"], ids["DUMMY1"]))
        << ::testing::PrintToString(logs.texts("App"));
    // The copy's own mode fits inside the master's area: it shows its top-left part.
    EXPECT_EQ(xrandrAreas()["DUMMY2"], "1280x1024+1920+0");
    EXPECT_EQ(screenSize(), "4480 x 1440");
    EXPECT_TRUE(handleEventsUntil([&] { return desktop().activeDisplays().size() == 2; }));
    EXPECT_EQ(desktop().onlineDisplays().size(), 3u);
    EXPECT_EQ(configurator->mirroredDisplay(ids["DUMMY2"]), ids["DUMMY1"]);
    EXPECT_EQ(configurator->mirroredDisplay(ids["DUMMY1"]), std::nullopt);

    ASSERT_TRUE(configurator->stopMirroring(ids["DUMMY2"]))
        << ::testing::PrintToString(logs.texts("App"));
    // The dummy outputs prefer no mode: the largest is taken.
    EXPECT_EQ(xrandrAreas()["DUMMY2"], "1280x1024+4480+0");
    EXPECT_EQ(screenSize(), "5760 x 1440");
    EXPECT_TRUE(handleEventsUntil([&] { return desktop().activeDisplays().size() == 3; }));
    EXPECT_EQ(configurator->mirroredDisplay(ids["DUMMY2"]), std::nullopt);
}

TEST_F(X11DisplayConfiguration, MirrorCopiesMoveWithTheirMasterWhenTheMainDisplayChanges) {
    ASSERT_TRUE(configurator->mirror(ids["DUMMY2"], ids["DUMMY1"]));
    ASSERT_TRUE(handleEventsUntil([&] { return desktop().activeDisplays().size() == 2; }));
    const auto placements = swappedArrangement(activeInPlace(), ids["DUMMY0"], ids["DUMMY1"]);
    ASSERT_TRUE(configurator->arrange(placements, ids["DUMMY1"]));
    EXPECT_EQ(xrandrAreas(), (std::map<std::string, std::string>{
                                 {"DUMMY0", "1920x1080+2560+0"},
                                 {"DUMMY1", "2560x1440+0+0 primary"},
                                 {"DUMMY2", "1280x1024+0+0"},
                             }));
    EXPECT_EQ(configurator->mirroredDisplay(ids["DUMMY2"]), ids["DUMMY1"]);
}

TEST_F(X11DisplayConfiguration, AnArrangementBeyondTheLargestScreenIsRefusedAndLogged) {
    const auto before = xrandrAreas();
    EXPECT_FALSE(configurator->arrange({{ids["DUMMY2"], {32000, 0}}}, ids["DUMMY0"]));
    EXPECT_FALSE(configurator->mirror(ids["DUMMY1"], ids["DUMMY1"]));
    EXPECT_EQ(xrandrAreas(), before);
    const auto lines = logs.texts("App");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("would not fit the largest screen") != std::string::npos;
    })) << ::testing::PrintToString(lines);
}

} // namespace
} // namespace orvane::testing
