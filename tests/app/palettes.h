// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A light palette and a dark one, as desktop themes hand them to Qt, for the tests of what the
// windows look like in each.

#include <QColor>
#include <QPalette>

namespace orvane::app {

inline QPalette lightPalette() {
    return QPalette(QColor("#efefef"));
}

// A dark palette as dark themes (qt6ct's "darker", Breeze Dark) hand it out; its highlight is a
// dark blue, as the one the recorder once drew its text in.
inline QPalette darkPalette() {
    QPalette dark(QColor("#4d555a"), QColor("#4d555a"));
    dark.setColor(QPalette::WindowText, QColor("#eff0f1"));
    dark.setColor(QPalette::Text, QColor("#eff0f1"));
    dark.setColor(QPalette::ButtonText, QColor("#eff0f1"));
    dark.setColor(QPalette::Base, QColor("#31363b"));
    dark.setColor(QPalette::AlternateBase, QColor("#3b4045"));
    dark.setColor(QPalette::Highlight, QColor("#12608a"));
    dark.setColor(QPalette::HighlightedText, QColor("#fcfcfc"));
    dark.setColor(QPalette::PlaceholderText, QColor("#a0a4a8"));
    dark.setColor(QPalette::Mid, QColor("#3a3f44"));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor("#7f8c8d"));
    return dark;
}

} // namespace orvane::app
