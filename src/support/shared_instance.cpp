// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/shared_instance.h"

#include <vector>

namespace orvane {
namespace {

std::mutex endsMutex;
// Oldest first; never destroyed, so that instances nobody ended stay alive to the very end.
std::vector<std::function<void()>>& ends() {
    static auto* const list = new std::vector<std::function<void()>>;
    return *list;
}

} // namespace

void detail::endWithSharedInstances(std::function<void()> end) {
    std::lock_guard lock(endsMutex);
    ends().push_back(std::move(end));
}

void endSharedInstances() {
    std::vector<std::function<void()>> ending;
    {
        std::lock_guard lock(endsMutex);
        ending.swap(ends());
    }
    for (auto end = ending.rbegin(); end != ending.rend(); ++end)
        (*end)();
}

} // namespace orvane
