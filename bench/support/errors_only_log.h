// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Keeps a benchmark's output to its numbers: while the value lives, only the core's errors reach
// the log (the core notes at the info level every application it cannot observe, for example).

#include "support/log.h"

#include <memory>
#include <utility>

namespace orvane::bench {

class ErrorsOnlyLog {
public:
    ErrorsOnlyLog() { log::setSink(std::make_shared<Filter>(log::makeDefaultSink())); }
    ~ErrorsOnlyLog() { log::setSink(nullptr); }
    ErrorsOnlyLog(const ErrorsOnlyLog&) = delete;
    ErrorsOnlyLog& operator=(const ErrorsOnlyLog&) = delete;

private:
    class Filter : public log::Sink {
    public:
        explicit Filter(std::shared_ptr<log::Sink> next) : next_(std::move(next)) {}
        bool enabled(std::string_view category, log::Level level) const override {
            return level == log::Level::error && next_->enabled(category, level);
        }
        void write(const log::Record& record) override { next_->write(record); }

    private:
        std::shared_ptr<log::Sink> next_;
    };
};

} // namespace orvane::bench
