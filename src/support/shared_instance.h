// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Process-wide instances made on first use, from whichever thread comes first, and ended together
// by the program at a point of its choosing: static destruction would end them after the desktop
// services they refer to, in an order nobody chose.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace orvane {

// Ends every instance made so far, newest first, on the calling thread; one asked for afterwards
// is made anew. The program calls it while the services that the instances use still exist.
// Instances that nobody ends live until the process is gone.
void endSharedInstances();

namespace detail {

void endWithSharedInstances(std::function<void()> end);

template <class T> struct SharedSlot {
    std::mutex mutex;
    std::shared_ptr<T> instance;
};

// One slot per type, never destroyed.
template <class T> SharedSlot<T>& sharedSlot() {
    static auto* const slot = new SharedSlot<T>;
    return *slot;
}

} // namespace detail

// The process's instance of T; `make` gives a std::shared_ptr<T> when there is none. An
// instance made while another is being made (the store for its store actor) ends after it.
template <class T, class Make> std::shared_ptr<T> sharedInstance(Make&& make) {
    auto& slot = detail::sharedSlot<T>();
    std::lock_guard lock(slot.mutex);
    if (!slot.instance) {
        slot.instance = std::forward<Make>(make)();
        detail::endWithSharedInstances([] {
            auto& ended = detail::sharedSlot<T>();
            std::shared_ptr<T> ending;
            std::lock_guard endLock(ended.mutex);
            // Destroyed after the lock is released, so that its destructor may ask for others.
            ending.swap(ended.instance);
        });
    }
    return slot.instance;
}

} // namespace orvane
