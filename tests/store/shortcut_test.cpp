// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/shortcut.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(OrvaneShortcut, ExactlyTheRawValuesZeroToSixNameAnAction) {
    // Each raw value from 0 to 6 must round-trip through rawValue and sit at its own index in
    // allOrvaneShortcuts, so the array is ordered by raw value.
    for (std::int64_t raw = 0; raw <= 6; ++raw) {
        const auto action = orvaneShortcutFromRaw(raw);
        ASSERT_TRUE(action) << raw;
        EXPECT_EQ(rawValue(*action), raw);
        EXPECT_EQ(allOrvaneShortcuts[static_cast<std::size_t>(raw)], *action);
    }
    // Values just past the range, far beyond it and negative all give no action.
    for (const std::int64_t raw : {7, 42, 1000, -1})
        EXPECT_FALSE(orvaneShortcutFromRaw(raw)) << raw;
    // The last entry, the one at index 6, is none.
    EXPECT_EQ(allOrvaneShortcuts.back(), OrvaneShortcut::none);
}

TEST(AppShortcutSendable, ModifierFlagsAreTheUnionOfTheSetModifiers) {
    struct Case {
        bool command, option, control, shift;
        ModifierFlags flags;
    };
    // Command with shift gives 0x120000 and option with control gives 0xC0000; these share no bit
    // and together make the all-set 0x1E0000, so each modifier adds its own bits.
    const Case cases[] = {
        {false, false, false, false, 0},
        {true, true, true, true, 0x1E0000},
        {true, false, false, true, 0x120000},
        {false, true, true, false, 0xC0000},
    };
    for (const auto& c : cases) {
        AppShortcutSendable copy;
        copy.useCommand = c.command;
        copy.useOption = c.option;
        copy.useControl = c.control;
        copy.useShift = c.shift;
        // The key is fixed at 40 in every case so only the modifiers vary.
        copy.keyCode = 40;
        EXPECT_EQ(copy.modifierFlags(), c.flags);
    }
}

TEST(AppShortcutSendable, HoldsAShortcutOnlyWithAModifierAndAKey) {
    AppShortcutSendable fresh;
    EXPECT_FALSE(fresh.holdsShortcut());

    AppShortcutSendable shiftWithoutKey;
    shiftWithoutKey.useShift = true;
    EXPECT_FALSE(shiftWithoutKey.holdsShortcut());

    AppShortcutSendable keyWithoutModifier;
    // Zero counts as a real key here, apart from the unassigned code, so this copy has a key but
    // no modifier.
    keyWithoutModifier.keyCode = 0;
    EXPECT_FALSE(keyWithoutModifier.holdsShortcut());

    // Adding control alone to the copy with key 0 is enough; either half missing fails.
    AppShortcutSendable assigned = keyWithoutModifier;
    assigned.useControl = true;
    EXPECT_TRUE(assigned.holdsShortcut());
}

TEST(AppShortcut, ANewRowHasItsSignaturesCodeAndNoShortcut) {
    const auto row = newAppShortcut(OrvaneShortcut::moveRecentAppsToNextDisplay, "QZab");
    EXPECT_EQ(row.shortcutName, OrvaneShortcut::moveRecentAppsToNextDisplay);
    EXPECT_EQ(row.hotkeySignature, "QZab");
    // sigIG packs the signature's characters high byte first: Q 0x51, Z 0x5A, a 0x61, b 0x62 give
    // 0x515A6162.
    EXPECT_EQ(row.sigIG, 0x515A6162u);
    EXPECT_EQ(row.modifierFlags(), 0u);
    EXPECT_EQ(row.keyCode, unassignedKeyCode);
    EXPECT_FALSE(row.holdsShortcut());
}

TEST(AppShortcut, RowsAreTheSameRowExactlyWhenTheirIdentifiersAgree) {
    auto row = newAppShortcut(OrvaneShortcut::moveAppWindowsToNextDisplay, "QZab");
    row.persistentIdentifier = {3};
    AppShortcut sameRowEdited = row;
    sameRowEdited.useCommand = true;
    sameRowEdited.keyCode = 40;
    AppShortcut otherRowAlike = row;
    otherRowAlike.persistentIdentifier = {4};

    // Equality follows persistentIdentifier only: edited modifiers and key keep rows equal, and an
    // otherwise identical row with another identifier differs.
    EXPECT_EQ(row, sameRowEdited);
    EXPECT_NE(row, otherRowAlike);
}

TEST(AppShortcut, ItsCopyCarriesEveryFieldAndTheIdentifier) {
    auto row = newAppShortcut(OrvaneShortcut::moveRecentAppsToPreviousDisplay, "QZx7");
    row.persistentIdentifier = {9};
    row.useCommand = true;
    row.useControl = true;
    row.keyCode = 12;

    // sendable() carries the identifier along with every field; 0x515A7837 is Q, Z, x and 7 packed
    // high byte first.
    const AppShortcutSendable copy = row.sendable();
    EXPECT_EQ(copy.persistentIdentifier, PersistentIdentifier{9});
    EXPECT_EQ(copy.shortcutName, OrvaneShortcut::moveRecentAppsToPreviousDisplay);
    EXPECT_EQ(copy.hotkeySignature, "QZx7");
    EXPECT_EQ(copy.sigIG, 0x515A7837u);
    EXPECT_TRUE(copy.useCommand);
    EXPECT_FALSE(copy.useOption);
    EXPECT_TRUE(copy.useControl);
    EXPECT_FALSE(copy.useShift);
    EXPECT_EQ(copy.keyCode, 12);
    EXPECT_EQ(copy.modifierFlags(), modifierFlag::command | modifierFlag::control);
}

} // namespace
} // namespace orvane
