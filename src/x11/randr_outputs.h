#pragma once

// The display layout as RandR tells it: each output, whether it is connected, and the area its
// CRTC shows.

#include "x11/connection.h"
#include "x11/display_layout.h"

namespace orvane::x11 {

// Reads the outputs and their CRTCs in two round trips; an empty layout when the server lacks
// RandR 1.2 or does not answer.
DisplayLayout readOutputLayout(const Connection& connection);

} // namespace orvane::x11
