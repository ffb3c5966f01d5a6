// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "log_capture.h"

namespace orvane::testing {

// This sink keeps a copy of every record that passes the level filter. A mutex guards the list, so
// write, records and clear may run on different threads.
class LogCapture::Sink final : public log::Sink {
public:
    explicit Sink(log::Level lowest) : lowest_(lowest) {}
    // The category is ignored here; records are filtered by level alone.
    bool enabled(std::string_view, log::Level level) const override { return level >= lowest_; }
    void write(const log::Record& record) override {
        std::lock_guard lock(mutex_);
        records_.push_back(record);
    }
    // This returns a copy taken under the lock, so callers can read it without holding the mutex.
    std::vector<log::Record> records() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    log::Level lowest_;
    mutable std::mutex mutex_;
    std::vector<log::Record> records_;
};

// The sink that was active is saved before this one is installed, and the destructor puts it back.
// Nested captures therefore unwind in reverse order.
LogCapture::LogCapture(log::Level lowest)
    : sink_(std::make_shared<Sink>(lowest)), previous_(log::currentSink()) {
    log::setSink(sink_);
}

LogCapture::~LogCapture() {
    log::setSink(previous_);
}

std::vector<log::Record> LogCapture::records() const {
    return sink_->records();
}

std::vector<std::string> LogCapture::texts(const std::string& category) const {
    std::vector<std::string> texts;
    for (const auto& record : sink_->records())
        if (record.category == category)
            texts.push_back(record.text);
    return texts;
}

void LogCapture::clear() {
    sink_->clear();
}

} // namespace orvane::testing
