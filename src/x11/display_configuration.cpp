#include "x11/display_configuration.h"

#include "support/log.h"
#include "x11/display_layout.h"
#include "x11/display_modes.h"
#include "x11/xcb_reply.h"

#include <algorithm>
#include <map>
#include <xcb/randr.h>

namespace orvane::x11 {
namespace {

struct CrtcState {
    xcb_randr_crtc_t id = XCB_NONE;
    Rect area;
    xcb_randr_mode_t mode = XCB_NONE;
    std::uint16_t rotation = XCB_RANDR_ROTATION_ROTATE_0;
    std::vector<xcb_randr_output_t> outputs;
    bool operator==(const CrtcState&) const = default;
};

struct OutputInfo {
    xcb_randr_output_t id = XCB_NONE;
    xcb_randr_crtc_t crtc = XCB_NONE;
    std::vector<ModeSize> modes; // the preferred ones first
    std::size_t preferredCount = 0;
    std::vector<xcb_randr_crtc_t> possibleCrtcs;
};

// What a change of the arrangement needs to know, read at one moment.
struct RandrState {
    xcb_timestamp_t configTime = XCB_CURRENT_TIME;
    std::map<xcb_randr_crtc_t, CrtcState> crtcs;
    std::vector<OutputInfo> outputs;
    DisplayLayout layout;
    Size smallest;
    Size largest;
    Size current;

    const OutputInfo* output(DisplayID id) const {
        const auto found = std::find_if(outputs.begin(), outputs.end(),
                                        [id](const OutputInfo& o) { return o.id == id; });
        return found == outputs.end() ? nullptr : &*found;
    }
    // The CRTC that shows the display, when one does.
    const CrtcState* shown(DisplayID id) const {
        const OutputInfo* info = output(id);
        if (!info)
            return nullptr;
        const auto found = crtcs.find(info->crtc);
        return found == crtcs.end() || found->second.mode == XCB_NONE ? nullptr : &found->second;
    }
    std::vector<Rect> areas() const {
        std::vector<Rect> shownAreas;
        for (const auto& [id, crtc] : crtcs)
            if (crtc.mode != XCB_NONE)
                shownAreas.push_back(crtc.area);
        return shownAreas;
    }
};

std::string errorText(const xcb_generic_error_t& error) {
    static const std::map<int, std::string> names{
        {XCB_VALUE, "BadValue"}, {XCB_MATCH, "BadMatch"}, {XCB_ALLOC, "BadAlloc"}};
    const auto found = names.find(error.error_code);
    return (found == names.end() ? "X error " + std::to_string(error.error_code) : found->second) +
           " (request " + std::to_string(error.major_code) + "." +
           std::to_string(error.minor_code) + ")";
}

std::vector<ModeSize> modeSizes(const xcb_randr_get_screen_resources_current_reply_t& resources) {
    std::vector<ModeSize> sizes;
    auto it = xcb_randr_get_screen_resources_current_modes_iterator(&resources);
    for (; it.rem; xcb_randr_mode_info_next(&it))
        sizes.push_back({it.data->id, it.data->width, it.data->height});
    return sizes;
}

std::optional<RandrState> readState(xcb_connection_t* c, xcb_window_t root) {
    const auto resourcesCookie = xcb_randr_get_screen_resources_current(c, root);
    const auto primaryCookie = xcb_randr_get_output_primary(c, root);
    const auto rangeCookie = xcb_randr_get_screen_size_range(c, root);
    const auto geometryCookie = xcb_get_geometry(c, root);
    Reply<xcb_randr_get_screen_resources_current_reply> resources(c, resourcesCookie);
    Reply<xcb_randr_get_output_primary_reply> primary(c, primaryCookie);
    Reply<xcb_randr_get_screen_size_range_reply> range(c, rangeCookie);
    Reply<xcb_get_geometry_reply> geometry(c, geometryCookie);
    if (!resources || !range || !geometry)
        return std::nullopt;

    RandrState state;
    state.configTime = resources->config_timestamp;
    state.smallest = {double(range->min_width), double(range->min_height)};
    state.largest = {double(range->max_width), double(range->max_height)};
    state.current = {double(geometry->width), double(geometry->height)};
    const std::vector<ModeSize> modes = modeSizes(*resources.get());

    const auto* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    for (int i = 0; i < crtcCount; ++i) {
        Reply<xcb_randr_get_crtc_info_reply> info(
            c, xcb_randr_get_crtc_info(c, crtcs[i], state.configTime));
        if (!info)
            return std::nullopt;
        const auto* outputs = xcb_randr_get_crtc_info_outputs(info.get());
        state.crtcs[crtcs[i]] = {
            crtcs[i],
            {{double(info->x), double(info->y)}, {double(info->width), double(info->height)}},
            info->mode,
            info->rotation,
            {outputs, outputs + xcb_randr_get_crtc_info_outputs_length(info.get())}};
    }

    std::vector<OutputState> shown;
    const auto* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < outputCount; ++i) {
        Reply<xcb_randr_get_output_info_reply> info(
            c, xcb_randr_get_output_info(c, outputs[i], state.configTime));
        if (!info)
            return std::nullopt;
        OutputInfo output{outputs[i], info->crtc, {}, info->num_preferred, {}};
        const auto* ids = xcb_randr_get_output_info_modes(info.get());
        for (int m = 0; m < xcb_randr_get_output_info_modes_length(info.get()); ++m)
            for (const ModeSize& mode : modes)
                if (mode.id == ids[m])
                    output.modes.push_back(mode);
        const auto* possible = xcb_randr_get_output_info_crtcs(info.get());
        output.possibleCrtcs.assign(possible,
                                    possible + xcb_randr_get_output_info_crtcs_length(info.get()));
        state.outputs.push_back(output);
        if (const CrtcState* crtc = state.shown(outputs[i]))
            shown.push_back({outputs[i], {}, crtc->area});
    }
    // Automatic monitors are the CRTCs that show an area, which is what a change of them moves;
    // the display space is the desktop's, with its origin at the primary one.
    state.layout = DisplayLayout(monitorsOfOutputs(shown, primary ? primary->output : XCB_NONE));
    return state;
}

// Holds the server for the length of one transaction.
class ServerGrab {
public:
    explicit ServerGrab(xcb_connection_t* c) : c_(c) { xcb_grab_server(c_); }
    ~ServerGrab() {
        xcb_ungrab_server(c_);
        xcb_flush(c_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    xcb_connection_t* c_;
};

// Applies new CRTC settings and a new screen size under one grab: the screen first grows to
// hold both the old and the new areas, the CRTCs change, then it takes its final size. On a
// refusal the CRTCs already changed and the size go back.
class Transaction {
public:
    Transaction(xcb_connection_t* c, xcb_window_t root, const RandrState& state)
        : c_(c), root_(root), state_(state) {}

    bool apply(const std::vector<CrtcState>& changes, Size finalSize,
               std::optional<xcb_randr_output_t> primary) {
        const ServerGrab grab(c_);
        Size roomy = state_.current;
        for (const Rect& area : state_.areas())
            roomy = {std::max(roomy.width, area.maxX()), std::max(roomy.height, area.maxY())};
        for (const CrtcState& crtc : changes)
            roomy = {std::max(roomy.width, crtc.area.maxX()),
                     std::max(roomy.height, crtc.area.maxY())};
        if (!setScreenSize(roomy))
            return false;
        std::vector<const CrtcState*> applied;
        for (const CrtcState& crtc : changes) {
            if (!setCrtc(crtc, state_.configTime)) {
                rollBack(applied);
                return false;
            }
            applied.push_back(&crtc);
        }
        if (!setScreenSize(finalSize)) {
            rollBack(applied);
            return false;
        }
        if (primary)
            check(xcb_randr_set_output_primary_checked(c_, root_, *primary),
                  "set the primary output");
        return true;
    }

private:
    bool check(xcb_void_cookie_t cookie, const char* what) {
        xcb_generic_error_t* error = xcb_request_check(c_, cookie);
        if (!error)
            return true;
        log::appLogger().error("The X server refused to %s: %s", what, errorText(*error));
        std::free(error);
        return false;
    }
    bool setScreenSize(Size size) {
        // 96 dpi for the physical size, which only old clients read.
        const auto mm = [](double px) { return std::uint32_t(px * 25.4 / 96 + 0.5); };
        return check(xcb_randr_set_screen_size_checked(c_, root_, std::uint16_t(size.width),
                                                       std::uint16_t(size.height), mm(size.width),
                                                       mm(size.height)),
                     "resize the screen");
    }
    bool setCrtc(const CrtcState& crtc, xcb_timestamp_t configTime) {
        Reply<xcb_randr_set_crtc_config_reply> reply(
            c_, xcb_randr_set_crtc_config(c_, crtc.id, XCB_CURRENT_TIME, configTime,
                                          std::int16_t(crtc.area.minX()),
                                          std::int16_t(crtc.area.minY()), crtc.mode, crtc.rotation,
                                          std::uint32_t(crtc.outputs.size()), crtc.outputs.data()));
        if (const auto* error = reply.error()) {
            log::appLogger().error("The X server refused to configure CRTC %d: %s", crtc.id,
                                   errorText(*error));
            return false;
        }
        if (!reply || reply->status != XCB_RANDR_SET_CONFIG_SUCCESS) {
            log::appLogger().error("The X server refused to configure CRTC %d: status %d "
                                   "(the configuration changed meanwhile or is not allowed)",
                                   crtc.id, reply ? int(reply->status) : -1);
            return false;
        }
        return true;
    }
    void rollBack(const std::vector<const CrtcState*>& applied) {
        for (auto it = applied.rbegin(); it != applied.rend(); ++it)
            setCrtc(state_.crtcs.at((*it)->id), XCB_CURRENT_TIME);
        setScreenSize(state_.current);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    const RandrState& state_;
};

std::optional<Size> finalSize(const RandrState& state, const std::vector<CrtcState>& changes) {
    std::map<xcb_randr_crtc_t, CrtcState> after = state.crtcs;
    for (const CrtcState& crtc : changes)
        after[crtc.id] = crtc;
    std::vector<Rect> areas;
    for (const auto& [id, crtc] : after)
        if (crtc.mode != XCB_NONE)
            areas.push_back(crtc.area);
    const auto size = screenSizeFor(areas, state.smallest, state.largest);
    if (!size)
        log::appLogger().error("The displays would not fit the largest screen of the X server");
    return size;
}

std::optional<RandrState> readOrLog(xcb_connection_t* c, xcb_window_t root) {
    auto state = readState(c, root);
    if (!state)
        log::appLogger().error("Cannot read the display configuration from RandR");
    return state;
}

} // namespace

bool DisplayConfigurator::arrange(const std::vector<DisplayPlacement>& placements, DisplayID main) {
    const auto state = readOrLog(connection_, root_);
    if (!state)
        return false;
    // New places in root coordinates, shifted so that none is negative.
    std::map<DisplayID, Point> places;
    double left = 0, top = 0;
    bool first = true;
    for (const DisplayPlacement& placement : placements) {
        if (!state->shown(placement.display)) {
            log::appLogger().error("Display %d shows nothing; the arrangement is left as it is",
                                   placement.display);
            return false;
        }
        const Point root = state->layout.toRoot(placement.origin);
        places[placement.display] = root;
        left = first ? root.x : std::min(left, root.x);
        top = first ? root.y : std::min(top, root.y);
        first = false;
    }
    // Every CRTC that showed a moved display's area moves with it: mirror copies stay copies.
    std::vector<CrtcState> changes;
    for (const auto& [id, crtc] : state->crtcs) {
        if (crtc.mode == XCB_NONE)
            continue;
        for (const auto& [display, place] : places) {
            if (state->shown(display)->area.origin != crtc.area.origin)
                continue;
            CrtcState moved = crtc;
            moved.area.origin = {place.x - std::min(left, 0.0), place.y - std::min(top, 0.0)};
            changes.push_back(moved);
            break;
        }
    }
    const auto size = finalSize(*state, changes);
    if (!size)
        return false;
    return Transaction(connection_, root_, *state).apply(changes, *size, main);
}

bool DisplayConfigurator::mirror(DisplayID display, DisplayID master) {
    const auto state = readOrLog(connection_, root_);
    if (!state)
        return false;
    const CrtcState* copy = state->shown(display);
    const CrtcState* shown = state->shown(master);
    if (!copy || !shown || display == master) {
        log::appLogger().error("Cannot mirror display %d to display %d: not both show an area",
                               display, master);
        return false;
    }
    const auto mode = mirrorMode(state->output(display)->modes, shown->area.size);
    if (!mode) {
        log::appLogger().error("Display %d has no mode that fits inside display %d", display,
                               master);
        return false;
    }
    CrtcState changed = *copy;
    changed.mode = *mode;
    for (const ModeSize& m : state->output(display)->modes)
        if (m.id == *mode)
            changed.area = {shown->area.origin, {double(m.width), double(m.height)}};
    const auto size = finalSize(*state, {changed});
    return size && Transaction(connection_, root_, *state).apply({changed}, *size, std::nullopt);
}

bool DisplayConfigurator::stopMirroring(DisplayID display) {
    const auto state = readOrLog(connection_, root_);
    if (!state)
        return false;
    const CrtcState* copy = state->shown(display);
    const OutputInfo* output = state->output(display);
    const auto mode = output ? ownMode(output->modes, output->preferredCount) : std::nullopt;
    if (!copy || !mode) {
        log::appLogger().error("Cannot stop the mirroring of display %d: it shows nothing",
                               display);
        return false;
    }
    double right = 0;
    for (const auto& [id, crtc] : state->crtcs)
        if (crtc.mode != XCB_NONE && id != copy->id)
            right = std::max(right, crtc.area.maxX());
    CrtcState changed = *copy;
    changed.mode = mode->id;
    changed.area = {{right, 0}, {double(mode->width), double(mode->height)}};
    const auto size = finalSize(*state, {changed});
    return size && Transaction(connection_, root_, *state).apply({changed}, *size, std::nullopt);
}

std::optional<DisplayID> DisplayConfigurator::mirroredDisplay(DisplayID display) {
    const auto state = readState(connection_, root_);
    if (!state)
        return std::nullopt;
    const auto& active = state->layout.active();
    if (std::find(active.begin(), active.end(), display) != active.end())
        return std::nullopt;
    const CrtcState* copy = state->shown(display);
    if (!copy)
        return std::nullopt;
    for (const DisplayID master : active) {
        const Rect area = state->shown(master)->area;
        if (copy->area.minX() >= area.minX() && copy->area.minY() >= area.minY() &&
            copy->area.maxX() <= area.maxX() && copy->area.maxY() <= area.maxY())
            return master;
    }
    return std::nullopt;
}

} // namespace orvane::x11
