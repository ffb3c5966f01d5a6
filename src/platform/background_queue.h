// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace orvane::platform {

// Work that leaves the main thread and is not waited for.
class BackgroundQueue {
public:
    virtual ~BackgroundQueue() = default;
    virtual void post(std::function<void()> task) = 0;
};

} // namespace orvane::platform
