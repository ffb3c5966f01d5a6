// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/observation.h"

namespace orvane {

// Keeps the callback with its field number, so that only announcements of that field run it.
platform::Subscription ObservationRegistrar::observe(int field, std::function<void()> onChange) {
    return observers_.add({field, std::move(onChange)});
}

void ObservationRegistrar::announce(int field) {
    // Runs after withMutation has applied the change, so each observer reads the new value.
    observers_.forEach([field](const Observer& observer) {
        if (observer.field == field)
            observer.onChange();
    });
}

} // namespace orvane
