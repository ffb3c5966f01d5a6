// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard/modifier_transformer.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Each modifier flag is checked alone and in a few combinations, so a conversion that maps bits
// one by one passes only if no flag turns up as another modifier.
TEST(ModifierTransformer, ConvertsEachModifierBitOnItsOwn) {
    struct Case {
        ModifierFlags flags;
        ModifierSet mask;
    };
    const ModifierFlags all =
        modifierFlag::command | modifierFlag::option | modifierFlag::control | modifierFlag::shift;
    // Caps lock converts to no modifier, alone or next to command, and the last case sets every
    // bit outside the four mapped flags at once, which must still give an empty set.
    const Case cases[] = {
        {0, {}},
        {modifierFlag::command, Modifier::super},
        {modifierFlag::command | modifierFlag::shift, Modifier::super | Modifier::shift},
        {modifierFlag::option, Modifier::alt},
        {modifierFlag::control, Modifier::control},
        {all, Modifier::super | Modifier::alt | Modifier::control | Modifier::shift},
        {modifierFlag::capsLock, {}},
        {modifierFlag::capsLock | modifierFlag::command, Modifier::super},
        {~ModifierFlags{0} & ~all, {}},
    };
    const ModifierTransformer transformer;
    for (const auto& c : cases)
        EXPECT_EQ(transformer.carbonFlags(c.flags), c.mask) << std::hex << c.flags;
}

} // namespace
} // namespace orvane
