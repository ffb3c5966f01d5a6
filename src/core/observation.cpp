#include "core/observation.h"

#include <vector>

namespace orvane {

ObservationRegistrar::ObservationRegistrar() : observers_(std::make_shared<Observers>()) {}

platform::Subscription ObservationRegistrar::observe(int field, std::function<void()> onChange) {
    const std::uint64_t id = next_++;
    (*observers_)[id] = {field, std::move(onChange)};
    std::weak_ptr<Observers> weak = observers_;
    return platform::Subscription([weak, id] {
        if (auto observers = weak.lock())
            observers->erase(id);
    });
}

// Observers may subscribe or unsubscribe while being told, so the list is copied first.
void ObservationRegistrar::announce(int field) {
    std::vector<std::function<void()>> toCall;
    for (const auto& [id, observer] : *observers_)
        if (observer.field == field)
            toCall.push_back(observer.onChange);
    for (const auto& onChange : toCall)
        onChange();
}

} // namespace orvane
