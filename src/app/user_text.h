// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A text the user reads, kept apart from any toolkit: its English source is the key under which
// the view looks up its translation, and argument fills its "%1" (a number, or another program's
// words such as SQLite's reason). The keys are written through textKey, which lupdate collects
// into the translation template as it collects QT_TRANSLATE_NOOP.

#include <string>

namespace orvane::app {

struct UserText {
    std::string key;
    std::string argument;

    bool empty() const { return key.empty(); }
    bool operator==(const UserText&) const = default;
};

// The translation contexts of the recorder's texts and of the tray menu's, as textKey names them,
// for looking up text keys. A call of translate with a fixed text writes its context out: lupdate
// collects only texts whose context is written as a literal.
inline constexpr const char* recorderTexts = "ShortcutRecorder";
inline constexpr const char* menuTexts = "Menu";

constexpr const char* textKey(const char* /*context*/, const char* source) {
    return source;
}

} // namespace orvane::app
