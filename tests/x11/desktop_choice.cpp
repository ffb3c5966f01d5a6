// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop_choice.h"

namespace orvane::testing {

const DesktopChoice testDesktop{ORVANE_TEST_WINDOW_MANAGER, testDesktopKind, testOutputSizes};

} // namespace orvane::testing
