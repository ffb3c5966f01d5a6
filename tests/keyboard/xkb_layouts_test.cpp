// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Real layouts compiled by xkbcommon from their names; no X server is involved.

#include "keyboard/keyboard.h"
#include "keyboard/x_key_codes.h"
#include "keyboard/xkb_input_sources.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace orvane {
namespace {

// Builds rule names for the evdev rules and the pc105 model, with an empty last field; the layout
// may be a comma list such as "us,fr", which the later tests use to get one enabled source per
// layout.
XkbRuleNames evdevNames(std::string layout, std::string variant = {}) {
    return {"evdev", "pc105", std::move(layout), std::move(variant), ""};
}

// Counts what the input sources tell their observers, in order.
struct RecordingObserver final : platform::InputSourceObserver {
    // Each callback appends one word, so the vector keeps both which notifications came and their
    // order.
    void selectedKeyboardInputSourceChanged() override { heard.push_back("selected"); }
    void enabledKeyboardInputSourcesChanged() override { heard.push_back("enabled"); }
    std::vector<std::string> heard;
};

// One parameter row: the layout name compiled into a fresh keymap, the key code and modifier flags
// passed to character(), and the text expected back, or nullopt when nothing is shown.
struct Shown {
    std::string layout;
    std::uint16_t keyCode;
    ModifierFlags flags;
    std::optional<std::string> expected;
};

// Lets gtest name a failing row by its layout, code and flags in hex instead of dumping the
// struct's bytes.
void PrintTo(const Shown& s, std::ostream* out) {
    *out << s.layout << " code " << s.keyCode << " flags " << std::hex << s.flags;
}

class XkbLayoutCharacter : public ::testing::TestWithParam<Shown> {};

// Every row builds its own sources, notification center and keyboard from its layout name, so no
// row depends on a keymap or selection left by another.
TEST_P(XkbLayoutCharacter, ShowsTheKeyCapText) {
    const auto& c = GetParam();
    XkbInputSources sources(evdevNames(c.layout));
    NotificationCenter center;
    const OKeyboard keyboard(sources, center);
    EXPECT_EQ(keyboard.character(c.keyCode, c.flags), c.expected);
}

// Letters come back as capitals whatever the layout; shift, command and caps lock do not change
// the shown capital, and the fr and de rows show the same key code giving another letter.
INSTANTIATE_TEST_SUITE_P(Letters, XkbLayoutCharacter,
                         ::testing::Values(Shown{"us", 0, 0, "A"},
                                           Shown{"us", 0, modifierFlag::shift, "A"},
                                           Shown{"us", 0, modifierFlag::command, "A"},
                                           Shown{"us", 6, 0, "Z"},
                                           Shown{"fr", 0, 0, "Q"}, // AZERTY: the A position types q
                                           Shown{"fr", 12, 0, "A"}, Shown{"de", 6, 0, "Y"},
                                           Shown{"ru", 0, 0, "\u0424"},                    // ф
                                           Shown{"ru", 12, modifierFlag::shift, "\u0419"}, // Й
                                           Shown{"us", 0, modifierFlag::capsLock, "A"}));

// Option reaches the layout's third level, and a lower-case letter found there is capitalised like
// a plain one, so pl gives Ą with or without shift; us has no third level on that key and falls
// back to the first.
INSTANTIATE_TEST_SUITE_P(
    ThirdLevel, XkbLayoutCharacter,
    ::testing::Values(Shown{"de", 12, modifierFlag::option, "@"},
                      Shown{"de", 14, modifierFlag::option, "\u20AC"},
                      Shown{"fr", 14, modifierFlag::option, "\u20AC"},
                      Shown{"pl", 0, modifierFlag::option, "\u0104"}, // ą becomes Ą
                      Shown{"pl", 0, modifierFlag::option | modifierFlag::shift, "\u0104"},
                      Shown{"us", 0, modifierFlag::option,
                            "A"})); // no third level: the plain letter

// Digits and punctuation pass unchanged, shift picks the shifted symbol, fr shows the symbol on
// the 1 key's plain level, ru keeps ASCII digits, and the keypad row assumes NumLock is on.
INSTANTIATE_TEST_SUITE_P(
    DigitsAndPunctuation, XkbLayoutCharacter,
    ::testing::Values(Shown{"us", 18, 0, "1"}, Shown{"us", 29, 0, "0"}, Shown{"us", 27, 0, "-"},
                      Shown{"us", 44, 0, "/"}, Shown{"us", 47, 0, "."}, Shown{"us", 41, 0, ";"},
                      Shown{"us", 18, modifierFlag::shift, "!"}, Shown{"fr", 18, 0, "&"},
                      Shown{"ru", 18, 0, "1"}, Shown{"us", 83, 0, "1"}, // keypad, NumLock on
                      Shown{"de", 27, 0, "\u00DF"})); // ß, as its key cap shows it

// A dead key is shown by its spacing accent rather than as a key that types nothing.
INSTANTIATE_TEST_SUITE_P(DeadKeysShowTheirAccent, XkbLayoutCharacter,
                         ::testing::Values(Shown{"de", 50, 0, "^"},      // the key left of 1
                                           Shown{"de", 24, 0, "\u00B4"}, // acute
                                           Shown{"de", 24, modifierFlag::shift, "`"},
                                           Shown{"fr", 33, 0, "^"}));

// Return, Esc, F1 and the arrow keep fixed names under every layout and every modifier tried here.
INSTANTIATE_TEST_SUITE_P(SpecialKeysWhateverTheLayout, XkbLayoutCharacter,
                         ::testing::Values(Shown{"us", 36, 0, "Return"},
                                           Shown{"ru", 36, modifierFlag::shift, "Return"},
                                           Shown{"de", 53, modifierFlag::option, "Esc"},
                                           Shown{"fr", 53, 0, "Esc"}, Shown{"ru", 122, 0, "F1"},
                                           Shown{"de", 122, modifierFlag::shift, "F1"},
                                           Shown{"us", 123, 0, "\u2190"}));

// Codes with no entry in the key table, whether gaps below 128 or anything at 128 and above up to
// the top of the uint16 range, answer nullopt.
INSTANTIATE_TEST_SUITE_P(
    NothingToShow, XkbLayoutCharacter,
    ::testing::Values(Shown{"us", 52, 0, std::nullopt}, Shown{"us", 63, 0, std::nullopt},
                      Shown{"de", 127, 0, std::nullopt}, Shown{"us", 128, 0, std::nullopt},
                      Shown{"us", 1000, 0, std::nullopt}, Shown{"fr", 65535, 0, std::nullopt}));

// With four layouts in one keymap, mappedKeyCodes yields one map per enabled source; keying them
// by id lets each layout be read by name below.
TEST(XkbLayouts, KeyCodeMapsFollowEachLayout) {
    XkbInputSources sources(evdevNames("us,fr,de,ru"));
    NotificationCenter center;
    const KeyboardLayout layout(sources, center);
    std::map<std::string, KeyCodeMap> maps;
    for (const auto& [source, map] : layout.mappedKeyCodes())
        maps[source.id] = map;
    ASSERT_EQ(maps.size(), 4u);

    // The same Key lands on different codes per layout: us and fr swap the codes of a and q,
    // matching the AZERTY row above.
    EXPECT_EQ(maps["us"].at(Key::a), 0);
    EXPECT_EQ(maps["us"].at(Key::q), 12);
    EXPECT_EQ(maps["fr"].at(Key::a), 12);
    EXPECT_EQ(maps["fr"].at(Key::q), 0);
    EXPECT_EQ(maps["de"].at(Key::z), 16);
    EXPECT_EQ(maps["de"].at(Key::one), 18);
    EXPECT_EQ(maps["de"].at(Key::caret), 50) << "the dead circumflex is recognised by its accent";
    EXPECT_EQ(maps["us"].at(Key::keypadOne), 83);
    EXPECT_EQ(maps["us"].at(Key::keypadDecimal), 65);
    EXPECT_EQ(maps["us"].at(Key::escape), 53);
    // ru has no Latin a, so its map has no entry for it at all, while digits and F1 are still
    // mapped.
    EXPECT_FALSE(maps["ru"].contains(Key::a));
    EXPECT_EQ(maps["ru"].at(Key::two), 19);
    EXPECT_EQ(maps["ru"].at(Key::f1), 122);
}

// The variant list aligns with the layouts by position, so only de takes nodeadkeys; its id gains
// the variant in parentheses and its name comes from the layout's description.
TEST(XkbLayouts, EveryLayoutOfTheKeymapIsAnEnabledSource) {
    XkbInputSources sources(evdevNames("us,de,ru", ",nodeadkeys,"));
    const auto enabled = sources.enabledInputSources();
    ASSERT_TRUE(enabled);
    ASSERT_EQ(enabled->size(), 3u);
    EXPECT_EQ((*enabled)[0].id, "us");
    EXPECT_EQ((*enabled)[1].id, "de(nodeadkeys)");
    EXPECT_EQ((*enabled)[1].localizedName, "German (no dead keys)");
    EXPECT_EQ((*enabled)[2].id, "ru");
    // ru is the only one of the three that cannot type ASCII; the first layout starts selected.
    EXPECT_TRUE((*enabled)[0].isASCIICapable);
    EXPECT_TRUE((*enabled)[1].isASCIICapable);
    EXPECT_FALSE((*enabled)[2].isASCIICapable);
    EXPECT_TRUE((*enabled)[0].isSelected);
    EXPECT_FALSE((*enabled)[2].isSelected);

    // The subscription is reset at the end so the sources stop calling the observer before it goes
    // out of scope.
    RecordingObserver observer;
    auto observing = sources.addObserver(observer);
    // Selecting another layout leaves the enabled set as it was, so only "selected" is heard.
    sources.selectLayout(2);
    EXPECT_EQ(observer.heard, std::vector<std::string>{"selected"});
    EXPECT_EQ(sources.currentKeyboardLayoutInputSource()->id, "ru");
    // The ASCII-capable source stays us while ru is current, since ru cannot type ASCII.
    EXPECT_EQ(sources.currentASCIICapableKeyboardInputSource()->id, "us");
    // With three layouts, index 4 lands on 4 mod 3 = 1, which is the German source.
    sources.selectLayout(4); // past the last layout: wraps like an XKB group
    EXPECT_EQ(sources.currentKeyboardLayoutInputSource()->id, "de(nodeadkeys)");
    observing.reset();
}

// setKeymap compares the new names with the current ones and notifies only on a change.
TEST(XkbLayouts, ANewKeymapIsAnnouncedOnlyWhenItDiffers) {
    XkbInputSources sources(evdevNames("us,de"));
    RecordingObserver observer;
    auto observing = sources.addObserver(observer);

    // Identical names: nothing is heard.
    sources.setKeymap(makeXkbKeymap(sources.context(), evdevNames("us,de")), evdevNames("us,de"));
    EXPECT_TRUE(observer.heard.empty());

    // The first layout stays us, so the selection is unchanged and only "enabled" is heard.
    sources.setKeymap(makeXkbKeymap(sources.context(), evdevNames("us,fr")), evdevNames("us,fr"));
    EXPECT_EQ(observer.heard, std::vector<std::string>{"enabled"});

    observer.heard.clear();
    // ru alone replaces the selected layout as well, and "selected" is heard before "enabled".
    sources.setKeymap(makeXkbKeymap(sources.context(), evdevNames("ru")), evdevNames("ru"));
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"selected", "enabled"}));
    observing.reset();
}

TEST(XkbLayouts, LayoutDataIsLookedUpInTheKeymapOfTheMoment) {
    XkbInputSources sources(evdevNames("us,de"));
    // The de source's reference is taken while de is still the second layout.
    const auto de = sources.enabledInputSources()->at(1);
    const auto heldData = sources.unicodeKeyLayoutData(de.reference);
    ASSERT_TRUE(heldData);

    sources.setKeymap(makeXkbKeymap(sources.context(), evdevNames("fr")), evdevNames("fr"));
    // Once the keymap holds only fr, the old reference no longer resolves.
    EXPECT_EQ(sources.unicodeKeyLayoutData(de.reference), nullptr);
    // Data handed out earlier keeps its own keymap alive and still answers.
    EXPECT_EQ(heldData->translate(6, {}), "y");
}

TEST(XkbLayouts, LayoutChangesReachTheKeyboardLayout) {
    XkbInputSources sources(evdevNames("us,de"));
    NotificationCenter center;
    std::vector<std::string> posted;
    // Records each notification the keyboard's machinery posts to the center, in posting order.
    for (const auto name : {selectedKeyboardInputSourceChangedNotification,
                            enabledKeyboardInputSourcesChangedNotification,
                            selectedKeyboardKeyCodesChangedNotification})
        center.addObserver(std::string(name), [&posted, name] { posted.emplace_back(name); });
    const OKeyboard keyboard(sources, center);

    // Selecting de posts the selected-source and key-codes changes but no enabled-sources change,
    // and code 6 now shows Y where us shows Z.
    sources.selectLayout(1);
    EXPECT_EQ(keyboard.character(6, 0), "Y");
    EXPECT_EQ(posted, (std::vector<std::string>{"TarnwellSelectedKeyboardInputSourceChanged",
                                                "TarnwellSelectedKeyboardKeyCodesChanged"}));

    posted.clear();
    // Replacing the keymap makes the keyboard answer from fr; only the last posted name is
    // checked.
    sources.setKeymap(makeXkbKeymap(sources.context(), evdevNames("fr")), evdevNames("fr"));
    EXPECT_EQ(keyboard.character(0, 0), "Q");
    EXPECT_EQ(posted.back(), "TarnwellEnabledKeyboardInputSourcesChanged");
}

TEST(XkbLayouts, WithoutAKeymapNothingIsAnswered) {
    // Default-constructed sources hold no keymap, so even a fixed-name key such as Return answers
    // nullopt, and the enabled list is present but empty.
    XkbInputSources sources;
    NotificationCenter center;
    const OKeyboard keyboard(sources, center);
    EXPECT_EQ(keyboard.character(0, 0), std::nullopt);
    EXPECT_EQ(keyboard.character(36, 0), std::nullopt);
    EXPECT_TRUE(sources.enabledInputSources()->empty());

    // A layout name that cannot be compiled leaves no current source.
    XkbInputSources unknown(evdevNames("no-such-layout"));
    EXPECT_FALSE(unknown.currentKeyboardLayoutInputSource());
}

// Empty rule names take their layout from XKB_DEFAULT_LAYOUT, or us when it is unset; the variable
// is restored afterwards so later tests see the environment as it was.
TEST(XkbLayouts, EmptyNamesTakeTheDefaultLayout) {
    const char* saved = std::getenv("XKB_DEFAULT_LAYOUT");
    // The value is copied because the pointer getenv returns may be overwritten by the later
    // setenv and unsetenv calls.
    const std::string previous = saved ? saved : "";
    ::setenv("XKB_DEFAULT_LAYOUT", "de", 1);
    // The keymap is compiled in the constructor, so the variable only matters while each object is
    // built.
    XkbInputSources german{XkbRuleNames{}};
    ::unsetenv("XKB_DEFAULT_LAYOUT");
    XkbInputSources plain{XkbRuleNames{}};
    if (saved)
        ::setenv("XKB_DEFAULT_LAYOUT", previous.c_str(), 1);

    EXPECT_EQ(german.currentKeyboardLayoutInputSource()->id, "de");
    EXPECT_EQ(plain.currentKeyboardLayoutInputSource()->id, "us");
}

// For every code below 128, a key name exists exactly when the fixed table gives an X key code,
// and looking the name up in an evdev keymap must give the same code as the table.
TEST(XKeyCodes, EvdevTableAgreesWithTheKeyNames) {
    XkbInputSources sources(evdevNames("us"));
    const XkbKeymapPtr keymap = makeXkbKeymap(sources.context(), evdevNames("us"));
    int named = 0;
    for (std::uint16_t code = 0; code < 128; ++code) {
        const auto name = xkbKeyNameForVirtualKey(code);
        EXPECT_EQ(name.has_value(), xKeyCodeForVirtualKey(code).has_value()) << code;
        if (!name)
            continue;
        ++named;
        EXPECT_EQ(xKeyCodeForVirtualKey(code, keymap.get()), xKeyCodeForVirtualKey(code))
            << code << " " << *name;
    }
    // 119 named codes leaves 128 − 119 = 9 codes below 128 with no key.
    EXPECT_EQ(named, 119);
    EXPECT_EQ(xKeyCodeForVirtualKey(0), 38u);
    EXPECT_EQ(xKeyCodeForVirtualKey(123), 113u);
}

// A recorded key must be the key its hot key grabs: every key of the table maps back to its own
// virtual key code, with and without a keymap.
TEST(XKeyCodes, EveryKeyOfTheTableMapsBackToItsVirtualKeyCode) {
    XkbInputSources sources(evdevNames("us"));
    const XkbKeymapPtr keymap = makeXkbKeymap(sources.context(), evdevNames("us"));
    ASSERT_TRUE(keymap);
    // Both paths are checked: the keymap lookup by name, and the fixed table with a null keymap.
    for (std::uint16_t code = 0; code < 128; ++code) {
        if (const auto xKey = xKeyCodeForVirtualKey(code, keymap.get())) {
            EXPECT_EQ(virtualKeyForXKeyCode(*xKey, keymap.get()), code) << code;
        }
        if (const auto xKey = xKeyCodeForVirtualKey(code)) {
            EXPECT_EQ(virtualKeyForXKeyCode(*xKey, nullptr), code) << code;
        }
    }
    // Without a keymap the reverse lookup uses the table alone; 255 is no key of the us keymap.
    EXPECT_EQ(virtualKeyForXKeyCode(45, nullptr), 40u) << "K";
    EXPECT_EQ(virtualKeyForXKeyCode(255, keymap.get()), std::nullopt);
}

// Every such code answers nullopt from the table, from the name lookup and from the keymap lookup
// given a null keymap.
TEST(XKeyCodes, OutOfRangeCodesHaveNoKey) {
    for (const std::uint16_t code :
         std::initializer_list<std::uint16_t>{52, 63, 127, 128, 1000, 65535}) {
        EXPECT_EQ(xKeyCodeForVirtualKey(code), std::nullopt) << code;
        EXPECT_EQ(xkbKeyNameForVirtualKey(code), std::nullopt) << code;
        EXPECT_EQ(xKeyCodeForVirtualKey(code, nullptr), std::nullopt) << code;
    }
}

TEST(XKeyCodes, KeymapsWithOtherKeyCodesFindKeysByName) {
    // Xorg's older keyboard drivers number keys differently from evdev.
    const XkbRuleNames oldNames{"base", "pc105", "us", "", ""};
    XkbInputSources sources(evdevNames("us"));
    // The keymap is built with the base rules while the sources still hold their evdev keymap.
    const XkbKeymapPtr keymap = makeXkbKeymap(sources.context(), oldNames);
    ASSERT_TRUE(keymap);
    // Found by name in this keymap, code 123 is X key 100 instead of the table's 113, while code 0
    // stays 38.
    EXPECT_EQ(xKeyCodeForVirtualKey(123, keymap.get()), 100u); // the left arrow
    EXPECT_EQ(xKeyCodeForVirtualKey(0, keymap.get()), 38u);

    // And back, as the recorder reads the key of a key event: the left arrow is 123 again.
    EXPECT_EQ(virtualKeyForXKeyCode(100, keymap.get()), 123u);
    EXPECT_NE(virtualKeyForXKeyCode(100, nullptr), 123u) << "100 is another key under evdev";

    // Once the non-evdev keymap is installed, the keyboard still translates by key name, so the
    // letter and keypad rows give the same text as under evdev.
    sources.setKeymap(keymap, oldNames);
    NotificationCenter center;
    const OKeyboard keyboard(sources, center);
    EXPECT_EQ(keyboard.character(0, 0), "A");
    EXPECT_EQ(keyboard.character(83, 0), "1");
}

} // namespace
} // namespace orvane
