// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the user sees when the shortcut store cannot be opened at start, or is found damaged while
// Orvane runs: a message box that names the file and why, and then Orvane's end with status 1.
// By then the store writes nothing more, so the file stays as it was for a repair.

#include "store/model_container.h"

#include <functional>

namespace orvane::app {

// From then on the container's damage, found on any thread, shows the box on the main thread;
// once the user has closed it, stop runs (the store's own stop unless a test looks).
void stopWithMessageWhenDamaged(ModelContainer& container,
                                std::function<void(const StoreOpenError&)> stop = {});
// From then on a store that cannot be opened on the main thread shows the box before the process
// stops.
void tellWhenStoreCannotBeOpened();

} // namespace orvane::app
