// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder, the Settings window and the menus' symbols in a light and a dark palette, as the
// desktop's theme hands them to Qt: the recorder's text must read on its field (a contrast of at
// least 4.5:1, the WCAG minimum for normal text), and a symbol takes the palette's text colour,
// the highlighted text colour on a highlighted row, with its gaps left transparent.

#include "app/shortcuts_tab.h"
#include "app/symbolic_icon.h"
#include "keyboard/x_key_codes.h"
#include "offscreen_application.h"
#include "palettes.h"
#include "state_fixture.h"
#include "temporary_store.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

// WCAG 2's relative luminance of an sRGB colour.
double luminance(QColor colour) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(QColor one, QColor other) {
    const double first = luminance(one);
    const double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

struct Theme {
    const char* name;
    QPalette (*palette)();
};
const Theme themes[] = {{"light", lightPalette}, {"dark", darkPalette}};

std::optional<std::string> keyCap(std::uint16_t keyCode) {
    return keyCode == 124 ? std::optional<std::string>("→") : std::nullopt;
}

class Themes : public testing::StateTest, public ::testing::WithParamInterface<Theme> {
protected:
    void SetUp() override {
        makeState();
        settle();
        container = testing::openStore(folder.storeFile());
        QApplication::setPalette(GetParam().palette());
    }
    void TearDown() override { QApplication::setPalette(QPalette()); }

    // The tab with every row stored, each with the same combination as its first row's.
    std::unique_ptr<QWidget> shortcutsTab() {
        for (const OrvaneShortcut action : allOrvaneShortcuts) {
            AppShortcut row = newAppShortcut(action, "QZ0" + std::to_string(rawValue(action)));
            row.useControl = row.useOption = true;
            row.keyCode = 124;
            container->mainContext().insert(row);
        }
        auto tab = std::make_unique<ShortcutsTab>(
            *state, container,
            [](std::uint32_t code) { return virtualKeyForXKeyCode(code, nullptr); }, nullptr,
            keyCap);
        tab->show();
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        return tab;
    }

    testing::TemporaryFolder folder;
    std::shared_ptr<ModelContainer> container;
};

// The text's own colour is the one farthest from the field's around it; antialiased edges lie
// between the two.
TEST_P(Themes, TheRecordersTextReadsOnItsField) {
    const auto tab = shortcutsTab();
    auto* recorder =
        static_cast<ShortcutsTab&>(*tab).recorderFor(OrvaneShortcut::moveWindowToNextDisplay);
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(recorder->text(), "Ctrl+Alt+→");
    const QLabel* texts = nullptr;
    for (const QLabel* label : recorder->findChildren<QLabel*>())
        if (label->text() == recorder->text())
            texts = label;
    ASSERT_NE(texts, nullptr);
    const QImage picture = recorder->grab().toImage();
    const QRect area = texts->geometry();
    const QColor field = picture.pixelColor(area.center().x(), area.top() + 1);
    double strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrast(picture.pixelColor(x, y), field));
    EXPECT_GE(strongest, 4.5) << "field " << field.name().toStdString();
    EXPECT_GE(contrast(recorder->palette().color(QPalette::Text),
                       recorder->palette().color(QPalette::Base)),
              4.5);
}

struct SymbolCase {
    const char* resource;
    QIcon::Mode mode;
    QPalette::ColorRole colour;
};

TEST_P(Themes, ASymbolIsDrawnInTheTextColourAndTheHighlightedTextColourOnAHighlightedRow) {
    const SymbolCase cases[] = {
        {":/icons/m.circle.fill.svg", QIcon::Normal, QPalette::Text},
        {":/icons/m.circle.fill.svg", QIcon::Active, QPalette::HighlightedText},
        {":/icons/m.circle.fill.svg", QIcon::Selected, QPalette::HighlightedText},
        {":/icons/display.2.svg", QIcon::Normal, QPalette::Text},
        {":/icons/settings.general.svg", QIcon::Normal, QPalette::Text},
        {":/icons/settings.shortcuts.svg", QIcon::Selected, QPalette::HighlightedText},
    };
    const QPalette palette = GetParam().palette();
    for (const auto& [resource, mode, role] : cases) {
        const QImage picture = symbolicIcon(resource).pixmap(QSize(32, 32), mode).toImage();
        ASSERT_FALSE(picture.isNull()) << resource;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (pixel.alpha() != 255)
                    continue;
                ++drawn;
                EXPECT_EQ(pixel.rgb(), palette.color(role).rgb())
                    << resource << " " << x << "," << y;
            }
        EXPECT_GT(drawn, 20) << resource;
    }
}

// The main display's mark: a disc with the letter cut out, so that the letter still shows when
// the disc takes the highlighted text colour.
TEST_P(Themes, TheMainDisplaysMarkKeepsItsLetterOnAHighlightedRow) {
    const QImage picture =
        symbolicIcon(":/icons/m.circle.fill.svg").pixmap(QSize(32, 32), QIcon::Selected).toImage();
    EXPECT_EQ(picture.pixelColor(9, 16).alpha(), 0) << "the letter's left stroke";
    EXPECT_EQ(picture.pixelColor(16, 27).alpha(), 255) << "the disc below the letter";
}

// The pictures of the Shortcuts tab in each palette, for the documentation.
TEST_P(Themes, ScreenshotOfTheShortcutsTab) {
    const auto tab = shortcutsTab();
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(tab->grab().save(
        QString(ORVANE_SCREENSHOT_DIR "/shortcuts-tab-%1.png").arg(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, Themes, ::testing::ValuesIn(themes),
                         [](const auto& theme) { return std::string(theme.param.name); });

} // namespace
} // namespace orvane::app
