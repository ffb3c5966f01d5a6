// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one QApplication of a widget test program, on Qt's offscreen platform. Including this
// header gives the program one. It ends before the program's exit handlers run: Qt's own
// clean-up, and the input devices its windows unregister, read statics of its libraries that may
// be gone by then.

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::testing {

class OffscreenApplication final : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[7] = "orvane";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

inline const auto* const offscreenApplication =
    ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

} // namespace orvane::testing
