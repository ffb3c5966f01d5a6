#include "sim/services.h"

namespace orvane::sim {

std::optional<double> UserDefaults::number(std::string_view key) {
    const auto found = numbers_.find(key);
    if (found == numbers_.end())
        return std::nullopt;
    return found->second;
}

void UserDefaults::setNumber(std::string_view key, double value) {
    numbers_[std::string(key)] = value;
}

std::optional<bool> UserDefaults::flag(std::string_view key) {
    const auto found = flags_.find(key);
    if (found == flags_.end())
        return std::nullopt;
    return found->second;
}

void UserDefaults::setFlag(std::string_view key, bool value) {
    flags_[std::string(key)] = value;
}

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
