// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/subscription.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orvane::platform {

// The subscribers of one kind of event, each kept while its subscription lives; the
// subscriptions may outlive the list. Callable from any thread. Subscribers are called outside
// the lock, so one may subscribe or cancel while it is told; one cancelled meanwhile is not
// called again.
template <typename Subscriber> class Subscribers {
public:
    Subscription add(Subscriber subscriber) {
        std::uint64_t id = 0;
        {
            const std::lock_guard lock(shared_->mutex);
            id = shared_->next++;
            shared_->subscribers.emplace(id, std::move(subscriber));
        }
        return Subscription([weak = std::weak_ptr<Shared>(shared_), id] {
            if (const auto shared = weak.lock())
                shared->remove(id);
        });
    }

    // Calls tell with each subscriber of this moment, oldest first.
    template <typename Tell> void forEach(Tell tell) const {
        for (const std::uint64_t id : ids())
            if (const auto subscriber = find(id))
                tell(*subscriber);
    }

    // Asks the subscribers of this moment newest first until one answers true; false when none
    // did.
    template <typename Ask> bool anyNewestFirst(Ask ask) const {
        const std::vector<std::uint64_t> order = ids();
        for (auto id = order.rbegin(); id != order.rend(); ++id)
            if (const auto subscriber = find(*id); subscriber && ask(*subscriber))
                return true;
        return false;
    }

    std::size_t size() const {
        const std::lock_guard lock(shared_->mutex);
        return shared_->subscribers.size();
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        std::map<std::uint64_t, Subscriber> subscribers;
        std::uint64_t next = 1;

        // The subscriber is destroyed after the lock is let go: what it holds may cancel other
        // subscriptions of this list.
        void remove(std::uint64_t id) {
            std::optional<Subscriber> gone;
            const std::lock_guard lock(mutex);
            if (const auto found = subscribers.find(id); found != subscribers.end()) {
                gone.emplace(std::move(found->second));
                subscribers.erase(found);
            }
        }
    };

    std::vector<std::uint64_t> ids() const {
        const std::lock_guard lock(shared_->mutex);
        std::vector<std::uint64_t> result;
        result.reserve(shared_->subscribers.size());
        for (const auto& [id, subscriber] : shared_->subscribers)
            result.push_back(id);
        return result;
    }
    // A copy, to be called without the lock.
    std::optional<Subscriber> find(std::uint64_t id) const {
        const std::lock_guard lock(shared_->mutex);
        const auto found = shared_->subscribers.find(id);
        if (found == shared_->subscribers.end())
            return std::nullopt;
        return found->second;
    }

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace orvane::platform
