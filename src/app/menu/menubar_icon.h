#pragma once

#include "platform/geometry.h"

#include <optional>

namespace orvane::app {

// The tray picture is drawn 18 points high, keeping the image's aspect ratio. Nothing for an
// image without a usable size, which is then replaced by a text label.
std::optional<Size> menubarIconSize(Size image);

} // namespace orvane::app
