// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The key of a key hint goes to the hosts under its X keysym name; modifiers and keys that Qt
// already names in words stay as they are.

#include "app/exported_menu.h"

#include <gtest/gtest.h>

namespace orvane::app {
namespace {

TEST(KeysymName, ASingleCharacterKeyGoesByItsKeysymName) {
    const std::vector<std::pair<QString, QString>> cases{
        {",", "comma"},         {".", "period"},  {"/", "slash"},
        {";", "semicolon"},     {"Q", "Q"},       {"1", "1"},
        {"Control", "Control"}, {"plus", "plus"}, {"F1", "F1"},
        {"Ä", "Adiaeresis"},    {"", ""},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(keysymName(key), name) << key.toStdString();
}

} // namespace
} // namespace orvane::app
