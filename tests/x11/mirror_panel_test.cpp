// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Xfce's panel through a mirror of the main display: the copy shows all of the main display's
// area, so the panel, which stands at the foot of the main display, stays there; with a smaller
// copy at the main display's origin, the panel stood at the copy's foot, across the middle of
// the main display.

#include "display_configuration_fixture.h"

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <sstream>

namespace orvane::testing {
namespace {

class MirrorPanel : public X11DisplayConfiguration {
protected:
    // The panel's window, the dock that Xfce's panel maps.
    std::string panelWindow() {
        const std::string found =
            run({"sh", "-c", "xdotool search --onlyvisible --class xfce4-panel || true"});
        std::istringstream windows(found);
        for (std::string window; std::getline(windows, window);)
            if (run({"xprop", "-id", window, "_NET_WM_WINDOW_TYPE"}).find("_DOCK") !=
                std::string::npos)
                return window;
        return {};
    }
    // Where the panel stands in the root window.
    std::optional<Rect> panelArea() {
        const std::string window = panelWindow();
        if (window.empty())
            return std::nullopt;
        const std::string info = run({"xwininfo", "-id", window});
        const auto value = [&](const std::string& key) {
            const std::size_t at = info.find(key);
            return at == std::string::npos ? -1.0 : std::stod(info.substr(at + key.size()));
        };
        return Rect{{value("Absolute upper-left X:"), value("Absolute upper-left Y:")},
                    {value("Width:"), value("Height:")}};
    }
    // Waits until the panel lies along the foot of the main display, as wide as it.
    bool panelAtTheFoot(std::string& seen) {
        return waitUntil([&] {
            const Rect main = desktop().bounds(desktop().mainDisplay());
            const auto panel = panelArea();
            seen =
                (panel ? describe(*panel) : "no panel") + " on a main display of " + describe(main);
            return panel && panel->minX() == 0 && panel->maxY() == main.height() &&
                   panel->width() == main.width();
        });
    }
    // What each output shows, side by side at a third of their size: the master and its copy
    // show the same picture.
    void pictureOfTheOutputs(const std::string& name) {
        constexpr int scale = 3, gap = 24;
        std::vector<QImage> shown;
        int width = gap, height = 0;
        for (const auto& [output, geometry] : xrandrAreas()) {
            int w = 0, h = 0, x = 0, y = 0;
            std::sscanf(geometry.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y);
            xcb_get_image_reply_t* image = xcb_get_image_reply(
                desktop().xcbConnection(),
                xcb_get_image(desktop().xcbConnection(), XCB_IMAGE_FORMAT_Z_PIXMAP,
                              desktop().rootWindow(), std::int16_t(x), std::int16_t(y),
                              std::uint16_t(w), std::uint16_t(h), ~0u),
                nullptr);
            ASSERT_NE(image, nullptr) << output;
            shown.push_back(
                QImage(xcb_get_image_data(image), w, h, w * 4, QImage::Format_RGB32)
                    .scaled(w / scale, h / scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            std::free(image);
            width += shown.back().width() + gap;
            height = std::max(height, shown.back().height());
        }
        QImage picture(width, height + 2 * gap, QImage::Format_RGB32);
        picture.fill(QColor(0x30, 0x30, 0x30));
        QPainter painter(&picture);
        int x = gap;
        for (const QImage& output : shown) {
            painter.drawImage(x, gap, output);
            x += output.width() + gap;
        }
        painter.end();
        std::filesystem::create_directories(ORVANE_SCREENSHOT_DIR);
        const std::string file = std::string(ORVANE_SCREENSHOT_DIR) + "/" + name;
        EXPECT_TRUE(picture.save(QString::fromStdString(file))) << file;
    }
};

TEST_F(MirrorPanel, ThePanelStaysAtTheFootOfTheMainDisplayThroughAMirror) {
    std::string seen;
    ASSERT_TRUE(panelAtTheFoot(seen)) << seen;
    // Apart from each other once the copy's window has joined the main display's.
    const Logo onMain = startLogo(150, 120, 600, 400);
    const Logo onCopy = startLogo(int(sizeOf(0).width + sizeOf(1).width) + 760, 560, 400, 300);
    const Logo onOther = startLogo(int(sizeOf(0).width) + 400, 300, 800, 600);

    ASSERT_TRUE(startMirroring(ids[2], ids[0], memory))
        << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount - 1));
    EXPECT_TRUE(panelAtTheFoot(seen)) << seen;
    EXPECT_EQ(windowsNotWhole({onMain.window, onCopy.window, onOther.window}), "");
    pictureOfTheOutputs(std::string("mirror-") + ORVANE_TEST_WINDOW_MANAGER + ".png");

    ASSERT_TRUE(endMirroring(ids[2], memory)) << ::testing::PrintToString(logs.texts("App"));
    ASSERT_TRUE(desktopSees(outputCount));
    EXPECT_EQ(xrandrAreas(), startingRow());
    EXPECT_TRUE(panelAtTheFoot(seen)) << seen;
}

} // namespace
} // namespace orvane::testing
