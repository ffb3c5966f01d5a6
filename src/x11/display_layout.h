#pragma once

// The display arrangement as plain values: what RandR says about each output, and the displays,
// bounds and screens that the desktop seam hands out for it. No X requests here.

#include "platform/displays.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane::x11 {

// One RandR output as the server describes it. The area is the rectangle its CRTC shows, in
// root coordinates, when the output has a CRTC with a mode.
struct OutputState {
    DisplayID id = 0;
    std::string name;
    bool connected = false;
    std::optional<Rect> area;
};

// Online displays are connected outputs that show an area; mirror copies among them (an output
// whose area lies inside the area of one listed before it) are online but not active. The main
// display comes first in both lists: the primary output, else the one at the root origin, else
// the first active one. The display space has its origin at the main display's top-left corner.
class DisplayLayout {
public:
    DisplayLayout() = default;
    DisplayLayout(const std::vector<OutputState>& outputs, DisplayID primary);

    const std::vector<DisplayID>& online() const { return online_; }
    const std::vector<DisplayID>& active() const { return active_; }
    DisplayID main() const { return main_; }
    // Empty for a display that is not online.
    Rect bounds(DisplayID display) const;
    // Active displays only, the main display first, in the screen space (y up).
    const std::vector<Screen>& screens() const { return screens_; }

    Point toDisplaySpace(Point root) const { return {root.x - origin_.x, root.y - origin_.y}; }
    Point toRoot(Point display) const { return {display.x + origin_.x, display.y + origin_.y}; }

private:
    struct Placed {
        DisplayID id;
        Rect bounds;
    };

    std::vector<DisplayID> online_;
    std::vector<DisplayID> active_;
    DisplayID main_ = 0;
    Point origin_;
    std::vector<Placed> placed_;
    std::vector<Screen> screens_;
};

} // namespace orvane::x11
