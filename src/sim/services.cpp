// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/services.h"

namespace orvane::sim {
namespace {

// The transparent comparator lets a string_view key be looked up without building a string.
template <typename Value>
std::optional<Value> stored(const std::map<std::string, Value, std::less<>>& values,
                            std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

} // namespace

std::optional<double> UserDefaults::number(std::string_view key) {
    return stored(numbers_, key);
}

// With no failure set, the value is stored and the unset failure is returned. With one set,
// nothing changes and that failure comes back.
UserDefaults::WriteFailure UserDefaults::setNumber(std::string_view key, double value) {
    if (!writeFailure_)
        numbers_[std::string(key)] = value;
    return writeFailure_;
}

std::optional<bool> UserDefaults::flag(std::string_view key) {
    return stored(flags_, key);
}

UserDefaults::WriteFailure UserDefaults::setFlag(std::string_view key, bool value) {
    if (!writeFailure_)
        flags_[std::string(key)] = value;
    return writeFailure_;
}

// Each pass takes the queued batch and runs it, so tasks posted during a pass wait for the next
// one. The count covers every pass. clear puts the moved-from vector into a known empty state.
std::size_t ManualBackgroundQueue::runAll() {
    std::size_t ran = 0;
    while (!tasks_.empty()) {
        auto tasks = std::move(tasks_);
        tasks_.clear();
        for (auto& task : tasks)
            task();
        ran += tasks.size();
    }
    return ran;
}

} // namespace orvane::sim
