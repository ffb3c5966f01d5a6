// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Log channels: named loggers bound to the subsystem "Orvane" and one category each.
// Records go to a process-wide sink (the journal or standard error by default; tests
// install a capturing sink). A level the sink does not want is never formatted.

#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::log {

inline constexpr std::string_view subsystem = "Orvane";

enum class Level { debug, info, error };

struct Record {
    std::string subsystem;
    std::string category;
    Level level;
    std::string text;

    bool operator==(const Record&) const = default;
};

class Sink {
public:
    virtual ~Sink() = default;
    virtual bool enabled(std::string_view category, Level level) const = 0;
    virtual void write(const Record& record) = 0;
};

// Replaces the sink of every channel; null restores the default back end.
void setSink(std::shared_ptr<Sink> sink);
std::shared_ptr<Sink> currentSink();

// The default back end: the systemd journal when its socket exists, else standard error.
std::shared_ptr<Sink> makeDefaultSink();

// One line of the system log as it stands, outside the channels, where the default back end
// writes: to the journal at notice level, else to standard error.
void writeSystemLine(std::string_view line);

// Text of one interpolated value. Overloads exist for the value kinds that log lines carry.
inline std::string logText(std::string_view value) {
    return std::string(value);
}
inline std::string logText(const char* value) {
    return value ? value : "(null)";
}
inline std::string logText(const std::exception& error) {
    return error.what();
}
template <std::integral T> std::string logText(T value) {
    return std::to_string(value);
}

// Substitutes "%s", "%d", "%ld" and "%@" in order with the given texts; "%%" is a percent sign.
// A placeholder without a value stays as written; surplus values are dropped.
std::string formatMessage(std::string_view format, const std::vector<std::string>& values);

class Logger {
public:
    Logger(std::string subsystemName, std::string category);

    const std::string& subsystemName() const { return subsystem_; }
    const std::string& category() const { return category_; }

    template <typename... Args> void debug(std::string_view format, const Args&... args) const {
        emit(Level::debug, format, args...);
    }
    template <typename... Args> void info(std::string_view format, const Args&... args) const {
        emit(Level::info, format, args...);
    }
    template <typename... Args> void error(std::string_view format, const Args&... args) const {
        emit(Level::error, format, args...);
    }

private:
    template <typename... Args>
    void emit(Level level, std::string_view format, const Args&... args) const {
        auto sink = currentSink();
        if (!sink->enabled(category_, level))
            return;
        std::vector<std::string> values;
        (values.push_back(logText(args)), ...);
        sink->write({subsystem_, category_, level, formatMessage(format, values)});
    }

    std::string subsystem_;
    std::string category_;
};

Logger makeLogger(std::string category);

// Each channel is created once, on first use, and lives until the process ends.
const Logger& appLogger();
const Logger& viewLogger();
const Logger& viewModelLogger();
const Logger& databaseLogger();

} // namespace orvane::log
