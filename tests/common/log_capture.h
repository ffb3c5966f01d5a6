// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/log.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::testing {

// Keeps every record of every channel while it is installed; the previous sink comes back when
// it goes out of scope.
class LogCapture {
public:
    explicit LogCapture(log::Level lowest = log::Level::debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<log::Record> records() const;
    // The texts of the records of one category, in order.
    std::vector<std::string> texts(const std::string& category) const;
    void clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<log::Sink> previous_;
};

} // namespace orvane::testing
