// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace orvane::platform {
namespace {
// No lock guards it; install() writes it before the core runs, and later calls only read it.
Platform* installed = nullptr;
}

void install(Platform* platform) {
    installed = platform;
}

Platform* tryCurrent() {
    return installed;
}

Platform& current() {
    // Stops the program with a message on stderr instead of dereferencing null.
    if (!installed) {
        std::fputs("orvane: no desktop back end installed\n", stderr);
        std::abort();
    }
    return *installed;
}

} // namespace orvane::platform
