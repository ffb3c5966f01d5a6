#include "app/menu/menubar_icon.h"

#include <cmath>

namespace orvane::app {

std::optional<Size> menubarIconSize(Size image) {
    constexpr double height = 18;
    const bool usable = std::isfinite(image.width) && std::isfinite(image.height) &&
                        image.width > 0 && image.height > 0;
    if (!usable)
        return std::nullopt;
    return Size{height * image.width / image.height, height};
}

} // namespace orvane::app
