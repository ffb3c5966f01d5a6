#pragma once

#include <optional>
#include <string_view>

namespace orvane::platform {

// The user's settings ("launchATLogin", "recentAppNumber", "selectedSettingsTab").
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    // Nothing when the key is not stored or does not hold a number.
    virtual std::optional<double> number(std::string_view key) = 0;
    virtual void setNumber(std::string_view key, double value) = 0;
    // Nothing when the key is not stored or does not hold true or false.
    virtual std::optional<bool> flag(std::string_view key) = 0;
    virtual void setFlag(std::string_view key, bool value) = 0;
};

} // namespace orvane::platform
