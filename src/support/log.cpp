// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <syslog.h>
#include <systemd/sd-journal.h>

namespace orvane::log {
namespace {

// An unset variable, an empty one, or "0" leaves debug lines off. Any other value turns them on.
bool debugWanted() {
    const char* value = std::getenv("ORVANE_DEBUG");
    return value && *value && std::string_view(value) != "0";
}

std::string_view levelName(Level level) {
    switch (level) {
    case Level::debug:
        return "debug";
    case Level::info:
        return "info";
    case Level::error:
        return "error";
    }
    // Reached only for a value outside the three named levels.
    return "info";
}

class JournalSink final : public Sink {
public:
    bool enabled(std::string_view, Level level) const override {
        // debugWanted_ is read once when the sink is made. A later change to ORVANE_DEBUG matters
        // only to a sink made after it.
        return level != Level::debug || debugWanted_;
    }
    void write(const Record& record) override {
        const int priority = record.level == Level::error  ? LOG_ERR
                             : record.level == Level::info ? LOG_INFO
                                                           : LOG_DEBUG;
        // The text is passed as an argument to "%s", so a '%' inside a message is not read as a
        // format. The argument list must end with nullptr.
        sd_journal_send("MESSAGE=%s", record.text.c_str(), "PRIORITY=%d", priority,
                        "SYSLOG_IDENTIFIER=orvane", "ORVANE_SUBSYSTEM=%s", record.subsystem.c_str(),
                        "ORVANE_CATEGORY=%s", record.category.c_str(), nullptr);
    }

private:
    bool debugWanted_ = debugWanted();
};

class StderrSink final : public Sink {
public:
    bool enabled(std::string_view, Level level) const override {
        return level != Level::debug || debugWanted_;
    }
    void write(const Record& record) override {
        // The line is built before locking, so the mutex covers only the write. Lines from threads
        // sharing this sink come out one at a time.
        const std::string line = "[" + record.subsystem + ":" + record.category + "] " +
                                 std::string(levelName(record.level)) + ": " + record.text + "\n";
        std::lock_guard lock(mutex_);
        std::fputs(line.c_str(), stderr);
    }

private:
    bool debugWanted_ = debugWanted();
    std::mutex mutex_;
};

std::atomic<std::shared_ptr<Sink>>& sinkSlot() {
    // Made on first use, with thread-safe static initialization. The atomic shared_ptr lets
    // setSink swap the sink while other threads load it; a thread that already loaded the old sink
    // keeps it alive until it is done.
    static std::atomic<std::shared_ptr<Sink>> slot{makeDefaultSink()};
    return slot;
}

// ORVANE_LOG=stderr keeps the lines on standard error where a journal runs too.
bool toJournal() {
    const char* target = std::getenv("ORVANE_LOG");
    if (target && std::string_view(target) == "stderr")
        return false;
    std::error_code ignored;
    // The environment and the socket are checked on every call, so writeSystemLine follows changes
    // made after start.
    return std::filesystem::exists("/run/systemd/journal/socket", ignored);
}

} // namespace

std::shared_ptr<Sink> makeDefaultSink() {
    if (toJournal())
        return std::make_shared<JournalSink>();
    return std::make_shared<StderrSink>();
}

void writeSystemLine(std::string_view line) {
    // The cap at 1 MiB keeps the length within int for "%.*s". That directive prints exactly that
    // many bytes, so the view needs no terminating NUL.
    const int length = static_cast<int>(std::min<std::size_t>(line.size(), 1 << 20));
    if (toJournal()) {
        sd_journal_send("MESSAGE=%.*s", length, line.data(), "PRIORITY=%i", LOG_NOTICE,
                        "SYSLOG_IDENTIFIER=orvane", nullptr);
        return;
    }
    std::fprintf(stderr, "%.*s\n", length, line.data());
}

void setSink(std::shared_ptr<Sink> sink) {
    // A null sink restores the default instead of leaving logging without a sink.
    sinkSlot().store(sink ? std::move(sink) : makeDefaultSink());
}

std::shared_ptr<Sink> currentSink() {
    return sinkSlot().load();
}

std::string formatMessage(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' that is the last character is copied as it is.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        const std::string_view rest = format.substr(i + 1);
        std::size_t length = 0;
        if (rest.starts_with("%")) {
            out += '%';
            ++i;
            continue;
        }
        if (rest.starts_with("ld"))
            length = 2;
        else if (rest.starts_with("s") || rest.starts_with("d") || rest.starts_with("@"))
            length = 1;
        // An unknown directive, or one with no value left, keeps its '%'. The letters after it are
        // then copied as plain text.
        if (length == 0 || next == values.size()) {
            out += format[i];
            continue;
        }
        // Values are used in order, whatever the directive. For example, "%s has %ld rows (100%%)"
        // with {"db", "3"} gives "db has 3 rows (100%)".
        out += values[next++];
        i += length;
    }
    return out;
}

Logger::Logger(std::string subsystemName, std::string category)
    : subsystem_(std::move(subsystemName)), category_(std::move(category)) {}

Logger makeLogger(std::string category) {
    return Logger(std::string(subsystem), std::move(category));
}

const Logger& appLogger() {
    static const Logger logger = makeLogger("App");
    return logger;
}

const Logger& viewLogger() {
    static const Logger logger = makeLogger("View");
    return logger;
}

const Logger& viewModelLogger() {
    // Same subsystem and category as makeLogger("ViewModel") would give.
    static const Logger logger(std::string(subsystem), "ViewModel");
    return logger;
}

const Logger& databaseLogger() {
    static const Logger logger = makeLogger("Database");
    return logger;
}

} // namespace orvane::log
