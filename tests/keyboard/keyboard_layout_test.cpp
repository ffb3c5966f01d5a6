// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/keyboard_layout.h"
#include "sim/input_sources.h"

#include <gtest/gtest.h>
#include <memory>

namespace orvane {
namespace {

using platform::InputSourceProperties;

// Every source built here is enabled and ASCII-capable, and it has a mode only when one is given.
InputSourceProperties source(std::string id, std::optional<std::string> mode = std::nullopt) {
    InputSourceProperties properties;
    properties.id = std::move(id);
    properties.modeID = std::move(mode);
    properties.isASCIICapable = true;
    properties.isEnabled = true;
    return properties;
}

// A layout whose letter keys type what their names say, like a US layout.
sim::KeyLayout latin() {
    sim::KeyLayout layout;
    // Entries map key codes to the text they type. Codes 36 and 53 are given "x" to show their
    // fixed text wins. Code 18 and keypad code 83 both type "1", and 47 and keypad code 65 both
    // type ".".
    layout.keys = {{0, "a"},  {1, "s"},  {6, "z"},  {12, "q"}, {18, "1"}, {27, "-"},
                   {36, "x"}, {53, "x"}, {82, "0"}, {83, "1"}, {65, "."}, {47, "."}};
    return layout;
}

// The same keys with q and z changed places, like a German layout.
sim::KeyLayout swappedQZ() {
    sim::KeyLayout layout = latin();
    // Keys are indexed by code, so after this swap code 6 types "q" and code 12 types "z".
    layout.keys[6] = "q";
    layout.keys[12] = "z";
    return layout;
}

class KeyboardLayoutTest : public ::testing::Test {
protected:
    KeyboardLayoutTest() {
        // Each of the three notifications appends its name to posted, so tests see what was posted
        // and in which order.
        for (const auto name : {selectedKeyboardInputSourceChangedNotification,
                                enabledKeyboardInputSourcesChangedNotification,
                                selectedKeyboardKeyCodesChangedNotification})
            center.addObserver(std::string(name), [this, name] { posted.emplace_back(name); });
    }

    KeyboardLayout& start() {
        // Sources are read when the layout is built, so tests add their sources before calling
        // start.
        layout = std::make_unique<KeyboardLayout>(sources, center);
        return *layout;
    }

    const KeyCodeMap* mapOf(const std::string& id) const {
        // The first mapped source with the id wins. A source with no map gives nullptr.
        for (const auto& [source, map] : layout->mappedKeyCodes())
            if (source.id == id)
                return &map;
        return nullptr;
    }

    sim::InputSources sources;
    NotificationCenter center;
    std::vector<std::string> posted;
    std::unique_ptr<KeyboardLayout> layout;
};

TEST_F(KeyboardLayoutTest, MapsEveryEnabledSourceWithLayoutData) {
    sources.addSource(source("us"), latin());
    const auto de = sources.addSource(source("de"), swappedQZ());
    // A source with no layout data is listed but gets no key map.
    sources.addSource(source("kotoeri", "roman"), std::nullopt);
    sources.setCurrentASCIICapable(de);

    start();

    ASSERT_EQ(layout->inputSources().size(), 3u);
    EXPECT_EQ(layout->inputSources()[2].id, "kotoeri");
    EXPECT_EQ(layout->inputSources()[2].modeID, "roman");
    // With no setCurrent call, the current layout source is the first one added, while the
    // ASCII-capable source is the one set.
    EXPECT_EQ(layout->currentKeyboardLayoutInputSource()->id, "us");
    EXPECT_EQ(layout->currentASCIICapableInputSource()->id, "de");
    EXPECT_EQ(layout->mappedKeyCodes().size(), 2u);
    EXPECT_EQ(mapOf("us")->at(Key::q), 12);
    EXPECT_EQ(mapOf("de")->at(Key::q), 6);
    EXPECT_EQ(mapOf("kotoeri"), nullptr);
    // Building the layout posts nothing.
    EXPECT_TRUE(posted.empty());
}

TEST_F(KeyboardLayoutTest, MapKeepsTheLowestCodeAndTellsKeypadTwinsByCode) {
    sources.addSource(source("us"), latin());
    start();
    const KeyCodeMap& map = *mapOf("us");
    EXPECT_EQ(map.at(Key::one), 18);
    EXPECT_EQ(map.at(Key::keypadOne), 83);
    EXPECT_EQ(map.at(Key::keypadZero), 82);
    EXPECT_EQ(map.at(Key::period), 47);
    EXPECT_EQ(map.at(Key::keypadDecimal), 65);
    EXPECT_EQ(map.at(Key::minus), 27);
    // Only keypad code 82 types "0", and the code tells it apart as keypadZero, so the main zero
    // key is missing.
    EXPECT_FALSE(map.contains(Key::zero));
}

TEST_F(KeyboardLayoutTest, TwoCodesThatTypeTheSameKeyLeaveItToTheLowerOne) {
    sim::KeyLayout doubled = latin();
    // Whichever code is added first, the lower code keeps the key. A special code competes by its
    // number too: the code 30 tab beats the tab key's 48, while 36 beats the return at 50.
    doubled.keys[10] = "z";  // a second z, above the first (6)
    doubled.keys[3] = "q";   // a second q, below the first (12)
    doubled.keys[50] = "\r"; // types a return, above the return key (36)
    doubled.keys[30] = "\t"; // types a tab, below the tab key (48)
    sources.addSource(source("doubled"), doubled);
    start();
    const KeyCodeMap& map = *mapOf("doubled");
    EXPECT_EQ(map.at(Key::z), 6);
    EXPECT_EQ(map.at(Key::q), 3);
    EXPECT_EQ(map.at(Key::returnKey), 36);
    EXPECT_EQ(map.at(Key::tab), 30);
}

TEST_F(KeyboardLayoutTest, SpecialCodesEnterWithTheirFixedTextWhateverTheLayoutSays) {
    sim::KeyLayout odd = latin();
    odd.keys[122] = "y"; // F1 claims to type a letter
    odd.keys[200] = "m"; // beyond the mapped codes
    sources.addSource(source("odd"), odd);
    start();
    const KeyCodeMap& map = *mapOf("odd");
    EXPECT_EQ(map.at(Key::escape), 53);
    EXPECT_EQ(map.at(Key::returnKey), 36);
    EXPECT_EQ(map.at(Key::f1), 122);
    EXPECT_EQ(map.at(Key::upArrow), 126);
    // Codes 36 and 53 are special, so their "x" is never asked.
    EXPECT_FALSE(map.contains(Key::x)) << "36 and 53 are special, so their text is not asked";
    EXPECT_FALSE(map.contains(Key::y));
    EXPECT_FALSE(map.contains(Key::m));

    // Translation is still tried beyond 127; a code the layout refuses yields nothing.
    EXPECT_EQ(layout->currentCharacter(200, {}), "m");
    EXPECT_EQ(layout->currentCharacter(300, {}), std::nullopt);
    EXPECT_EQ(layout->currentCharacter(1000, {}), std::nullopt);
    EXPECT_EQ(layout->currentCharacter(53, Modifier::shift), "Esc");
}

TEST_F(KeyboardLayoutTest, OnlyShiftAndOptionReachTheTranslation) {
    sources.addSource(source("us"), latin());
    start();
    struct Case {
        ModifierSet mask;
        ModifierSet state;
    };
    const Case cases[] = {
        {{}, {}},
        {Modifier::shift, Modifier::shift},
        {Modifier::shift | Modifier::alt, Modifier::shift | Modifier::alt},
        {Modifier::alt, Modifier::alt},
        {Modifier::super, {}},
        {Modifier::control | Modifier::super | Modifier::shift, Modifier::shift},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Only the shift and alt bits of the mask reach the translation. Super and control are
        // dropped, as the last two cases show.
        layout->currentCharacter(0, cases[i].mask);
        EXPECT_EQ(sources.translatedStates().back(), cases[i].state) << "case " << i;
    }
}

TEST_F(KeyboardLayoutTest, SwitchingLayoutsMapsEachOnlyOnItsFirstVisit) {
    const auto us = sources.addSource(source("us"), latin());
    sources.addSource(source("de"), swappedQZ());
    start();
    const int afterStart = sources.translations();
    // Enabled sources once each, the current one again: 89 codes of 128 are not special.
    EXPECT_EQ(afterStart, 3 * 89);

    const auto fr = sources.addSource(source("fr"), swappedQZ());
    sources.disableSource(fr);
    sources.setCurrent(fr);
    sources.fireSelectedChanged();
    // The disabled source fr is mapped on its first selection. Coming back to it later maps
    // nothing new, and neither does switching to the already mapped us.
    EXPECT_EQ(sources.translations(), afterStart + 89);
    sources.setCurrent(us);
    sources.fireSelectedChanged();
    sources.setCurrent(fr);
    sources.fireSelectedChanged();
    EXPECT_EQ(sources.translations(), afterStart + 89);
}

TEST_F(KeyboardLayoutTest, SelectingTheCurrentSourceAgainPostsNothingButRefreshesASCII) {
    sources.addSource(source("us"), latin());
    const auto de = sources.addSource(source("de"), swappedQZ());
    start();
    // No ASCII-capable source was set before start.
    EXPECT_FALSE(layout->currentASCIICapableInputSource());

    // Firing selection again for the same current source re-reads the ASCII-capable source without
    // posting.
    sources.setCurrentASCIICapable(de);
    sources.fireSelectedChanged();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(layout->currentASCIICapableInputSource()->id, "de");
}

TEST_F(KeyboardLayoutTest, SameIDAndModeIsTheSameSourceEvenIfReadAgain) {
    sources.addSource(source("kotoeri", "roman"), latin());
    const auto hiragana = sources.addSource(source("kotoeri", "hiragana"), latin());
    auto sameAgain = source("kotoeri", "roman");
    sameAgain.localizedName = "renamed";
    // This reading has the same id and mode, but a new name and other layout data, and it still
    // counts as the current source: nothing is posted. Hiragana differs only in mode and posts a
    // selection change. Its key map equals the current one, so no key code change is posted.
    const auto roman = sources.addSource(sameAgain, swappedQZ());
    start();

    sources.setCurrent(roman);
    sources.fireSelectedChanged();
    EXPECT_TRUE(posted.empty());

    sources.setCurrent(hiragana);
    sources.fireSelectedChanged();
    EXPECT_EQ(posted, std::vector<std::string>{"TarnwellSelectedKeyboardInputSourceChanged"});
}

TEST_F(KeyboardLayoutTest, KeyCodesChangedOnlyWhenTheMapsDiffer) {
    const auto us = sources.addSource(source("us"), latin());
    const auto usCopy = sources.addSource(source("us-extended"), latin());
    const auto de = sources.addSource(source("de"), swappedQZ());
    start();

    // us-extended has the same map as us, so only the selection is posted. de's map differs, so
    // both notifications are posted, selection first, and going back to us posts both again.
    sources.setCurrent(usCopy);
    sources.fireSelectedChanged();
    EXPECT_EQ(posted, std::vector<std::string>{"TarnwellSelectedKeyboardInputSourceChanged"});

    posted.clear();
    sources.setCurrent(de);
    sources.fireSelectedChanged();
    EXPECT_EQ(posted, (std::vector<std::string>{"TarnwellSelectedKeyboardInputSourceChanged",
                                                "TarnwellSelectedKeyboardKeyCodesChanged"}));
    EXPECT_EQ(layout->currentKeyboardLayoutInputSource()->id, "de");

    posted.clear();
    sources.setCurrent(us);
    sources.fireSelectedChanged();
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(KeyboardLayoutTest, ANewSourceWithoutLayoutDataPostsOnlyTheSelection) {
    sources.addSource(source("us"), latin());
    const auto pinyin = sources.addSource(source("pinyin"), std::nullopt);
    start();
    sources.setCurrent(pinyin);
    sources.fireSelectedChanged();
    EXPECT_EQ(posted, std::vector<std::string>{"TarnwellSelectedKeyboardInputSourceChanged"});
    EXPECT_EQ(layout->currentCharacter(0, {}), std::nullopt);
    // Without layout data even special code 122 answers nothing.
    EXPECT_EQ(layout->currentCharacter(122, {}), std::nullopt)
        << "without layout data even the special keys answer nothing";
}

TEST_F(KeyboardLayoutTest, EnabledChangeRebuildsAllMapsThenPostsOnce) {
    const auto us = sources.addSource(source("us"), latin());
    const auto de = sources.addSource(source("de"), swappedQZ());
    start();
    EXPECT_EQ(mapOf("de")->at(Key::z), 12);

    sources.disableSource(de);
    // While de is disabled, the current source's own keys change too.
    sources.setLayout(us, swappedQZ()); // the current layout's keys changed meanwhile
    // This observer runs during the post and checks that us's map was already rebuilt with z at
    // 12.
    center.addObserver(std::string(enabledKeyboardInputSourcesChangedNotification), [this] {
        EXPECT_EQ(mapOf("us")->at(Key::z), 12) << "maps are rebuilt before the post";
    });
    sources.fireEnabledChanged();

    // Only the enabled change is posted, even though us's map changed.
    EXPECT_EQ(posted, std::vector<std::string>{"TarnwellEnabledKeyboardInputSourcesChanged"});
    EXPECT_EQ(layout->inputSources().size(), 1u);
    EXPECT_EQ(mapOf("de"), nullptr);
}

TEST_F(KeyboardLayoutTest, AnUnreadableSourceListChangesNothing) {
    sources.addSource(source("us"), latin());
    sources.addSource(source("de"), swappedQZ());
    start();
    // When the list cannot be read, the old source list is kept and only the current source is
    // mapped again, yet the change is still posted.
    sources.failSourceList(true);
    sources.fireEnabledChanged();
    EXPECT_EQ(layout->inputSources().size(), 2u);
    EXPECT_EQ(layout->mappedKeyCodes().size(), 1u) << "only the current source is mapped again";
    EXPECT_EQ(posted, std::vector<std::string>{"TarnwellEnabledKeyboardInputSourcesChanged"});
}

TEST_F(KeyboardLayoutTest, ASourceWithoutIDNeverEqualsAnEarlierReading) {
    InputSourceProperties anonymous;
    anonymous.isEnabled = true;
    sources.addSource(anonymous, latin());
    start();
    const auto first = layout->currentKeyboardLayoutInputSource();
    ASSERT_TRUE(first);
    // A source without an id gets a generated 36-character one. Each reading makes a new id, so
    // refiring selection counts as a new source and posts.
    EXPECT_EQ(first->id.size(), 36u);

    sources.fireSelectedChanged();
    EXPECT_EQ(posted, std::vector<std::string>{"TarnwellSelectedKeyboardInputSourceChanged"});
    EXPECT_NE(layout->currentKeyboardLayoutInputSource()->id, first->id);
}

TEST_F(KeyboardLayoutTest, WithoutAnySourceItStartsAndAnswersNothing) {
    // With no sources, building the layout and firing both notifications leave nothing current and
    // answer no character.
    start();
    EXPECT_FALSE(layout->currentKeyboardLayoutInputSource());
    EXPECT_TRUE(layout->inputSources().empty());
    EXPECT_EQ(layout->currentCharacter(0, {}), std::nullopt);
    sources.fireSelectedChanged();
    sources.fireEnabledChanged();
    EXPECT_FALSE(layout->currentKeyboardLayoutInputSource());
}

TEST_F(KeyboardLayoutTest, StopsListeningWhenDestroyed) {
    sources.addSource(source("us"), latin());
    const auto de = sources.addSource(source("de"), swappedQZ());
    start();
    // Once the layout is destroyed, notifications fired by the sources lead to no posts.
    layout.reset();
    sources.setCurrent(de);
    sources.fireSelectedChanged();
    sources.fireEnabledChanged();
    EXPECT_TRUE(posted.empty());
}

} // namespace
} // namespace orvane
