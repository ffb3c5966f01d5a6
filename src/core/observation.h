// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Per-field change announcements for the state object: every write of a field, whole or in
// place, is one announced change of that field to the observers of that field.

#include "platform/subscribers.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace orvane {

class ObservationRegistrar {
public:
    // Runs the change, then tells the field's observers.
    template <typename Change> void withMutation(int field, Change&& change) {
        std::forward<Change>(change)();
        announce(field);
    }
    platform::Subscription observe(int field, std::function<void()> onChange);

private:
    struct Observer {
        int field;
        std::function<void()> onChange;
    };

    void announce(int field);

    platform::Subscribers<Observer> observers_;
};

// One observable field of an object whose registrar announces its changes.
template <typename T> class Observed {
public:
    Observed(ObservationRegistrar& registrar, int field, T initial = T{})
        : registrar_(registrar), field_(field), value_(std::move(initial)) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    const T& get() const { return value_; }
    void set(T value) {
        registrar_.withMutation(field_, [&] { value_ = std::move(value); });
    }
    // An in-place change of the value: one announced change.
    template <typename Change> void modify(Change&& change) {
        registrar_.withMutation(field_, [&] { std::forward<Change>(change)(value_); });
    }
    platform::Subscription observe(std::function<void()> onChange) {
        return registrar_.observe(field_, std::move(onChange));
    }

private:
    ObservationRegistrar& registrar_;
    int field_;
    T value_;
};

} // namespace orvane
