// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/keyboard.h"
#include "sim/input_sources.h"
#include "sim/sim_platform.h"
#include "support/shared_instance.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

platform::InputSourceProperties enabledSource(std::string id) {
    platform::InputSourceProperties properties;
    properties.id = std::move(id);
    properties.isEnabled = true;
    return properties;
}

class OKeyboardTest : public ::testing::Test {
protected:
    OKeyboardTest() {
        sim::KeyLayout layout;
        layout.keys = {{0, "a"},       {1, "\u00DF"}, {2, "\u00E9"},  {3, "e\u0301"},
                       {4, "1"},       {5, "-"},      {6, "\u00C4"},  {7, "ab"},
                       {8, ""},        {9, "\u01C5"}, {11, "\u03C3"}, {12, "\uFB01"},
                       {13, "\u0149"}, {14, "\u0434"}};
        layout.modified = {{{0, Modifier::alt}, "\u00E5"}, {{0, Modifier::shift}, "A"}};
        sources.addSource(enabledSource("test"), layout);
        keyboard = std::make_unique<OKeyboard>(sources, center);
    }

    sim::InputSources sources;
    NotificationCenter center;
    std::unique_ptr<OKeyboard> keyboard;
};

TEST_F(OKeyboardTest, ALowerCaseCharacterShowsAsItsCapitalWhenThatIsOneCharacter) {
    struct Case {
        std::uint16_t keyCode;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {0, "A"},
        {1, "\u00DF"},  // the sharp s has no single capital: it stays as its key cap shows it
        {2, "\u00C9"},  // é
        {3, "E\u0301"}, // e with a combining accent is still one character
        {4, "1"},       // digits and punctuation pass unchanged
        {5, "-"},
        {6, "\u00C4"},  // already a capital
        {7, "ab"},      // more than one character
        {8, ""},        // a key that types nothing
        {9, "\u01C5"},  // a title-case letter is not lower case
        {11, "\u03A3"}, // σ
        {12, "\uFB01"}, // the fi ligature: its capital is two letters
        {13, "\u0149"}, // ŉ: the same
        {14, "\u0414"}, // д
        {36, "Return"}, // special keys keep their fixed names
        {53, "Esc"},
        {122, "F1"},
        {127, std::nullopt},  // a code the layout cannot translate
        {1000, std::nullopt}, // no key
        {65535, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyboard->character(c.keyCode, 0), c.expected) << c.keyCode;
}

TEST_F(OKeyboardTest, ModifiersChangeTheTextOnlyThroughShiftAndOption) {
    EXPECT_EQ(keyboard->character(0, modifierFlag::shift), "A");
    EXPECT_EQ(keyboard->character(0, modifierFlag::option), "\u00C5");
    EXPECT_EQ(keyboard->character(0, modifierFlag::command), keyboard->character(0, 0));
    EXPECT_EQ(keyboard->character(0, modifierFlag::control | modifierFlag::capsLock), "A");
    EXPECT_EQ(keyboard->character(122, modifierFlag::shift | modifierFlag::option), "F1");
}

TEST(OKeyboardShared, IsOneInstanceOverTheInstalledInputSources) {
    sim::InputSources sources;
    sim::KeyLayout azerty;
    azerty.keys = {{0, "q"}};
    sources.addSource(enabledSource("fr"), azerty);
    sim::SimPlatform sim;
    sim.platform.inputSources = &sources;
    platform::install(&sim.platform);

    OKeyboard& keyboard = OKeyboard::shared();
    EXPECT_EQ(&keyboard, &OKeyboard::shared());
    EXPECT_EQ(keyboard.character(0, 0), "Q");
    // The keyboard stops observing the sources before they go, as at the program's exit.
    endSharedInstances();
    platform::install(nullptr);
}

} // namespace
} // namespace orvane
